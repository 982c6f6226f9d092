// Formatting and showing the warnings of one document.
#include "app/frameDocumentWarnings.h"

#include "support/vMessageSink.h"

// Turns a document's findings into warning lines for the message sink and sums up those past
// frameWarningsShown. With 25 findings, 20 are shown, and a last line without a line number reads
// "FILE: warning: 5 more like these".
std::string frameWarningText(const std::string& file, std::uint32_t line, const std::string& text) {
  std::string where = file;
  if (line != 0) where += ":" + std::to_string(line);
  return where + ": warning: " + text;
}

void frameShowWarnings(const std::string& file, const std::vector<frameMifWarning>& warnings) {
  for (std::size_t i = 0; i < warnings.size() && i < frameWarningsShown; ++i) {
    vMessageSink::warning(frameWarningText(file, warnings[i].line, warnings[i].text));
  }
  if (warnings.size() > frameWarningsShown) {
    vMessageSink::warning(frameWarningText(
        file, 0, std::to_string(warnings.size() - frameWarningsShown) + " more like these"));
  }
}
