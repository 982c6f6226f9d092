// `docweave convert FILE.mif...`: the converter run from a command line. It loads the default
// template (or the one given with --template) exactly as the windowed converter does at start-up,
// then runs the "convert" command on each file in turn with the MIF file as its own document, so
// the user's file is never deleted and the HTML lands next to it (or in the --output folder).
#ifndef DOCWEAVE_APP_FRAMECONVERTCOMMAND_H_
#define DOCWEAVE_APP_FRAMECONVERTCOMMAND_H_

#include <string>
#include <vector>

// Exit statuses of the command line.
inline constexpr int frameExitConverted = 0;      // every file converted (or --help, --version)
inline constexpr int frameExitFailed = 1;         // at least one file did not convert
inline constexpr int frameExitUsage = 2;          // the command line could not be read
inline constexpr int frameExitBadTemplate = 255;  // the template is missing or invalid

// What the arguments after "convert" ask for.
struct frameConvertOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;          // errors and warnings only: no results, progress or summary
  std::string templatePath;    // empty: the default template below FMHome
  bool convertImages = false;  // --convert-images: EPS, PDF, WMF graphics converted for the page
  bool noContents = false;     // --no-contents: no contents and index pages
  bool longNames = false;      // --long-names: pages named after the whole file name, not 8.3
  std::string edition = "Vintner";  // or "Foundry"
  std::string outputPath;           // empty: each document's pages go next to it
  int jobs = 0;                     // -j/--jobs: files converted at once; 0: one per processor
  std::vector<std::string> files;
};

// Reads the arguments after the word "convert": --template FILE, -o/--output DIR and --edition
// Vintner|Foundry (each also as --NAME=VALUE, at most once), -j/--jobs N (also -jN and --jobs=N),
// -q/--quiet, --convert-images, --long-names, --help, --version, "--" ending the options, and the
// files. False with a message in `error` when they cannot be read or name no file (unless --help
// or --version is given).
bool frameParseConvertArgs(const std::vector<std::string>& args, frameConvertOptions* options,
                           std::string* error);

// The usage text (for --help and after a usage error): every command and option, each with an
// example. The manual page docweave.1 is made from it.
std::string frameConvertUsage();

// The summary after a run of several files: "12 converted, 1 failed, 37 pages, 3.2 s".
std::string frameRunSummary(int converted, int failed, int pages, double seconds);

// Runs `docweave convert` with the arguments after "convert" and returns the exit status.
// Messages go through the current message sink.
int frameConvertCommand(const std::vector<std::string>& args);

// The program's command line (the arguments after the program name): a command word
// ("convert", "send"), or --help or --version on their own. The program's main starts the windowed
// converter when there are no arguments at all; here an empty list is a usage error.
int frameDocweaveCommand(const std::vector<std::string>& args);

#endif  // DOCWEAVE_APP_FRAMECONVERTCOMMAND_H_
