// frameMifFacet: the bytes of an imported object's facet. A facet ("=GIF", "=FrameImage", ...)
// carries a file's bytes in "&" lines, which the scanner hands over as data tokens without the
// "&" and the line ends: plain characters stand for themselves, "\x" switches between them and
// pairs of hexadecimal digits, "\\" is a backslash, "\r" and "\n" are a carriage return and a
// line feed, and a first line "%v" is the facet's version mark, no data.
#ifndef DOCWEAVE_MIF_FRAMEMIFFACET_H_
#define DOCWEAVE_MIF_FRAMEMIFFACET_H_

#include <string>
#include <string_view>

class frameMifFacetDecoder {
 public:
  // The kinds of data token (the scanner's codes 82, 83 and 84).
  enum class Token { kBackslashes, kHexSwitch, kData };

  // Decodes one token, appending its bytes to `out`. State (hex mode, a pending escape or
  // half a hexadecimal pair) carries over to the next token, since the scanner may cut a run
  // anywhere.
  void Add(Token kind, std::string_view text, std::string* out);

  // Ready for the next facet.
  void Reset() { *this = frameMifFacetDecoder(); }

 private:
  bool hex_ = false;
  bool escape_ = false;  // a lone backslash ended the last token
  bool first_ = true;    // no data token seen yet
  int nibble_ = -1;      // the first digit of a pair, or -1
};

// The facet's name as a scanner token gives it ("=GIF\n" -> "GIF").
std::string_view frameMifFacetName(std::string_view token);

#endif  // DOCWEAVE_MIF_FRAMEMIFFACET_H_
