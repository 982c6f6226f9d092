// The facet decoder, token by token as the scanner cuts a facet's lines, and the facets as the
// parser hands them to a pass.
#include "mif/frameMifFacet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mif/frameMif.h"
#include "mif/frameMifSilentPass.h"

namespace {

using Token = frameMifFacetDecoder::Token;

std::string Decode(const std::vector<std::pair<Token, std::string>>& tokens) {
  frameMifFacetDecoder decoder;
  std::string out;
  for (const auto& [kind, text] : tokens) decoder.Add(kind, text, &out);
  return out;
}

TEST(frameMifFacetDecoder, TokensToBytes) {
  const Token D = Token::kData, X = Token::kHexSwitch, B = Token::kBackslashes;
  const struct {
    const char* what;
    std::vector<std::pair<Token, std::string>> tokens;
    std::string bytes;
  } cases[] = {
      {"version mark, text, hex",
       {{D, "%v"}, {D, "GIF89a"}, {X, "\\x"}, {D, "0A0b"}, {X, "\\x"}},
       std::string("GIF89a\x0a\x0b")},
      {"a hex pair cut between two runs", {{X, "\\x"}, {D, "89504"}, {D, "E47"}}, "\x89PNG"},
      {"escapes for line ends and a backslash",
       {{D, "a"}, {D, "\\"}, {D, "r"}, {D, "\\"}, {D, "nb"}, {B, "\\\\"}, {D, "c"}},
       "a\r\nb\\c"},
      {"a switch drops half a pair",
       {{X, "\\x"}, {D, "A"}, {X, "\\x"}, {X, "\\x"}, {D, "42"}},
       "B"},
      {"%v later is data", {{D, "x"}, {D, "%v"}}, "x%v"},
      {"non-digits in hex are skipped", {{X, "\\x"}, {D, "4 1zz4"}, {D, "2"}}, "AB"},
      {"zero bytes survive", {{X, "\\x"}, {D, "00FF00"}}, std::string("\0\xff\0", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.tokens), c.bytes) << c.what;
}

TEST(frameMifFacetDecoder, NameOfToken) {
  EXPECT_EQ(frameMifFacetName("=GIF\n"), "GIF");
  EXPECT_EQ(frameMifFacetName("=FrameImage "), "FrameImage");
  EXPECT_EQ(frameMifFacetName("=EPSI"), "EPSI");
  EXPECT_EQ(frameMifFacetName("="), "");
}

// Records the facets a parse hands over.
struct FacetPass : frameMifSilentPass {
  struct Facet {
    std::string name;
    int frame;
    std::string bytes;
    bool ended = false;
  };
  std::vector<Facet> facets;
  std::vector<int> objectEnds;
  void ImportObject_Facet(const vString& name, const vInt* frameId, const vInt*) override {
    facets.push_back({name.str(), frameId ? frameId->value() : -1, {}});
  }
  void ImportObject_FacetData(std::string_view bytes) override {
    ASSERT_FALSE(facets.empty());
    ASSERT_FALSE(facets.back().ended);
    facets.back().bytes += bytes;
  }
  void ImportObject_FacetEnd() override { facets.back().ended = true; }
  void ImportObject_End(const vInt* frameId, const vInt*) override {
    objectEnds.push_back(frameId ? frameId->value() : -1);
  }
};

TEST(frameMifFacetParse, FacetsOfOneImportObjectInOrder) {
  // Two facets in one ImportObject (the second one's name line ends the first), CR LF line
  // ends, and a frame whose ImportObject holds no facet at all.
  FacetPass pass;
  frameMif parser;
  parser.ScanMIFText(pass,
                     "<MIFFile 7.00>\n<AFrames <Frame <ID 3> <ImportObject\r\n"
                     "=EPSI\r\n&%v\r\n&%!PS\\r\r\n&\\n\r\n=TIFF\r\n&%v\r\n&II*\\x002A\\x\r\n"
                     "=EndInset\r\n>> <Frame <ID 4> <ImportObject <ImportObFileDI `a.png'>>>>\n");
  ASSERT_EQ(pass.facets.size(), 2u);
  EXPECT_EQ(pass.facets[0].name, "EPSI");
  EXPECT_EQ(pass.facets[0].frame, 3);
  EXPECT_EQ(pass.facets[0].bytes, "%!PS\r\n");
  EXPECT_TRUE(pass.facets[0].ended);
  EXPECT_EQ(pass.facets[1].name, "TIFF");
  EXPECT_EQ(pass.facets[1].bytes, std::string("II*\0\x2a", 5));
  EXPECT_TRUE(pass.facets[1].ended);
  EXPECT_EQ(pass.objectEnds, (std::vector<int>{3, 4}));
}

TEST(frameMifFacetParse, TruncatedFacetStillEnds) {
  // The input ends inside the facet's data: the facet is ended, and nothing more is reported.
  FacetPass pass;
  frameMif parser;
  parser.ScanMIFText(pass,
                     "<MIFFile 7.00>\n<AFrames <Frame <ID 3> <ImportObject\n=GIF\n&%v\n&GIF8");
  ASSERT_EQ(pass.facets.size(), 1u);
  EXPECT_EQ(pass.facets[0].bytes, "GIF8");
  EXPECT_TRUE(pass.facets[0].ended);
  EXPECT_TRUE(parser.EndedInsideStatement());
}

}  // namespace
