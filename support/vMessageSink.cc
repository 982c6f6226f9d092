// The current message sink and the console sink.
#include "support/vMessageSink.h"

#include <cstdio>

namespace {

// Routes messages to the installed sink, or to a console sink built on first use when the pointer
// is null.
vMessageSink* installed = nullptr;

vConsoleMessages& console() {
  static vConsoleMessages sink;
  return sink;
}

}  // namespace

vMessageSink& vMessageSink::current() {
  return installed ? *installed : console();
}

vMessageSink* vMessageSink::install(vMessageSink* sink) {
  vMessageSink* previous = &current();
  // The console is stored as null, so passing back the pointer that an earlier install returned
  // restores the default state.
  installed = (sink == &console()) ? nullptr : sink;
  return previous;
}

void vConsoleMessages::show(vMessageKind kind, std::string_view text) {
  std::FILE* out =
      kind == vMessageKind::kError || kind == vMessageKind::kWarning ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}
