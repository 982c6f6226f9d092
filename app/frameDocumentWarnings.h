// How the converter tells the user what it worked round in a document that still converts: one
// line per finding, "FILE:LINE: warning: TEXT" (the form compilers use, so editors jump to it),
// through the message sink, at most a screenful per document.
#ifndef DOCWEAVE_APP_FRAMEDOCUMENTWARNINGS_H_
#define DOCWEAVE_APP_FRAMEDOCUMENTWARNINGS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "mif/frameMifDiagnostics.h"

// Findings shown per document before the rest is summed up in one line.
inline constexpr std::size_t frameWarningsShown = 20;

// One warning line; line 0 leaves the line number out.
std::string frameWarningText(const std::string& file, std::uint32_t line, const std::string& text);

// Shows the warnings of one document (the first frameWarningsShown, then how many more).
void frameShowWarnings(const std::string& file, const std::vector<frameMifWarning>& warnings);

#endif  // DOCWEAVE_APP_FRAMEDOCUMENTWARNINGS_H_
