// frameWebXRef: the text of a cross-reference on a web page, which has no print pages. Its format
// (XRefDef) is written with the page phrases ("on page <$pagenum>", "page <$chapnum>-<$pagenum>")
// left out, taking the building blocks from the text the document printed or from the target's
// text (XRefSrcText).
#ifndef DOCWEAVE_PASSES_FRAMEWEBXREF_H_
#define DOCWEAVE_PASSES_FRAMEWEBXREF_H_

#include <optional>
#include <string>
#include <string_view>

// The targets of cross-references as the document holds them now: the scan keeps, under this key
// in the file entry's run-time dictionary, a dictionary from each Cross-Ref marker's text (which
// a reference repeats as its target text) to "UNIQUE: TAG: TEXT" of the paragraph that holds the
// marker. A reference's own copy may be cut short or out of date, and a bare marker key
// ("3991:xref:marker") names no paragraph at all.
inline constexpr const char* frameXRefMarkerTargetsKey = "File XRefMarkerTargets";

struct frameWebXRef {
  std::string before;  // the text, in the document's own characters
  std::string quoted;  // the target's text that stands for a page phrase, set in quotes; or empty
  std::string after;   // the text after the quoted one
};

// The web text of a cross-reference of format `definition` whose printed text is `printed` and
// whose target is `source` ("UNIQUE: TAG: TEXT"). Nothing when the format names no print page
// (its own wording stays), or when the text of a building block it needs is not known.
std::optional<frameWebXRef> frameWebXRefText(std::string_view definition, std::string_view printed,
                                             std::string_view source);

#endif  // DOCWEAVE_PASSES_FRAMEWEBXREF_H_
