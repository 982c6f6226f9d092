// The token pipe against the scanner read directly: the same tokens, texts, lines and state after
// every token, messages written where the token they came with is taken, and a reader that stops
// early leaving the scanner clean for the next file.
#include "mif/frameMifTokenPipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mif/frameMifscan.h"

namespace {

using ::testing::HasSubstr;

// Everything a reader can see after each token, one line per token, and the message stream's
// text written so far at that token.
template <typename Source>
std::string Trace(Source& source, const std::ostringstream& messages) {
  std::string out;
  std::size_t strays = 0, written = 0;
  for (int guard = 0; guard < 2000000; ++guard) {
    const int code = source.GetToken();
    out += std::to_string(code) + " " + std::to_string(source.TokenLine()) + " [" +
           std::string(source.TokenText()) + "]";
    for (; strays < source.StrayLines().size(); ++strays) {
      out += " stray " + std::to_string(source.StrayLines()[strays]);
    }
    if (source.NulLine() != 0) out += " nul " + std::to_string(source.NulLine());
    if (const int reopened = source.TakeReopened()) out += " reopened " + std::to_string(reopened);
    const std::string said = messages.str();
    if (said.size() > written) {
      out += " said " + said.substr(written);
      written = said.size();
    }
    out += "\n";
    if (code == 0 && source.AtEnd()) {
      out += source.EndedInsideStatement() ? "ended open\n" : "ended\n";
      // Reading past the end keeps giving the end.
      if (source.GetToken() != 0 || !source.AtEnd() || !source.TokenText().empty()) out += "!";
      break;
    }
  }
  return out;
}

std::string Direct(const std::string& text) {
  frameMifScanner& s = frameMifscan();
  std::ostringstream messages;
  s.SetMessageStream(&messages);
  s.BeginText(text);
  s.BeginScanner();
  std::string out = Trace(s, messages);
  s.SetMessageStream(nullptr);
  return out;
}

std::string Piped(const std::string& text, bool threaded = true) {
  frameMifScanner& s = frameMifscan();
  std::ostringstream messages;
  s.SetMessageStream(&messages);
  s.BeginText(text);
  s.BeginScanner();
  std::string out;
  {
    frameMifTokenPipe pipe(s, threaded);
    out = Trace(pipe, messages);
  }
  s.SetMessageStream(nullptr);
  return out;
}

const std::string kHead = "<MIFFile 7.00>\n";

std::string ManyParagraphs(int count) {
  std::string text = kHead;
  for (int i = 0; i < count; ++i) {
    text += "<TextFlow <Para <Unique " + std::to_string(i) +
            ">\n <PgfTag `Body'>\n <Pgf <PgfSize " +
            "12> <PgfAlignment Sideways>>\n <ParaLine <String `text " + std::to_string(i) +
            "'> <Char Tab>>>\n";
    if (i % 1000 == 7) text += "> # a close too many\n";
  }
  return text;
}

TEST(frameMifTokenPipe, ReadersSeeWhatTheScannerGives) {
  const std::string longString =
      kHead + "<TextFlow <Para <ParaLine <String `" + std::string(200 * 1024, 'x') + "'>>>>\n";
  const std::vector<std::string> inputs = {
      "",
      kHead,
      kHead + "<TextFlow <Para <PgfTag `Body'> <ParaLine <String `a>b'> <Char HardSpace>>>>\n",
      // an unknown value word and a value statement without one (both come with a message)
      kHead + "<TextFlow <Para <ParaLine <Char Sideways> <Char >>>>\n",
      // a ">" too many at file level, and one that closes a statement early
      kHead + "> <TextFlow <Para <ParaLine <String `a'>>>>\n",
      kHead + "<TextFlow <Para <ParaLine <String `a'>>>> <Para <ParaLine <String `b'>>>\n>\n",
      // a zero byte, and input cut short inside a statement
      kHead + "<TextFlow <Para" + std::string(1, '\0') + ">>\n",
      kHead + "<TextFlow <Para <ParaLine <String `cut",
      // thousands of tokens over many chunks, and one token longer than a chunk's text
      ManyParagraphs(5000),
      longString,
  };
  for (const std::string& input : inputs) {
    const std::string direct = Direct(input);
    ASSERT_EQ(Piped(input), direct) << input.substr(0, 200);
    ASSERT_EQ(Piped(input, false), direct) << input.substr(0, 200);
    EXPECT_EQ(frameMifscan().FileDepth(), 0);
  }
  // The cases do say something: messages, strays, a zero byte, a reopened statement, both ends.
  EXPECT_THAT(Direct(inputs[3]), HasSubstr("said ************ Found an unknown MIF keyword"));
  EXPECT_THAT(Direct(inputs[4]), HasSubstr(" stray 2"));
  EXPECT_THAT(Direct(inputs[5]), HasSubstr(" reopened "));
  EXPECT_THAT(Direct(inputs[6]), HasSubstr(" nul 2"));
  EXPECT_THAT(Direct(inputs[7]), HasSubstr("ended open"));
}

TEST(frameMifTokenPipe, ReaderThatStopsEarlyDropsWhatWasReadAhead) {
  // Every paragraph holds an unknown value word, so the scanner has messages ready far ahead.
  std::string text = kHead;
  for (int i = 0; i < 20000; ++i) text += "<TextFlow <Para <ParaLine <Char Sideways>>>>\n";
  for (bool threaded : {true, false}) {
    frameMifScanner& s = frameMifscan();
    std::ostringstream messages;
    s.SetMessageStream(&messages);
    s.BeginText(text);
    s.BeginScanner();
    {
      frameMifTokenPipe pipe(s, threaded);
      for (int i = 0; i < 9; ++i) pipe.GetToken();  // up to the first unknown word
      const std::size_t taken = messages.str().size();
      EXPECT_GT(taken, 0u);
      pipe.Stop();
      EXPECT_EQ(messages.str().size(), taken);
      EXPECT_FALSE(pipe.AtEnd());
      EXPECT_EQ(pipe.GetToken(), 0);  // nothing more comes once stopped
    }
    s.CloseFile();
    s.SetMessageStream(nullptr);
    // The scanner reads the next input as if nothing had happened.
    EXPECT_EQ(Piped(kHead + "<TextFlow>\n", threaded), Direct(kHead + "<TextFlow>\n"));
  }
}

}  // namespace
