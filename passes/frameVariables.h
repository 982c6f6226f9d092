// frameVariables: the text a document variable writes on a web page. A variable's definition
// (its VariableDef) is literal text and building blocks in angle brackets: "<$monthname\>" and
// the like stand for a date, a time or the file's name; a name without "$" switches the character
// format and writes nothing. Blocks that depend on the printed page (page numbers, running
// headers, table sheets, chapter numbers) write nothing: a web page has no print page.
#ifndef DOCWEAVE_PASSES_FRAMEVARIABLES_H_
#define DOCWEAVE_PASSES_FRAMEVARIABLES_H_

#include <ctime>

#include "support/vString.h"

// What the building blocks of a definition can refer to.
struct frameVariableContext {
  std::tm now{};       // "Current Date" variables and dates in user variables
  std::tm modified{};  // "Modification Date" variables: when the document was last saved
  std::tm created{};   // "Creation Date" variables
  vString fileName;    // <$filename\>: the document's name
  vString fullName;    // <$fullfilename\>: its full path
};

// The text of variable `name` defined as `definition`. Literal text keeps MIF's escapes, for the
// character map to translate like any other text.
vString frameVariableText(const vString& name, const vString& definition,
                          const frameVariableContext& context);

#endif  // DOCWEAVE_PASSES_FRAMEVARIABLES_H_
