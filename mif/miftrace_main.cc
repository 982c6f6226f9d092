// miftrace: what the MIF reader makes of a file, for template authors and developers.
//   miftrace FILE.mif                         every call the parser makes on its pass
//   miftrace --tokens [--scanner S] FILE      the tokens of scanner S (mif, cond, pass, prep)
//   miftrace --echo --scanner S FILE          what a filter that changes nothing writes
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "mif/frameMif.h"
#include "mif/frameMifCondscan.h"
#include "mif/frameMifPassscan.h"
#include "mif/frameMifPrepscan.h"
#include "mif/frameMifTokenDump.h"
#include "mif/frameMifTracePass.h"
#include "mif/frameMifscan.h"

namespace {

const char kUsage[] =
    "usage: miftrace FILE.mif\n"
    "       miftrace --tokens [--scanner mif|cond|pass|prep] FILE\n"
    "       miftrace --echo --scanner cond|pass|prep FILE\n"
    "       miftrace --help | --version\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// Why `file` cannot be read as MIF text (it is missing, not a regular file, or empty), or empty.
std::string Unreadable(const std::string& file) {
  vFile f(vString(file), vFile::currentDirectory(), vString());
  if (!f.exists()) return "does not exist or could not be read";
  if (f.isDirectory()) return "is a directory, not a MIF file";
  if ((f.mode() & 0170000) != 0100000) return "is not a regular file";
  if (f.size() == 0) return "is empty, not a MIF file";
  return {};
}

frameMifScanner* Scanner(const std::string& name) {
  if (name == "mif") return &frameMifscan();
  if (name == "cond") return &frameMifCondscan();
  if (name == "pass") return &frameMifPassscan();
  if (name == "prep") return &frameMifPrepscan();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  bool tokens = false, echo = false, scannerGiven = false;
  std::string scannerName = "mif", file;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return std::cout.flush() ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "miftrace (docweave) " DOCWEAVE_VERSION "\n";
    return std::cout.flush() ? 0 : 1;
  }
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded) {
      if (!file.empty()) return Usage();
      file = arg;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--tokens") {
      tokens = true;
    } else if (arg == "--echo") {
      echo = true;
    } else if (arg == "--scanner" && i + 1 < argc) {
      scannerName = argv[++i];
      scannerGiven = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage();
    } else if (file.empty()) {
      file = arg;
    } else {
      return Usage();
    }
  }
  // The trace always reads with frameMifscan: a scanner named there is a wrong command.
  if (file.empty() || (tokens && echo) || (scannerGiven && !tokens && !echo)) return Usage();
  frameMifScanner* scanner = Scanner(scannerName);
  if (!scanner || (echo && !scanner->Rules().filter)) return Usage();
  scanner->SetMessageStream(&std::cerr);
  // Nothing reaches standard output for a file that cannot be MIF text.
  if (const std::string why = Unreadable(file); !why.empty()) {
    std::cerr << "miftrace: " << file << ": " << why << "\n";
    return 1;
  }
  if (tokens || echo) {
    if (!scanner->BeginFile(file)) {
      std::cerr << "miftrace: cannot open " << file << "\n";
      scanner->CloseFile();
      return 1;
    }
    scanner->BeginScanner();
    if (tokens) {
      frameMifDumpTokens(*scanner, std::cout);
    } else {
      frameMifEcho(*scanner, std::cout);
    }
    scanner->CloseScanner();
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  // The name is taken as given (no environment expansion), relative to the current directory.
  vFile mif(vString(file), vFile::currentDirectory(), vString());
  frameMifTracePass pass(mif, std::cout);
  frameMif parser;
  parser.SetMessageStream(&std::cerr);
  int parsed = parser.ScanMIF(pass);
  std::cout.flush();
  for (const frameMifWarning& w : parser.Warnings()) {
    std::cerr << file << ":" << w.line << ": warning: " << w.text << "\n";
  }
  if (!parser.Failure().empty()) {
    std::cerr << "miftrace: " << file << " " << parser.Failure() << "\n";
    return 1;
  }
  if (parsed != 1) {
    std::cerr << "miftrace: cannot read " << file << "\n";
    return 1;
  }
  return std::cout ? 0 : 1;
}
