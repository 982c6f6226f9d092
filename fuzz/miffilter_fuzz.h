// Shared equipment of the MIF filter fuzz targets: the input as a file in a scratch folder of
// the process, and the statement parser's verdict on a text (read to its end, nothing left open).
#ifndef DOCWEAVE_FUZZ_MIFFILTER_FUZZ_H_
#define DOCWEAVE_FUZZ_MIFFILTER_FUZZ_H_

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "mif/frameMif.h"
#include "mif/frameMifSilentPass.h"
#include "mif/frameMifscan.h"

inline const std::string& frameFuzzFolder() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "docweave-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    return pattern;
  }();
  return folder;
}

inline std::string frameFuzzWrite(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = frameFuzzFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

inline std::string frameFuzzRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the parser reads `text` to its end without a statement left open; with `quietly`,
// also without a complaint or a warning of the parser or its scanner (an unbalanced ">", an
// unknown value, a token out of place, binary data), after which the scanners of parser and filter
// may part ways. A text the parser fails (binary data, an unreadable rest) is never read whole.
inline bool frameFuzzParsesWhole(const std::string& text, bool quietly = false) {
  std::ostringstream messages;
  frameMifSilentPass pass;
  frameMif parser;
  parser.SetMessageStream(&messages);
  frameMifscan().SetMessageStream(&messages);
  int parsed = parser.ScanMIFText(pass, text);
  frameMifscan().SetMessageStream(nullptr);
  if (frameMifscan().FileDepth() != 0 || frameMifscan().scanInProgress) __builtin_trap();
  return parsed == 1 && !parser.EndedInsideStatement() && parser.Failure().empty() &&
         (!quietly || (messages.str().empty() && parser.Warnings().empty()));
}

#endif  // DOCWEAVE_FUZZ_MIFFILTER_FUZZ_H_
