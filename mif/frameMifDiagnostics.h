// Words for the parser's warnings: the name of a statement by its code, and what a token is, as a
// user reading the MIF file would call it ("<Char", "the number 400", "the end of the file").
#ifndef DOCWEAVE_MIF_FRAMEMIFDIAGNOSTICS_H_
#define DOCWEAVE_MIF_FRAMEMIFDIAGNOSTICS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "mif/frameMifRules.h"

// One thing the parser noticed and worked round: the line of the MIF file and what it found.
struct frameMifWarning {
  std::uint32_t line = 0;
  std::string text;
};

// The statement name for a keyword code of `rules` ("Para"), empty when no keyword has it.
std::string_view frameMifStatementName(const frameMifRuleSet& rules, int code);

// A token as found in the text: "<Para", "the number 400", "a string", "\">\"", "the end of the
// file"; `text` is the token's text, `atEnd` whether the input has ended.
std::string frameMifDescribeToken(const frameMifRuleSet& rules, int code, std::string_view text,
                                  bool atEnd);

#endif  // DOCWEAVE_MIF_FRAMEMIFDIAGNOSTICS_H_
