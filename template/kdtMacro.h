// kdtMacro: the macro expander. Every byte of HTML the converter writes comes from a macro text of
// the template; the expander tokenises it (kdtMacroscan), hands each reference and call to a
// callback supplied by the caller, and rebuilds the text with the results. The expander knows no
// names of its own: the callback gives them their meaning.
#ifndef DOCWEAVE_TEMPLATE_KDTMACRO_H_
#define DOCWEAVE_TEMPLATE_KDTMACRO_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "support/vSlist.h"
#include "support/vString.h"

// How a name was written, as the callback receives it.
enum kdtMacroKind : int {
  kdtMacroCall = 1,             // $NAME(arguments);   the output replaces the call
  kdtMacroReference = 2,        // $NAME;              the output replaces the reference
  kdtMacroSilentReference = 3,  // @NAME;              the output is discarded
  kdtMacroSilentCall = 4,       // @NAME(arguments);   the output is discarded
};

// The callback gives a name its meaning. It is called once per reference or completed call, in
// text order (the arguments of a call are expanded before the call itself).
// - `name`: the NAME as written, without "$"/"@" and the delimiter; compare it exactly.
// - `arguments`: a vSlist of vString, trimmed of leading and trailing spaces, tabs, line feeds and
//   carriage returns; empty for kinds 2 and 3. "$A();" passes one empty argument, "$A(,);" two.
// - `output`: the result; the callback replaces its content (it arrives empty) and leaves it
//   empty for a name it gives no meaning.
// All three are valid only during the call. The callback must not start another expansion.
using kdtMacroCallback = void (*)(int kind, const vString& name, const vSlist& arguments,
                                  vString& output, void* userData);

// Argument `index` of a call's argument list as text; empty when there is no such argument.
std::string_view kdtMacroArgument(const vSlist& arguments, std::size_t index);

// One expansion of one text object.
class kdtMacro {
 public:
  // `text` is the text object: the macro text now, the expansion after Expand. It must outlive
  // the expander.
  explicit kdtMacro(vString& text) : text_(text) {}
  kdtMacro(const kdtMacro&) = delete;
  kdtMacro& operator=(const kdtMacro&) = delete;

  // Replaces the text object by its expansion. A null callback makes every reference produce
  // nothing. Only one expansion may run in the process at a time: starting one during another
  // is the assertion failure "scanInProgress==FALSE". On bad input the first error is reported
  // (ErrorText, and the trace log under "kdtMacro"). A character without a rule (a byte of 128
  // or more, a "$" or "@" without a name and delimiter, a filter's "[" without its quote) ends
  // the expansion: the text holds what was expanded before it, and a call or filter it cuts off
  // gives nothing. A token out of place (such as "];" in an argument list) is skipped. Time is
  // linear in the text length plus the callback's own work and the filters' matching.
  void Expand(kdtMacroCallback callback, void* userData);

  // From now on each reference "$NAME;" to `name` outside any call and without a filter is left
  // out of the expansion and not handed to the callback; Holes() says where each stood. The
  // caller puts the text there itself (a page's body, too large to copy into its page).
  void LeaveOut(std::string_view name) { leftOut_ = name; }
  // The offsets in the expansion, in text order, of the references left out.
  const std::vector<std::size_t>& Holes() const { return holes_; }

  // "Invalid macro at line: N, column: M" for the first error of the last expansion, or empty.
  const vString& ErrorText() const { return error_; }
  bool HasError() const { return failed_; }

 private:
  vString& text_;
  vString error_;
  bool failed_ = false;
  std::string_view leftOut_;
  std::vector<std::size_t> holes_;
};

// A macro text of literal text, references ("$NAME;", "@NAME;") and calls whose arguments are
// plain text ("$LINKFILE(html, relative);"), tokenised once and then expanded as often as
// needed: the paragraph, character and link macros of a template are of this kind and are
// expanded once per paragraph, run or link. Any other text (a reference or call inside a call,
// a filter, an error) is declined and goes through kdtMacro.
class kdtMacroPlan {
 public:
  // The plan of `text`, or nothing when the text holds more than text, references and calls
  // whose arguments are plain text.
  static std::optional<kdtMacroPlan> Compile(std::string_view text);

  // `text` becomes the expansion kdtMacro gives the text compiled, with the same callbacks in
  // the same order. The same one-expansion-at-a-time rule holds.
  void Expand(kdtMacroCallback callback, void* userData, vString& text) const;

 private:
  struct Piece {
    int kind = 0;       // 0: literal text; else one of the callback kinds
    vString text;       // the text, or the name referred to or called
    vSlist arguments;   // a call's arguments
  };
  std::vector<Piece> pieces_;
  std::size_t literalSize_ = 0;
};

#endif  // DOCWEAVE_TEMPLATE_KDTMACRO_H_
