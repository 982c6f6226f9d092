// The host stand-in without its program: the keystroke sequences the converter types, the
// socket's open and keystroke requests, the plug-ins of maker.ini and the script's refusals.
#include "host/hostFrame.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "channel/channelKeystrokes.h"
#include "channel/channelSocket.h"
#include "host/hostSendKeys.h"
#include "tests/support/vTestScratch.h"

namespace {

namespace fs = std::filesystem;

const std::string kDoc =
    "<MIFFile 5.00>\n"
    "<ConditionCatalog <Condition <CTag `Secret'> <CState CHidden>>>\n"
    "<TextFlow <Para <ParaLine <String `Shown'>\n"
    " <Conditional <InCondition `Secret'>> <String `Concealed'> <Unconditional>>>>\n";

class hostFrameTest : public testing::Test {
 protected:
  hostFrameTest() : host_(home_.path(), out_, err_) {}
  // Types `keys` (written in SendKeys notation) through the socket's request text.
  int Keys(const std::string& keys) { return host_.Execute(channelSendKeysRequest(keys)); }
  std::string Literal(const std::string& path) { return channelSendKeysLiteral(path); }

  vScratchDirectory home_, docs_, runtime_;
  vScopedEnvironment xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
  std::ostringstream out_, err_;
  hostFrame host_;
};

TEST_F(hostFrameTest, UnderstandsTheAutomationsKeystrokeSequences) {
  const std::string doc = docs_.write("chap (1).fm", kDoc);
  const std::string mif = docs_ / "chap (1).mif";
  ASSERT_EQ(Keys("%FO" + Literal(doc) + "{enter}"), 1) << err_.str();
  EXPECT_EQ(host_.ActivePath(), doc);

  // Save As, the path, five tabs to the format list, Interchange, Enter.
  ASSERT_EQ(Keys("%FA" + Literal(mif) + "{tab}{tab}{tab}{tab}{tab}I{enter}"), 1) << err_.str();
  const std::string saved = vScratchDirectory::read(mif);
  EXPECT_NE(saved.find("Shown"), std::string::npos);
  EXPECT_EQ(saved.find("Concealed"), std::string::npos) << saved;
  EXPECT_EQ(host_.ActivePath(), mif);  // Save As renames the document

  // Print to a file named beside the document: "Print Only to File", six tabs back to the name.
  ASSERT_EQ(Keys("%FPP+{tab}+{tab}+{tab}+{tab}+{tab}+{tab}chap.ps{enter}"), 1) << err_.str();
  const std::string ps = vScratchDirectory::read(docs_ / "chap.ps");
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
  EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
  EXPECT_NE(ps.find("(Shown) show"), std::string::npos);

  // Close: a document just saved closes at once; a document converted from MIF asks first,
  // and "N" closes it without saving.
  ASSERT_EQ(Keys("%FC"), 1);
  EXPECT_FALSE(host_.HasDocument());
  const std::string other = docs_.write("other.mif", kDoc);
  ASSERT_EQ(Keys("%FO" + Literal(other) + "{enter}"), 1);
  ASSERT_EQ(Keys("%FC{esc}"), 1);  // the question cancelled: still open
  EXPECT_TRUE(host_.HasDocument());
  ASSERT_EQ(Keys("%FCN"), 1);
  EXPECT_FALSE(host_.HasDocument());
  EXPECT_EQ(vScratchDirectory::read(other), kDoc);

  EXPECT_FALSE(host_.quitting());
  ASSERT_EQ(Keys("%Fx"), 1);
  EXPECT_TRUE(host_.quitting());
}

TEST_F(hostFrameTest, RefusesKeysItCannotCarryOutAndClosesWhatWasOpen) {
  const std::string doc = docs_.write("d.mif", kDoc);
  const struct {
    std::string keys, says;
  } cases[] = {
      {"%FQ", "the File menu has no command \"Q\""},
      {"%E", "no menu on Alt+E"},
      {"%FO" + docs_ / "missing.mif" + "{enter}", "cannot open"},
      {"%FC", "needs an open document"},
      {"%FO" + doc + "{enter}%FP{enter}", "no printer is set up"},
      {"%FA{tab}{tab}{tab}{tab}{tab}Q", "no format starting with \"Q\""},
      {"{nokey}", "no key is called"},
  };
  for (const auto& c : cases) {
    err_.str("");
    EXPECT_EQ(Keys(c.keys), 0) << c.keys;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.keys << ": " << err_.str();
    // Whatever was open has closed: the next sequence starts at the document.
    ASSERT_EQ(Keys("{esc}"), 1);
  }
  EXPECT_EQ(host_.Execute("[Unknown(x)]"), 0);
}

TEST_F(hostFrameTest, KeepsACopyBeforeAMifSaveTakesTextOutOfTheDocumentsOwnFile) {
  const std::string doc = docs_.write("self.mif", kDoc);
  ASSERT_TRUE(host_.OpenDocument(doc));
  ASSERT_TRUE(host_.Save(host_.ActiveDocument(), doc, hostFormat::kMif, false));
  EXPECT_EQ(vScratchDirectory::read(doc + ".bak"), kDoc);
  EXPECT_EQ(vScratchDirectory::read(doc).find("Concealed"), std::string::npos);
  // The document itself still holds its hidden text: saving it as a document writes it back.
  ASSERT_TRUE(host_.Save(host_.ActiveDocument(), doc, hostFormat::kDocument, false));
  EXPECT_EQ(vScratchDirectory::read(doc), kDoc);
}

TEST_F(hostFrameTest, AnswersOpenAndKeystrokeRequestsOnItsSocket) {
  ASSERT_TRUE(host_.OpenSocket()) << err_.str();
  const std::string doc = docs_.write("info.doc", kDoc);
  std::thread serving([this] { host_.RunLine("wait 3"); });
  std::string error;
  EXPECT_TRUE(
      channelExecute(channelHostSocket, "frame", "system", "[FileOpen(" + doc + ")]", 2000, &error))
      << error;
  EXPECT_FALSE(channelExecute(channelHostSocket, "frame", "system",
                              "[FileOpen(" + docs_ / "none.doc" + ")]", 2000, &error));
  EXPECT_EQ(error, "the listener refused the command");
  EXPECT_FALSE(channelExecute(channelHostSocket, "korvane", "other", "[FileOpen(x)]", 300,
                              &error));  // another conversation gets no answer
  // A second host finds this one answering.
  std::ostringstream out2, err2;
  hostFrame second(home_.path(), out2, err2);
  EXPECT_FALSE(second.OpenSocket());
  EXPECT_TRUE(channelExecute(channelHostSocket, "frame", "system", "[SendKeys(%Fx)]", 2000, &error))
      << error;
  serving.join();  // the exit typed in ends the wait
  EXPECT_TRUE(host_.quitting());
  EXPECT_NE(out_.str().find("open: " + doc + "\n"), std::string::npos) << out_.str();
}

TEST_F(hostFrameTest, LoadsTheRegisteredPluginsAndSkipsTheOnesItCannot) {
  Dl_info libm{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &libm), 0);
  home_.write("not-a-library.so", "text");
  home_.write("maker.ini",
              "[APIClients]\n"
              "Missing=Standard,gone,fminit/none.so\n"
              "Text=Standard,not a library,not-a-library.so\n"
              "Bare=Standard,no entry points," +
                  std::string(libm.dli_fname) +
                  "\n"
                  "Filter=Filter,a filter,fminit/docweave.so\n"
                  "Short=Standard\n"
                  "Docweave=Standard,the plug-in," DOCWEAVE_BINARY_DIR
                  "/fmhome/fminit/docweave.so\n");
  host_.LoadClients();
  const std::string err = err_.str();
  for (const char* says : {"Missing: cannot load", "Text: cannot load", "Bare: " /* path */,
                           "lacks the entry points ApiClientVersionValidate",
                           "Filter: a client of type \"Filter\"", "Short: the entry is not"}) {
    EXPECT_NE(err.find(says), std::string::npos) << says << "\n" << err;
  }
  EXPECT_EQ(err.find("Docweave"), std::string::npos) << err;
  EXPECT_EQ(out_.str(),
            "menu: Separator1 -\n"
            "menu: HTMLMappings HTML Mappings...\n"
            "menu: HTMLConvert HTML Convert\n"
            "menu: HTMLInfo HTML Info...\n");
  EXPECT_TRUE(host_.RunLine("menu HTMLInfo"));
  EXPECT_EQ(out_.str().substr(out_.str().rfind("alert: ")),
            "alert: This command requires an open document.\n");
}

TEST_F(hostFrameTest, ScriptLinesThatCannotRunSayWhy) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"frobnicate", "no such command \"frobnicate\""},
      {"open", "open needs a path"},
      {"close", "no document is open"},
      {"menu HTMLConvert", "no command \"HTMLConvert\""},
      {"wait soon", "wait needs a number of seconds"},
      {"save-answer", "save-answer needs a path or cancel"},
      {"keys %FZ", "the keys were not all taken"},
  };
  for (const auto& c : cases) {
    err_.str("");
    EXPECT_FALSE(host_.RunLine(c.line)) << c.line;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.line << ": " << err_.str();
  }
  for (const char* fine : {"", "   # a comment", "new", "wait 0.01", "close", "quit"}) {
    EXPECT_TRUE(host_.RunLine(fine)) << fine << ": " << err_.str();
  }
  EXPECT_TRUE(host_.quitting());
}

}  // namespace
