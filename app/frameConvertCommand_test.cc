// The command line of `docweave`: options, usage errors and their statuses, and what a run with
// a missing or invalid template reports. Whole conversions are the golden tests' part.
#include "app/frameConvertCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/vFileSystem.h"
#include "support/vInt.h"
#include "support/vMessageSink.h"
#include "template/kdtFileSet.h"
#include "template/kdtTemplateFile.h"
#include "tests/support/vMessageCapture.h"
#include "tests/support/vTestScratch.h"

namespace {

using Args = std::vector<std::string>;

// Every field is compared in every case, so an option that also sets something it should not is
// noticed, as is a default that has changed.
TEST(frameParseConvertArgsTest, ReadsOptionsAndFiles) {
  struct Case {
    Args args;
    Args files;
    // The defaults here are the expected values of whatever a case leaves out, so each row names
    // just what its arguments should change.
    std::string templatePath = "";
    std::string outputPath = "";
    bool help = false, version = false, quiet = false, convertImages = false, longNames = false,
         noContents = false;
  };
  const Case cases[] = {
      {.args = {"a.mif"}, .files = {"a.mif"}},
      {.args = {"a.mif", "b.mif"}, .files = {"a.mif", "b.mif"}},
      {.args = {"--template", "t.kdt", "a.mif"}, .files = {"a.mif"}, .templatePath = "t.kdt"},
      {.args = {"a.mif", "--template=t.kdt"}, .files = {"a.mif"}, .templatePath = "t.kdt"},
      {.args = {"--", "--template", "-x.mif"}, .files = {"--template", "-x.mif"}},
      {.args = {"-"}, .files = {"-"}},
      {.args = {"--help"}, .files = {}, .help = true},
      {.args = {"--version"}, .files = {}, .version = true},
      {.args = {"-h", "a.mif"}, .files = {"a.mif"}, .help = true},
      {.args = {"-o", "out", "a.mif"}, .files = {"a.mif"}, .outputPath = "out"},
      {.args = {"a.mif", "--output", "o u t/"}, .files = {"a.mif"}, .outputPath = "o u t/"},
      {.args = {"--output=out", "-q", "a.mif"},
       .files = {"a.mif"},
       .outputPath = "out",
       .quiet = true},
      {.args = {"a.mif", "--quiet", "--template", "t.kdt", "-o", "-q"},
       .files = {"a.mif"},
       .templatePath = "t.kdt",
       .outputPath = "-q",
       .quiet = true},
      {.args = {"a.mif", "--convert-images"}, .files = {"a.mif"}, .convertImages = true},
      {.args = {"--", "--convert-images"}, .files = {"--convert-images"}},
      {.args = {"--long-names", "a.mif"}, .files = {"a.mif"}, .longNames = true},
      {.args = {"--no-contents", "a.mif"}, .files = {"a.mif"}, .noContents = true},
  };
  // Each case gets its own options and error text, so nothing carries over between rows.
  for (const Case& c : cases) {
    frameConvertOptions options;
    std::string error;
    // The first argument labels a failure, so no row in this table may have an empty argument
    // list.
    ASSERT_TRUE(frameParseConvertArgs(c.args, &options, &error)) << c.args[0] << ": " << error;
    EXPECT_EQ(options.files, c.files) << c.args[0];
    EXPECT_EQ(options.templatePath, c.templatePath) << c.args[0];
    EXPECT_EQ(options.outputPath, c.outputPath) << c.args[0];
    EXPECT_EQ(options.help, c.help) << c.args[0];
    EXPECT_EQ(options.version, c.version) << c.args[0];
    EXPECT_EQ(options.quiet, c.quiet) << c.args[0];
    EXPECT_EQ(options.convertImages, c.convertImages) << c.args[0];
    EXPECT_EQ(options.longNames, c.longNames) << c.args[0];
    EXPECT_EQ(options.noContents, c.noContents) << c.args[0];
  }
}

// Covers both ways of writing the value, before and after the file, and the default when the
// option is absent.
TEST(frameParseConvertArgsTest, EditionIsVintnerUnlessFoundryIsAskedFor) {
  const std::pair<Args, const char*> cases[] = {
      {{"a.mif"}, "Vintner"},
      {{"--edition", "Foundry", "a.mif"}, "Foundry"},
      {{"a.mif", "--edition=Vintner"}, "Vintner"},
      {{"--edition=Foundry", "a.mif"}, "Foundry"},
  };
  for (const auto& [args, edition] : cases) {
    frameConvertOptions options;
    std::string error;
    ASSERT_TRUE(frameParseConvertArgs(args, &options, &error)) << error;
    EXPECT_EQ(options.edition, edition);
    // The edition's name must have been consumed as a value and not also have landed among the
    // files.
    EXPECT_EQ(options.files, Args{"a.mif"});
  }
}

// The number may be joined to either name or stand in the next argument. Without the option the
// field keeps 0, which the command later replaces by the processor count.
TEST(frameParseConvertArgsTest, JobsInEveryForm) {
  const std::pair<Args, int> cases[] = {
      {{"a.mif"}, 0},  // one per processor
      {{"-j", "4", "a.mif"}, 4},
      {{"-j4", "a.mif"}, 4},
      {{"a.mif", "--jobs", "1"}, 1},
      {{"--jobs=12", "a.mif"}, 12},
  };
  for (const auto& [args, jobs] : cases) {
    frameConvertOptions options;
    std::string error;
    ASSERT_TRUE(frameParseConvertArgs(args, &options, &error)) << args[0] << ": " << error;
    EXPECT_EQ(options.jobs, jobs) << args[0];
    // Guards the step over a separate value: if "4" in "-j 4" were not skipped, it would appear
    // here as a file.
    EXPECT_EQ(options.files, Args{"a.mif"}) << args[0];
  }
}

// The messages are compared whole, so they are part of what is promised. An error found with -o is
// reported under the long name. For "--jobs -2" the "-2" is taken as the value and refused as a
// number, not reported as an unknown option.
TEST(frameParseConvertArgsTest, RefusesWhatItCannotRead) {
  const std::pair<Args, const char*> cases[] = {
      {{}, "no MIF file given"},
      {{"--template", "t.kdt"}, "no MIF file given"},
      {{"a.mif", "--template"}, "--template needs a template file (FILE.kdt)"},
      {{"--template=", "a.mif"}, "--template needs a template file (FILE.kdt)"},
      {{"--template", "t.kdt", "--template", "u.kdt", "a.mif"},
       "--template may be given only once"},
      {{"a.mif", "-o"}, "--output needs a folder (DIR)"},
      {{"--output=", "a.mif"}, "--output needs a folder (DIR)"},
      {{"-o", "x", "a.mif", "--output", "y"}, "--output may be given only once"},
      {{"--verbose", "a.mif"}, "unknown option --verbose"},
      {{"-t", "t.kdt", "a.mif"}, "unknown option -t"},
      {{"--edition", "foundry", "a.mif"}, "--edition needs Vintner or Foundry"},
      {{"a.mif", "--edition"}, "--edition needs Vintner or Foundry"},
      {{"a.mif", "-j"}, "--jobs needs a number of files to convert at once (1 to 1024)"},
      {{"-j0", "a.mif"}, "--jobs needs a number of files to convert at once (1 to 1024)"},
      {{"--jobs=x", "a.mif"}, "--jobs needs a number of files to convert at once (1 to 1024)"},
      {{"--jobs", "-2", "a.mif"}, "--jobs needs a number of files to convert at once (1 to 1024)"},
      {{"-j", "1025", "a.mif"}, "--jobs needs a number of files to convert at once (1 to 1024)"},
  };
  for (const auto& [args, message] : cases) {
    frameConvertOptions options;
    std::string error;
    // The expected message is the label here, because the first row has no arguments to show.
    EXPECT_FALSE(frameParseConvertArgs(args, &options, &error)) << message;
    EXPECT_EQ(error, message);
  }
}

struct RunResult {
  int status;
  std::vector<std::pair<vMessageKind, std::string>> messages;
};

// The run's messages without the progress texts.
RunResult run(const Args& args) {
  // Has to exist before the command runs, since messages go to whichever sink is current at that
  // moment. The arguments go through the program's dispatcher, so they start with the command
  // word.
  vMessageCapture capture;
  const int status = frameDocweaveCommand(args);
  RunResult result{status, {}};
  for (const auto& message : capture.messages()) {
    // Progress texts are left out so that the tests can count the messages that matter.
    if (message.first != vMessageKind::kStatus) result.messages.push_back(message);
  }
  return result;
}

// The five lines fail in different places: no argument, a command word with a wrong capital, no
// file, an unknown option, and --version followed by something. All must give the same status.
TEST(frameDocweaveCommandTest, UsageErrorsEndWithStatusTwo) {
  for (const Args& args : {Args{}, Args{"Convert", "a.mif"}, Args{"convert"},
                           Args{"convert", "--bogus", "a.mif"}, Args{"--version", "x"}}) {
    const RunResult result = run(args);
    EXPECT_EQ(result.status, frameExitUsage);
    // The reason and the usage text travel in one message, so exactly one is expected.
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].first, vMessageKind::kError);
    EXPECT_NE(result.messages[0].second.find("Usage: docweave convert"), std::string::npos);
  }
}

// Help asked for is information with status 0, while the same text after a usage error comes as an
// error with status 2.
TEST(frameDocweaveCommandTest, HelpAndVersionAreInformation) {
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  ASSERT_EQ(help.messages.size(), 1u);
  EXPECT_EQ(help.messages[0].first, vMessageKind::kInfo);
  EXPECT_TRUE(help.messages[0].second.starts_with("Usage: docweave convert"));

  // With and without the command word the request ends in the same function, so both must answer
  // alike.
  for (const Args& args : {Args{"--version"}, Args{"convert", "--version"}}) {
    const RunResult version = run(args);
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.messages.size(), 1u);
    EXPECT_EQ(version.messages[0],
              std::make_pair(vMessageKind::kInfo,
                             std::string("Korvane Docweave Vintner version ") + DOCWEAVE_VERSION));
  }
}

// The edition a run uses shows in --version; "Foundry" without the host application converts
// nothing, says why, naming the document, and leaves the document as it was.
TEST(frameDocweaveCommandTest, FoundryEditionNeedsTheHostApplication) {
  // No file is given here: --version lifts the need for one and returns before a template is
  // looked for.
  const RunResult version = run({"convert", "--edition", "Foundry", "--version"});
  ASSERT_EQ(version.messages.size(), 1u);
  EXPECT_EQ(version.messages[0].second, "Korvane Docweave Foundry version 1.5");

  vScratchDirectory dir;
  const std::string text = "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n";
  const std::string mif = dir.write("doc.mif", text);
  // A template written out from a file set as it is constructed, which keeps the test independent
  // of any installed one.
  const std::string templateFile = dir.write("t.kdt", kdtTemplateText(kdtFileSet()));
  const RunResult result = run({"convert", "--edition=Foundry", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitFailed);
  bool named = false;
  // Other messages may come along, so it is enough that one error names the document by its path.
  for (const auto& [kind, message] : result.messages) {
    named = named || (kind == vMessageKind::kError && message.find(mif) != std::string::npos);
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(vScratchDirectory::read(mif), text);
  // The two entries are doc.mif and t.kdt, the files written above. A page or an intermediate file
  // left behind would make it three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

// A template that does not exist and one that cannot be read give the same text and status.
TEST(frameDocweaveCommandTest, MissingOrInvalidTemplateEndsWith255) {
  vScratchDirectory dir;
  const std::string bad = dir.write("bad.kdt", "not a template\n");
  // The document exists, so a run that ended for want of it could not be mistaken for the expected
  // failure.
  const std::string mif = dir.write("a.mif", "<MIFFile 5.00>\n");
  for (const std::string& path : {dir / "none.kdt", bad}) {
    const RunResult result = run({"convert", "--template", path, mif});
    EXPECT_EQ(result.status, frameExitBadTemplate);
    // A single message also shows that no conversion was tried after the template failed.
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0],
              std::make_pair(vMessageKind::kError, "Nonexistent or invalid default style set\n" +
                                                       path + " specified.  Exiting."));
  }
}

// No template is put below the folder named in win.ini, so loading fails and the error text
// reveals the path that was looked up.
TEST(frameDocweaveCommandTest, DefaultTemplateIsLookedUpBelowFMHome) {
  vScratchDirectory profile;
  vScopedEnvironment dir("KORVANE_PROFILE_DIR", profile.path());
  profile.write("win.ini", "[FrameMaker5]\nFMHome=" + profile.path() + "\n");
  // a.mif is not written either; the template is loaded first, so the run ends before the document
  // matters.
  const RunResult result = run({"convert", profile / "a.mif"});
  EXPECT_EQ(result.status, frameExitBadTemplate);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].second, "Nonexistent or invalid default style set\n" +
                                           profile.path() +
                                           "/fminit/docweave/vintner.kdt specified.  Exiting.");
}

// The shell has already expanded what it was asked to: the names on the command line are file
// names as they stand, "$" and "%" included.
TEST(frameDocweaveCommandTest, FileNamesAreTakenAsTheyAre) {
  vScratchDirectory dir;
  // With this value an expansion would turn the names into "tother.kdt" and "dother.mif", which
  // this test does not create, and the run would fail.
  vScopedEnvironment variable("DOCWEAVE_TEST_NAME", "other");
  const std::string templateFile =
      dir.write("t$DOCWEAVE_TEST_NAME.kdt", kdtTemplateText(kdtFileSet()));
  const std::string mif = dir.write("d%DOCWEAVE_TEST_NAME%.mif",
                                    "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
                                    "<TextFlow <Para <ParaLine <TextRectID 7> <String `x'>>>>\n");
  const RunResult result = run({"convert", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitConverted);
  ASSERT_FALSE(result.messages.empty());
  EXPECT_EQ(result.messages.back(),
            std::make_pair(vMessageKind::kInfo, std::string("HTML conversion complete.")));
  // The length of "<MIFFile 5.00>" is 14, so this compares the document's first statement, which
  // must still be there after the run.
  EXPECT_EQ(vScratchDirectory::read(mif).substr(0, 14), "<MIFFile 5.00>");
}

// The smallest useful document: one body page whose text rectangle has the ID 7, and a paragraph
// line placed in that rectangle by the same number.
constexpr const char* kOnePage =
    "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
    "<TextFlow <Para <ParaLine <TextRectID 7> <String `x'>>>>\n# End of MIFFile\n";

// Folders are listed as well as files, with paths relative to `dir`. The entries are sorted
// because a directory iterator promises no order.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    names.push_back(std::filesystem::relative(entry.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// -o makes the folder with its parents and writes the pages there, none beside the MIF file; a
// folder that cannot be made ends the run before any conversion.
TEST(frameDocweaveCommandTest, OutputFolderIsMadeAndHoldsThePages) {
  vScratchDirectory dir;
  const std::string templateFile = dir.write("t.kdt", kdtTemplateText(kdtFileSet()));
  const std::string mif = dir.write("a.mif", kOnePage);
  // Neither x nor x/y exists yet, and the name ends with a slash, as shells complete it.
  const RunResult result = run({"convert", "--template", templateFile, "-o", dir / "x/y/", mif});
  EXPECT_EQ(result.status, frameExitConverted);
  ASSERT_FALSE(result.messages.empty());
  EXPECT_EQ(result.messages.back(),
            std::make_pair(vMessageKind::kInfo, std::string("HTML conversion complete.")));
  // The page is there once, inside x/y, and none stands beside a.mif. Comparing the whole listing
  // also catches stray files.
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{"a.mif", "t.kdt", "x", "x/y", "x/y/a.new"}));

  // An ordinary file in the folder's place: nothing is missing, so no folder is made and the
  // default reason is reported.
  dir.write("file", "");
  const RunResult refused = run({"convert", "--template", templateFile, "-o", dir / "file", mif});
  EXPECT_EQ(refused.status, frameExitFailed);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0],
            std::make_pair(vMessageKind::kError,
                           "docweave convert: the output folder `" + (dir / "file") +
                               "' cannot be made: something else has that name."));
  // Here the parent is an ordinary file, so making the folder fails and the reason comes from the
  // system. Its wording can differ, hence only the beginning is compared.
  const RunResult below = run({"convert", "--template", templateFile, "-o", dir / "file/z", mif});
  EXPECT_EQ(below.status, frameExitFailed);
  ASSERT_EQ(below.messages.size(), 1u);
  EXPECT_TRUE(below.messages[0].second.starts_with("docweave convert: the output folder `" +
                                                   (dir / "file/z") + "' cannot be made: "))
      << below.messages[0].second;
  // The same listing as before plus "file": the two refused runs have written nothing.
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{"a.mif", "file", "t.kdt", "x", "x/y", "x/y/a.new"}));
}

// Several files end with one summary line; -q leaves only the errors and warnings.
TEST(frameDocweaveCommandTest, SummaryAfterSeveralFilesAndQuietShowsErrorsOnly) {
  vScratchDirectory dir;
  const std::string templateFile = dir.write("t.kdt", kdtTemplateText(kdtFileSet()));
  const std::string good = dir.write("good.mif", kOnePage);
  // Named but not written, to have one file in the run that fails.
  const std::string missing = dir / "missing.mif";

  const RunResult one = run({"convert", "--template", templateFile, good});
  ASSERT_EQ(one.messages.size(), 1u);  // no summary for a single file
  EXPECT_EQ(one.messages[0].second, "HTML conversion complete.");

  // The good document is given twice and counted twice, with one page each. The failure between
  // them must not keep the second from converting.
  const RunResult several = run({"convert", "--template", templateFile, good, missing, good});
  EXPECT_EQ(several.status, frameExitFailed);
  ASSERT_FALSE(several.messages.empty());
  EXPECT_EQ(several.messages.back().first, vMessageKind::kInfo);
  const std::string& summary = several.messages.back().second;
  constexpr std::string_view kCounts = "2 converted, 1 failed, 2 pages, ";
  // The time varies, so its shape is checked: from the end of the counts on, the first character
  // that is neither digit nor point must be the space of " s", two from the end, as in "0.1 s".
  EXPECT_TRUE(summary.starts_with(kCounts) && summary.ends_with(" s") &&
              summary.find_first_not_of("0123456789.", kCounts.size()) == summary.size() - 2)
      << summary;

  // Used directly and not through `run`, which would drop the progress texts and so hide it if -q
  // let them through.
  vMessageCapture quiet;  // progress texts included
  EXPECT_EQ(
      frameDocweaveCommand({"convert", "-q", "--template", templateFile, good, missing, good}),
      frameExitFailed);
  // The same three files as above, but the two completion texts and the summary are gone and the
  // error for the missing file is left.
  ASSERT_EQ(quiet.messages().size(), 1u);
  EXPECT_EQ(quiet.messages()[0].first, vMessageKind::kError);
  EXPECT_TRUE(quiet.messages()[0].second.starts_with("The specified file `missing.mif'"));
}

// Rounding goes both ways, 3.24 down to 3.2 and 61.96 up to 62.0. One page takes the singular,
// while none takes the plural.
TEST(frameRunSummaryTest, CountsAndTenthsOfASecond) {
  EXPECT_EQ(frameRunSummary(12, 1, 37, 3.24), "12 converted, 1 failed, 37 pages, 3.2 s");
  EXPECT_EQ(frameRunSummary(1, 0, 1, 0.04), "1 converted, 0 failed, 1 page, 0.0 s");
  EXPECT_EQ(frameRunSummary(0, 2, 0, 61.96), "0 converted, 2 failed, 0 pages, 62.0 s");
}

// Cut anywhere inside a statement (one the reader skips included), a document converts to nothing:
// the run fails with the text naming the file and leaves no page. Cut between two statements, it is
// a complete document and converts.
TEST(frameDocweaveCommandTest, ADocumentCutInsideAStatementWritesNoPage) {
  // The document holds statements of several kinds so that a cut can fall in each. The InsetData
  // block contains "<" and ">" as plain data, which must not be taken for the start or end of a
  // statement.
  const std::string document =
      "<MIFFile 5.00> # a small document\n"
      "<ColorCatalog\n"
      " <Color <ColorTag `Black'> <ColorCyan 0.000000>>\n"
      "> # end of ColorCatalog\n"
      "<InsetData\n"
      "=MATH\n"
      "x < y > z\n"
      "=EndInset\n"
      ">\n"
      "<Page\n"
      " <PageType BodyPage>\n"
      " <PageTag `1'>\n"
      " <TextRect <ID 7> <BRect 1.0\" 1.0\" 6.5\" 9.0\">>\n"
      ">\n"
      "<TextFlow <TFTag `A'> <TFAutoConnect Yes>\n"
      " <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Hello'>>>\n"
      ">\n";
  // `what` labels a failure, and `complete` tells whether the part that is kept ends between
  // statements.
  const struct {
    const char* what;
    const char* after;  // the document is cut after the first occurrence of this text
    bool complete;
  } cuts[] = {
      {"inside a top-level skipped statement", "<ColorTag `Black'>", false},
      {"inside a skipped string", "<ColorTag `Bla", false},
      {"inside a raw-data block", "=MATH\nx <", false},
      {"inside a skipped statement in a Page", "<BRect 1.0\"", false},
      {"inside a skipped statement in a TextFlow", "<TFAutoConnect Ye", false},
      {"inside a string", "<String `Hel", false},
      {"between two top-level statements", "> # end of ColorCatalog\n", true},
      {"after the last statement", "Hello'>>>\n>\n", true},
  };
  // The template lives in a folder of its own, so that each document's folder holds just the
  // document and what the run makes.
  vScratchDirectory templates;
  const std::string templateFile = templates.write("t.kdt", kdtTemplateText(kdtFileSet()));
  for (const auto& cut : cuts) {
    vScratchDirectory dir;
    const std::size_t at = document.find(cut.after);
    // Guards the table: a text that no longer occurs in the document would otherwise give a
    // meaningless cut position.
    ASSERT_NE(at, std::string::npos) << cut.after;
    // The searched text itself is kept. For "<String `Hel" the file therefore ends right after
    // "Hel", inside the string.
    const std::string mif =
        dir.write("cut.mif", document.substr(0, at + std::string_view(cut.after).size()));
    const RunResult result = run({"convert", "--template", templateFile, mif});
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(result.messages.empty()) << cut.what;
    if (cut.complete) {
      EXPECT_EQ(result.status, frameExitConverted) << cut.what;
      // Only the last message is compared, which leaves room for others before it.
      EXPECT_EQ(result.messages.back(),
                std::make_pair(vMessageKind::kInfo, std::string("HTML conversion complete.")))
          << cut.what;
      // This holds also for the cut after ColorCatalog, where the document has neither a page nor
      // a text flow and still yields one output file.
      EXPECT_EQ(files, (std::vector<std::string>{"cut.mif", "cut.new"})) << cut.what;
    } else {
      EXPECT_EQ(result.status, frameExitFailed) << cut.what;
      EXPECT_EQ(result.messages.back(),
                std::make_pair(vMessageKind::kError,
                               "The MIF file `" + mif +
                                   "'\nends inside a statement: it is truncated or damaged.\n"))
          << cut.what;
      // Only the document is left, so a page begun before the damage was met must not remain
      // either.
      EXPECT_EQ(files, std::vector<std::string>{"cut.mif"}) << cut.what;
    }
  }
}

// --convert-images reaches the conversion: with a template that asks for web images, an EPS
// graphic without an image beside it becomes a PNG file in the output folder, and only then.
TEST(frameDocweaveCommandTest, ConvertImagesConvertsGraphics) {
  // Asks the shell whether gs can be found. The test is skipped when the shell does not end
  // normally, as well as when it ends with a status other than 0.
  int found = 0;
  if (vFileSystem::run({"sh", "-c", "command -v gs >/dev/null"}, 5000, &found) !=
          vRunOutcome::kEnded ||
      found != 0)
    GTEST_SKIP() << "gs (Debian package ghostscript) is not installed";
  vScratchDirectory dir;
  kdtFileSet fileSet;
  // Set in the template for both runs, so that the command-line option is the one difference
  // between them.
  fileSet.options()->put(kdtTok::WebImages, std::make_shared<vInt>(1));
  const std::string templateFile = dir.write("t.kdt", kdtTemplateText(fileSet));
  // A tiny figure, a filled square of 4 by 4 points, written beside the document, which refers to
  // it by its bare name.
  dir.write("fig.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 4\n0 0 4 4 rectfill\n");
  // The frame with ID 1 imports fig.eps, and the paragraph anchors that frame through "<AFrame
  // 1>". Without the anchor the graphic would not be part of the text.
  const std::string mif =
      dir.write("d.mif",
                "<MIFFile 5.00>\n<AFrames <Frame <ID 1> <Unique 9> <ImportObject "
                "<ImportObFileDI `<c\\>fig.eps'>>>>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
                "<TextFlow <Para <ParaLine <TextRectID 7> <AFrame 1>>>>\n");
  // The run without the option has to come first: afterwards fig.png would exist already and the
  // check below would prove nothing.
  RunResult result = run({"convert", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitConverted);
  EXPECT_FALSE(std::filesystem::exists(dir / "fig.png"));
  result = run({"convert", "--convert-images", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitConverted);
  // A PNG file starts with the byte 0x89 followed by the letters "PNG", so the comparison begins
  // at position 1. It shows that the file holds a real image and not just the name.
  EXPECT_EQ(vScratchDirectory::read(dir / "fig.png").substr(1, 3), "PNG");
}

}  // namespace
