// `docweave convert`: reading the command line, loading the template, converting each file.
#include "app/frameConvertCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/frameBatch.h"
#include "app/frameBook.h"
#include "app/frameConverter.h"
#include "app/frameDefaultTemplate.h"
#include "app/frameSendCommand.h"
#include "passes/frameBookRun.h"
#include "passes/frameImages.h"
#include "support/vApp.h"
#include "support/vFile.h"
#include "support/vInt.h"
#include "support/vMessageSink.h"
#include "template/kdtFileSet.h"

namespace {

// An option that takes a value: its names, where the value goes and what the value is.
struct ValueOption {
  // The parser tests this for null before comparing, because a `std::string` must not be compared
  // with a null pointer.
  const char* shortName;  // null when the option has none
  const char* longName;
  const char* value;
  // A pointer to member, so that one loop in the parser can store the value of whichever row
  // matched with `options->*option.field`.
  std::string frameConvertOptions::*field;
};
// The row number is also the index into the parser's `given` flags, so a new row gets its "only
// once" check without further code. `value` completes the message "--output needs a folder (DIR)",
// so it has to read well after "needs".
constexpr ValueOption kValueOptions[] = {
    {nullptr, "--template", "a template file (FILE.kdt)", &frameConvertOptions::templatePath},
    {"-o", "--output", "a folder (DIR)", &frameConvertOptions::outputPath},
    {nullptr, "--edition", "Vintner or Foundry", &frameConvertOptions::edition},
};

// Shows only errors and warnings (and the last word before a fatal exit) while it is installed: a
// warning tells of content that may be lost or changed, which quiet must not hide.
class QuietMessages : public vMessageSink {
 public:
  // `install` hands back the sink that was current, which is kept for forwarding and put back by
  // the destructor. Such objects must therefore end in the reverse order of their making.
  QuietMessages() : next_(install(this)) {}
  ~QuietMessages() override { install(next_); }
  // A copy would put the previous sink back a second time, from its own destructor.
  QuietMessages(const QuietMessages&) = delete;
  QuietMessages& operator=(const QuietMessages&) = delete;
  // Information is dropped along with status texts, so with -q neither "HTML conversion complete."
  // nor the closing summary reaches the user.
  void show(vMessageKind kind, std::string_view text) override {
    if (kind == vMessageKind::kError || kind == vMessageKind::kWarning ||
        kind == vMessageKind::kFatal)
      next_->show(kind, text);
  }

 private:
  vMessageSink* next_;
};

// Appends the MIF files of the book's components, in book order; a component that is a book itself
// gives its own components in its place. Each one that cannot be found, a book that cannot be read
// and a book that would include itself are told by name and counted in `failed`. `open` holds the
// books being read, outermost first.
void AddBookComponents(const vFile& book, std::vector<vFile>* open, std::vector<vFile>* components,
                       int* failed) {
  std::vector<frameBookComponent> listed;
  std::string error;
  // An unreadable book counts as one failure, however many documents it would have named. The
  // return comes before `book` is pushed on `open`, so the push and the pop below stay paired.
  if (!frameReadBook(book, &listed, &error)) {
    vMessageSink::error("docweave convert: the book `" + book.fullPath().str() +
                        "' cannot be read: " + error);
    ++*failed;
    return;
  }
  open->push_back(book);
  // Files are compared with `isEqual` and not by the text the book holds, because two entries may
  // spell one file differently. The search is linear.
  auto among = [](const std::vector<vFile>& files, const vFile& file) {
    return std::any_of(files.begin(), files.end(),
                       [&file](const vFile& f) { return f.isEqual(file); });
  };
  for (const frameBookComponent& component : listed) {
    if (component.generated) continue;  // contents and index lists: ours are made instead
    std::optional<vFile> found = frameFindComponent(book, component.fileName);
    // A missing component is counted and the loop goes on, so that the remaining chapters still
    // convert.
    if (!found) {
      vMessageSink::error("docweave convert: the book `" + book.fullPath().str() +
                          "' names the document `" + component.fileName +
                          "', which is not found (neither as written nor beside the book as " +
                          frameComponentKey(component.fileName) + ".mif).");
      ++*failed;
    } else if (vFile examined(*found); examined.check() && examined.type() == vFile::kMifBook) {
      // Without this test two books that name each other would recurse without end. When a.book
      // names b.book and b.book names a.book, `open` holds both while b.book is read, so its entry
      // for a.book is refused and counted. A book that is merely listed twice in a row is not
      // refused here, since it has left `open` by then; its documents meet the duplicate test
      // below instead.
      if (among(*open, *found)) {
        vMessageSink::error("docweave convert: the book `" + book.fullPath().str() +
                            "' names the book `" + found->fullPath().str() +
                            "', which is itself or includes it; it is left out.");
        ++*failed;
      } else {
        // The included book appends to the same list, which puts its documents exactly where its
        // own entry stood. For entries 1, B, 2 with B holding x and y the result is 1, x, y, 2.
        AddBookComponents(*found, open, components, failed);
      }
    } else if (among(*components, *found)) {
      // Its pages are written once: a second entry would only write them again under new names.
      vMessageSink::warning("docweave convert: the book `" + book.fullPath().str() + "' names `" +
                            found->fullPath().str() +
                            "' more than once; it is converted once, in its first place.");
    } else {
      components->push_back(*found);
    }
  }
  // `open` is the chain of books from the outermost to the current one, not a list of all books
  // seen, so each book leaves it when its entries are done.
  open->pop_back();
}

// For a MIF book: its components' MIF files, in book order, those of the books it includes in
// their places (AddBookComponents). False for a file that is not a book (it converts as it is).
bool frameBookComponents(const vFile& file, std::vector<vFile>* components, int* failed) {
  // The examination is done on a copy, which leaves the caller's `file` as it was passed.
  vFile book(file);
  if (!book.check() || book.type() != vFile::kMifBook) return false;
  std::vector<vFile> open;
  AddBookComponents(book, &open, components, failed);
  // True says that the file is a book, not that it could be used: `components` may be empty, with
  // the reasons already told and counted in `failed`.
  return true;
}

// At most four characters, all digits, reach `stoi`, so it can neither throw nor overflow. "-2"
// and "x" fail the digit test, "" and "10000" the length test.
bool frameReadJobs(const std::string& text, int* jobs) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *jobs = std::stoi(text);
  // "0" and "1025" get this far and are refused by the range. `*jobs` is already overwritten then,
  // so its value counts only when the result is true.
  return *jobs >= 1 && *jobs <= 1024;
}

}  // namespace

// Goes through the arguments once, from left to right, and stops at the first one it cannot
// accept. `options` then holds whatever was read up to that point, so callers must not use it
// after false. Options and files may be mixed in any order until "--".
bool frameParseConvertArgs(const std::vector<std::string>& args, frameConvertOptions* options,
                           std::string* error) {
  *options = frameConvertOptions();
  // One flag per row of `kValueOptions`. The switches and --jobs have none, so they may be
  // repeated; for --jobs the last number wins.
  bool given[std::size(kValueOptions)] = {};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The reference stays on this element when `++i` below steps on to the option's value, so
    // `arg` can still be used in messages.
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are taken as file names. After "--" so is everything else,
    // which is how a file called "-x.mif" can be given.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      options->files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Reading goes on after --help and --version, so "--help --bogus" is still a usage error.
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      continue;
    }
    if (arg == "--version") {
      options->version = true;
      continue;
    }
    if (arg == "--convert-images") {
      options->convertImages = true;
      continue;
    }
    if (arg == "--long-names") {
      options->longNames = true;
      continue;
    }
    if (arg == "--no-contents") {
      options->noContents = true;
      continue;
    }
    if (arg == "--quiet" || arg == "-q") {
      options->quiet = true;
      continue;
    }
    if (arg == "-j" || arg == "--jobs" || arg.starts_with("--jobs=") ||
        (arg.starts_with("-j") && !arg.starts_with("--"))) {
      // "--jobs=12" gives "12" and "-j4" gives "4". "--jobs" is also longer than two characters,
      // but its second one is "-" and not "j", so it falls through to the next argument, as "-j"
      // does. With no argument left the value is empty, which `frameReadJobs` refuses.
      std::string value = arg.starts_with("--jobs=")        ? arg.substr(7)
                          : arg.size() > 2 && arg[1] == 'j' ? arg.substr(2)
                          : i + 1 < args.size()             ? args[++i]
                                                            : std::string();
      if (!frameReadJobs(value, &options->jobs)) {
        *error = "--jobs needs a number of files to convert at once (1 to 1024)";
        return false;
      }
      continue;
    }
    bool known = false;
    for (std::size_t k = 0; k < std::size(kValueOptions) && !known; ++k) {
      const ValueOption& option = kValueOptions[k];
      const std::string longName = option.longName;
      // The value stands in the next argument for either name. The form with "=" exists for the
      // long name alone: "--output=out" is accepted, while "-o=out" matches no row and ends as an
      // unknown option.
      const bool separate = arg == longName || (option.shortName && arg == option.shortName);
      if (!separate && !arg.starts_with(longName + "=")) continue;
      known = true;
      // The flag belongs to the row and not to the spelling, so "-o x --output y" is refused too.
      if (given[k]) {
        *error = longName + " may be given only once";
        return false;
      }
      given[k] = true;
      std::string& value = options->*option.field;
      if (!separate) {
        // The extra one skips the "=": for "--output=out" the name has 8 characters and the value
        // starts at position 9.
        value = arg.substr(longName.size() + 1);
      } else {
        // The next argument is taken whatever it looks like, so "-o -q" names a folder "-q" and
        // does not make the run quiet.
        value = i + 1 < args.size() ? args[++i] : std::string();
      }
      // The row is recognised by its field, so the check does not depend on its place in the
      // table. The edition is the one value limited to fixed words, and they are compared with
      // their capitals.
      const bool edition = option.field == &frameConvertOptions::edition;
      // A value that is missing and one that is empty, as in "--output=", end up alike as an empty
      // string and get the same message. An empty path must not pass, because later code reads it
      // as "not given".
      if (value.empty() || (edition && value != "Vintner" && value != "Foundry")) {
        *error = longName + " needs " + option.value;
        return false;
      }
    }
    if (!known) {
      *error = "unknown option " + arg;
      return false;
    }
  }
  // Checked after the loop, so that an unreadable option is reported in preference to a missing
  // file.
  if (options->files.empty() && !options->help && !options->version) {
    *error = "no MIF file given";
    return false;
  }
  return true;
}

// The text has no line feed at its end; the console sink adds it. Callers put their error and a
// line feed in front, which makes one message of both.
std::string frameConvertUsage() {
  // Laid out for help2man, which makes the manual page from it: "Usage:" lines, then sections
  // whose options start with "-" and whose descriptions start in one column.
  return "Usage: docweave convert [OPTION]... FILE.mif...\n"
         "  or:  docweave send [--wait] [--start] COMMAND [DOCUMENT [MIF]]\n"
         "  or:  docweave [--edition Vintner|Foundry]\n"
         "  or:  docweave --help | --version\n"
         "Converts FrameMaker documents saved as MIF into linked HTML pages.\n"
         "\n"
         "A mapping template maps the document's formats to styles whose macro texts\n"
         "write the HTML: by default fminit/docweave/vintner.kdt below FMHome\n"
         "([FrameMaker5] FMHome of win.ini in the profile directory; by default the\n"
         "directory that holds docweave). Without arguments docweave is the windowed\n"
         "converter, which maps formats and serves the host plug-in (of the edition\n"
         "that --edition names, Vintner by default);\n"
         "QT_QPA_PLATFORM=offscreen runs it without a display.\n"
         "\n"
         "Commands:\n"
         "  convert FILE.mif...   convert each MIF file into HTML pages, written next to\n"
         "                        it; for example: docweave convert ch1.mif ch2.mif\n"
         "  send COMMAND [DOCUMENT [MIF]]\n"
         "                        hand convert, mapping or exiting to the running\n"
         "                        windowed converter, as the host plug-in does;\n"
         "                        for example: docweave send exiting\n"
         "\n"
         "Options:\n"
         "  -h, --help            show this text; for example: docweave --help\n"
         "      --version         show the product, edition and version;\n"
         "                        for example: docweave --version\n"
         "\n"
         "Options of convert:\n"
         "  -o, --output DIR      write the pages, and the images made for them, into DIR\n"
         "                        (made if missing) instead of next to each MIF file;\n"
         "                        links to other documents point at their pages in DIR,\n"
         "                        other graphics at their files where they are;\n"
         "                        for example: docweave convert -o html *.mif\n"
         "  -j, --jobs N          convert N files or books at once, each in a process of\n"
         "                        its own (by default one per processor; -j 1 converts\n"
         "                        them one after the other): the pages and the messages\n"
         "                        are those of -j 1, each file's messages together and\n"
         "                        in the order given, and a file that fails, even by a\n"
         "                        crash, costs only its own pages; the documents of one\n"
         "                        book convert together; for example:\n"
         "                        docweave convert -j 4 -o site *.mif\n"
         "  -q, --quiet           show errors and warnings only;\n"
         "                        for example: docweave convert -q manual.mif\n"
         "      --template FILE.kdt  use this template instead of the default one;\n"
         "                        for example: docweave convert --template t.kdt a.mif\n"
         "      --convert-images  convert imported EPS, PostScript and PDF graphics to PNG\n"
         "                        (with Ghostscript) and WMF ones to SVG (with wmf2svg)\n"
         "                        when no image a browser shows is found beside them;\n"
         "                        for example: docweave convert --convert-images a.mif\n"
         "      --long-names      name the pages after the document's whole file name\n"
         "                        (Clauses.mif.htm, Clauses.mif1.htm, ...) instead of short\n"
         "                        8.3 names (clauses.htm, clauses1.htm, ...), so that long\n"
         "                        names that start alike do not collide; for example:\n"
         "                        docweave convert --long-names Clauses.mif\n"
         "      --no-contents     make no contents page and no index page (a book, or a\n"
         "                        document of several pages, has them when the template\n"
         "                        writes them: its headings, its index markers);\n"
         "                        for example: docweave convert --no-contents book.mif\n"
         "      --edition NAME    Vintner (the default) reads the MIF file alone; Foundry\n"
         "                        also has the host application write an intermediate\n"
         "                        MIF file of each document and read it again with the\n"
         "                        template's hidden conditions left out, writes the MIF\n"
         "                        or PostScript files of the tables and frames that the\n"
         "                        template generates, and runs the commands of @EXECUTE\n"
         "                        macros while writing; it needs the host application,\n"
         "                        and starts FMHome/frame when none answers (waiting\n"
         "                        at most DOCWEAVE_HOST_START_MS milliseconds, 60000\n"
         "                        by default);\n"
         "                        for example: docweave convert --edition Foundry a.mif\n"
         "\n"
         "Options of send:\n"
         "      --wait            return only when the command has run (the pages are\n"
         "                        written); for example: docweave send --wait convert\n"
         "                        a.mif a.mif\n"
         "      --start           start the windowed converter from FMHome when none\n"
         "                        answers; for example: docweave send --start mapping\n"
         "                        a.mif a.mif\n"
         "\n"
         "Each converted file is reported with \"HTML conversion complete.\" or the reason\n"
         "it did not convert; after several files one line sums the run up, for example\n"
         "\"12 converted, 1 failed, 37 pages, 3.2 s\".\n"
         "\n"
         "Exit status:\n"
         "  0    every file converted; send: the command was delivered (with --wait: it\n"
         "       has run); --help and --version\n"
         "  1    at least one file did not convert; send: no converter answered, or it\n"
         "       did not take the command\n"
         "  2    the command line could not be read\n"
         "  255  the template is missing or invalid";
}

std::string frameRunSummary(int converted, int failed, int pages, double seconds) {
  // `snprintf` cuts the text rather than overrun the buffer, whatever the number of seconds. The
  // format rounds to tenths: 61.96 becomes "62.0 s".
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  return std::to_string(converted) + " converted, " + std::to_string(failed) + " failed, " +
         std::to_string(pages) + (pages == 1 ? " page, " : " pages, ") + time;
}

// The order of the steps decides which status a bad run ends with: first the command line, then
// the template, then the output folder, and then the conversions. Nothing is converted unless all
// three are in order.
int frameConvertCommand(const std::vector<std::string>& args) {
  // Taken before anything else, so the time in the summary includes loading the template.
  const auto start = std::chrono::steady_clock::now();
  frameConvertOptions options;
  std::string error;
  if (!frameParseConvertArgs(args, &options, &error)) {
    vMessageSink::error("docweave convert: " + error + "\n" + frameConvertUsage());
    return frameExitUsage;
  }
  // Made from the edition that was asked for before the version text is built from it, so
  // "--edition Foundry --version" names Foundry.
  vApp app(frameProduct, options.edition, frameVersion);
  // Help wins when --version is given as well. Both are answered before the quiet sink is
  // installed, since -q would otherwise swallow the information they consist of.
  if (options.help) {
    vMessageSink::info(frameConvertUsage());
    return frameExitConverted;
  }
  if (options.version) {
    vMessageSink::info(frameVersionText(app));
    return frameExitConverted;
  }
  // An optional, so that the sink is installed only for -q and yet lives until the function
  // returns, on every path from here on, the summary included.
  std::optional<QuietMessages> quiet;
  if (options.quiet) quiet.emplace();

  // The shell has expanded the names already: a "$" or "%" in them is part of the file's name.
  const vFile here = vFile::currentDirectory();
  // Relative names are resolved against the folder the command was started in, both for the files
  // and for --template and --output.
  auto asGiven = [&here](const std::string& name) { return vFile(vString(name), here, vString()); };
  const vFile templateFile = options.templatePath.empty() ? frameDefaultTemplateFile(frameFMHome())
                                                          : asGiven(options.templatePath);
  std::shared_ptr<kdtFileSet> fileSet = frameLoadTemplate(templateFile);
  if (!fileSet) {
    vMessageSink::error(frameTemplateErrorText(templateFile));
    return frameExitBadTemplate;
  }
  if (options.convertImages)
    fileSet->runtime().insertOrAssign(std::make_shared<vString>(frameConvertImagesKey),
                                      std::make_shared<vInt>(1));
  // Like the setting above, this changes the template held in memory. Both have to come before the
  // converter is made, because `fileSet` is moved into it and is empty afterwards.
  if (options.longNames) fileSet->options()->put(kdtTok::UseDOSFileInfo, kdtInt(0));
  frameConverter converter(std::move(fileSet));
  converter.SetContents(!options.noContents);
  if (!options.outputPath.empty()) {
    const vFile folder = asGiven(options.outputPath);
    // This reason stands when the path exists but is no folder. When the path is missing and
    // cannot be made, the system's own text replaces it.
    std::string reason = "something else has that name";
    if (folder.isMissing()) {
      std::error_code failure;
      // Makes missing parents too. The form with an error code reports a failure through `failure`
      // instead of throwing.
      std::filesystem::create_directories(folder.fullPath().str(), failure);
      if (failure) reason = failure.message();
    }
    const vFile made(folder);  // examined again, now that it may exist
    if (!made.isDirectory()) {
      vMessageSink::error("docweave convert: the output folder `" + folder.fullPath().str() +
                          "' cannot be made: " + reason + ".");
      return frameExitFailed;
    }
    converter.SetOutputFolder(made);
  }
  // Converts the unit at `index` of `options.files`, a single document or a whole book, and
  // returns its counts. Everything is captured by reference, so it may run only while this
  // function's variables live.
  auto convertFile = [&](std::size_t index) {
    frameUnitResult unit;
    // The MIF file is its own document, so it is never deleted as a temporary copy.
    const vFile file = asGiven(options.files[index]);
    std::vector<vFile> components;
    if (frameBookComponents(file, &components, &unit.failed)) {
      // The chapters of one book convert together, so that links between them resolve.
      const int done = components.empty() ? 0 : converter.RunBook(file, components, &unit.pages);
      // `unit.failed` may already hold the components that were not found, hence the addition
      // below. For a book naming five documents, one of them missing, of which three convert:
      // failed starts at 1, four components are listed, 4 - 3 is added, and the unit reports 3
      // converted and 2 failed.
      unit.converted = done;
      unit.failed += static_cast<int>(components.size()) - done;
      unit.documents = static_cast<int>(components.size());
      return unit;
    }
    // The conditional below yields the counter itself and not its value, so exactly one of
    // `converted` and `failed` becomes 1.
    unit.documents = 1;
    (converter.RunConvert(file, file) ? unit.converted : unit.failed) = 1;
    unit.pages = converter.PagesWritten();
    return unit;
  };
  // Foundry's host application converts one document at a time.
  const int jobs = options.edition == "Foundry" ? 1
                   : options.jobs               ? options.jobs
                                                : frameProcessorCount();
  // Foundry overrides a number given with -j. Otherwise 0, the value left when -j is absent,
  // stands for the processor count.
  const frameUnitResult run = frameConvertBatch(converter, options.files, convertFile, jobs);
  // Decided by documents and not by arguments: a single book with several chapters found gets a
  // summary, a single MIF file does not.
  if (run.documents > 1) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    vMessageSink::info(frameRunSummary(run.converted, run.failed, run.pages, seconds.count()));
  }
  // One failure is enough for the failing status, even when all other documents converted.
  return run.failed ? frameExitFailed : frameExitConverted;
}

// The first argument alone chooses the command, compared with its exact letters, and the command
// receives what follows it.
int frameDocweaveCommand(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "convert") {
    return frameConvertCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (!args.empty() && args[0] == "send") {
    return frameSendCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  // Accepted only as the sole argument, so "--version x" is reported as an unknown command. The
  // list is handed on whole because there is no command word to take off.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version")) {
    return frameConvertCommand(args);
  }
  if (args.empty()) {
    vMessageSink::error("docweave: no command word given\n" + frameConvertUsage());
  } else {
    vMessageSink::error("docweave: unknown command " + args[0] + "\n" + frameConvertUsage());
  }
  return frameExitUsage;
}
