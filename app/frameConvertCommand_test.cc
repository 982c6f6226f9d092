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

TEST(frameParseConvertArgsTest, ReadsOptionsAndFiles) {
  struct Case {
    Args args;
    std::string templatePath;
    Args files;
    bool help, version;
    bool convertImages = false;
  };
  const Case cases[] = {
      {{"a.mif"}, "", {"a.mif"}, false, false},
      {{"a.mif", "b.mif"}, "", {"a.mif", "b.mif"}, false, false},
      {{"--template", "t.kdt", "a.mif"}, "t.kdt", {"a.mif"}, false, false},
      {{"a.mif", "--template=t.kdt"}, "t.kdt", {"a.mif"}, false, false},
      {{"--", "--template", "-x.mif"}, "", {"--template", "-x.mif"}, false, false},
      {{"-"}, "", {"-"}, false, false},
      {{"--help"}, "", {}, true, false},
      {{"--version"}, "", {}, false, true},
      {{"-h", "a.mif"}, "", {"a.mif"}, true, false},
      {{"a.mif", "--convert-images"}, "", {"a.mif"}, false, false, true},
      {{"--", "--convert-images"}, "", {"--convert-images"}, false, false, false},
  };
  for (const Case& c : cases) {
    frameConvertOptions options;
    std::string error;
    ASSERT_TRUE(frameParseConvertArgs(c.args, &options, &error)) << c.args[0] << ": " << error;
    EXPECT_EQ(options.templatePath, c.templatePath);
    EXPECT_EQ(options.files, c.files);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    EXPECT_EQ(options.convertImages, c.convertImages);
  }
}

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
    EXPECT_EQ(options.files, Args{"a.mif"});
  }
}

TEST(frameParseConvertArgsTest, RefusesWhatItCannotRead) {
  const std::pair<Args, const char*> cases[] = {
      {{}, "no MIF file given"},
      {{"--template", "t.kdt"}, "no MIF file given"},
      {{"a.mif", "--template"}, "--template needs a template file (FILE.kdt)"},
      {{"--template=", "a.mif"}, "--template needs a template file (FILE.kdt)"},
      {{"--template", "t.kdt", "--template", "u.kdt", "a.mif"},
       "--template may be given only once"},
      {{"--verbose", "a.mif"}, "unknown option --verbose"},
      {{"-t", "t.kdt", "a.mif"}, "unknown option -t"},
      {{"--edition", "foundry", "a.mif"}, "--edition needs Vintner or Foundry"},
      {{"a.mif", "--edition"}, "--edition needs Vintner or Foundry"},
  };
  for (const auto& [args, message] : cases) {
    frameConvertOptions options;
    std::string error;
    EXPECT_FALSE(frameParseConvertArgs(args, &options, &error)) << message;
    EXPECT_EQ(error, message);
  }
}

struct RunResult {
  int status;
  std::vector<std::pair<vMessageKind, std::string>> messages;
};

RunResult run(const Args& args) {
  vMessageCapture capture;
  const int status = frameDocweaveCommand(args);
  return {status, capture.messages()};
}

TEST(frameDocweaveCommandTest, UsageErrorsEndWithStatusTwo) {
  for (const Args& args : {Args{}, Args{"Convert", "a.mif"}, Args{"convert"},
                           Args{"convert", "--bogus", "a.mif"}, Args{"--version", "x"}}) {
    const RunResult result = run(args);
    EXPECT_EQ(result.status, frameExitUsage);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].first, vMessageKind::kError);
    EXPECT_NE(result.messages[0].second.find("usage: docweave convert"), std::string::npos);
  }
}

TEST(frameDocweaveCommandTest, HelpAndVersionAreInformation) {
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  ASSERT_EQ(help.messages.size(), 1u);
  EXPECT_EQ(help.messages[0].first, vMessageKind::kInfo);
  EXPECT_TRUE(help.messages[0].second.starts_with("usage: docweave convert"));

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
  const RunResult version = run({"convert", "--edition", "Foundry", "--version"});
  ASSERT_EQ(version.messages.size(), 1u);
  EXPECT_EQ(version.messages[0].second, "Korvane Docweave Foundry version 1.5");

  vScratchDirectory dir;
  const std::string text = "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n";
  const std::string mif = dir.write("doc.mif", text);
  const std::string templateFile = dir.write("t.kdt", kdtTemplateText(kdtFileSet()));
  const RunResult result = run({"convert", "--edition=Foundry", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitFailed);
  bool named = false;
  for (const auto& [kind, message] : result.messages) {
    named = named || (kind == vMessageKind::kError && message.find(mif) != std::string::npos);
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(vScratchDirectory::read(mif), text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(frameDocweaveCommandTest, MissingOrInvalidTemplateEndsWith255) {
  vScratchDirectory dir;
  const std::string bad = dir.write("bad.kdt", "not a template\n");
  const std::string mif = dir.write("a.mif", "<MIFFile 5.00>\n");
  for (const std::string& path : {dir / "none.kdt", bad}) {
    const RunResult result = run({"convert", "--template", path, mif});
    EXPECT_EQ(result.status, frameExitBadTemplate);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0],
              std::make_pair(vMessageKind::kError, "Nonexistent or invalid default style set\n" +
                                                       path + " specified.  Exiting."));
  }
}

TEST(frameDocweaveCommandTest, DefaultTemplateIsLookedUpBelowFMHome) {
  vScratchDirectory profile;
  vScopedEnvironment dir("KORVANE_PROFILE_DIR", profile.path());
  profile.write("win.ini", "[FrameMaker5]\nFMHome=" + profile.path() + "\n");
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
  EXPECT_EQ(vScratchDirectory::read(mif).substr(0, 14), "<MIFFile 5.00>");
}

// Cut anywhere inside a statement (one the reader skips included), a document converts to nothing:
// the run fails with the text naming the file and leaves no page. Cut between two statements, it is
// a complete document and converts.
TEST(frameDocweaveCommandTest, ADocumentCutInsideAStatementWritesNoPage) {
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
  vScratchDirectory templates;
  const std::string templateFile = templates.write("t.kdt", kdtTemplateText(kdtFileSet()));
  for (const auto& cut : cuts) {
    vScratchDirectory dir;
    const std::size_t at = document.find(cut.after);
    ASSERT_NE(at, std::string::npos) << cut.after;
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
      EXPECT_EQ(result.messages.back(),
                std::make_pair(vMessageKind::kInfo, std::string("HTML conversion complete.")))
          << cut.what;
      EXPECT_EQ(files, (std::vector<std::string>{"cut.mif", "cut.new"})) << cut.what;
    } else {
      EXPECT_EQ(result.status, frameExitFailed) << cut.what;
      EXPECT_EQ(result.messages.back(),
                std::make_pair(vMessageKind::kError,
                               "The MIF file `" + mif +
                                   "'\nends inside a statement: it is truncated or damaged.\n"))
          << cut.what;
      EXPECT_EQ(files, std::vector<std::string>{"cut.mif"}) << cut.what;
    }
  }
}

// --convert-images reaches the conversion: with a template that asks for web images, an EPS
// graphic without an image beside it becomes a PNG file in the output folder, and only then.
TEST(frameDocweaveCommandTest, ConvertImagesConvertsGraphics) {
  int found = 0;
  if (vFileSystem::run({"sh", "-c", "command -v gs >/dev/null"}, 5000, &found) !=
          vRunOutcome::kEnded ||
      found != 0)
    GTEST_SKIP() << "gs (Debian package ghostscript) is not installed";
  vScratchDirectory dir;
  kdtFileSet fileSet;
  fileSet.options()->put(kdtTok::WebImages, std::make_shared<vInt>(1));
  const std::string templateFile = dir.write("t.kdt", kdtTemplateText(fileSet));
  dir.write("fig.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 4\n0 0 4 4 rectfill\n");
  const std::string mif =
      dir.write("d.mif",
                "<MIFFile 5.00>\n<AFrames <Frame <ID 1> <Unique 9> <ImportObject "
                "<ImportObFileDI `<c\\>fig.eps'>>>>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
                "<TextFlow <Para <ParaLine <TextRectID 7> <AFrame 1>>>>\n");
  RunResult result = run({"convert", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitConverted);
  EXPECT_FALSE(std::filesystem::exists(dir / "fig.png"));
  result = run({"convert", "--convert-images", "--template", templateFile, mif});
  EXPECT_EQ(result.status, frameExitConverted);
  EXPECT_EQ(vScratchDirectory::read(dir / "fig.png").substr(1, 3), "PNG");
}

}  // namespace
