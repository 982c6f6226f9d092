// Writing the converter's messages to the standard streams.
#include "app/frameConsoleMessages.h"

void frameConsoleMessages::show(vMessageKind kind, std::string_view text) {
  std::FILE* stream = nullptr;
  switch (kind) {
    case vMessageKind::kStatus:
      // An empty status text clears a window's status line; on a terminal it would be noise.
      stream = progress_ && !text.empty() ? err_ : nullptr;
      break;
    case vMessageKind::kError:
    case vMessageKind::kWarning:
      stream = err_;
      break;
    case vMessageKind::kInfo:
    case vMessageKind::kFatal:
      stream = out_;
      break;
  }
  if (!stream) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  if (!text.ends_with('\n')) std::fputc('\n', stream);
  std::fflush(stream);
}
