// frameInferStyles: the style that a paragraph format's name suggests, for a format that the
// mapping does not name (template option InferMappings).
#ifndef DOCWEAVE_PASSES_FRAMEINFERSTYLES_H_
#define DOCWEAVE_PASSES_FRAMEINFERSTYLES_H_

#include <string_view>

// One of "Title", "Heading2" .. "Heading4", "Caption", "Bulleted", "Numbered", "Code", "Note",
// "Caution", "Warning"; empty when the name suggests none. Headings nest by the words of the
// name: chapter and part above section, clause and cross-heading, above sub-headings; a digit
// after "Head" or "Heading" gives the level itself.
std::string_view frameInferParagraphStyle(std::string_view tag);

#endif  // DOCWEAVE_PASSES_FRAMEINFERSTYLES_H_
