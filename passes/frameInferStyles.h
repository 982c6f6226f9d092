// frameInferStyles: the style that a paragraph or character format suggests, for a format that
// the mapping does not name (template options InferMappings and InferCharacters). A paragraph
// format is judged by its name and by what its catalog entry says it looks like, measured
// against the body text; a character format by its catalog properties.
#ifndef DOCWEAVE_PASSES_FRAMEINFERSTYLES_H_
#define DOCWEAVE_PASSES_FRAMEINFERSTYLES_H_

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mif/frameMifFormat.h"

// One of "Title", "Heading2" .. "Heading4", "Caption", "Bulleted", "Numbered", "Code", "Note",
// "Caution", "Warning"; empty when the name suggests none. Headings nest by the words of the
// name: chapter and part above section, clause and cross-heading, above sub-headings; a digit
// after "Head" or "Heading" gives the level itself.
std::string_view frameInferParagraphStyle(std::string_view tag);

// What inference chose for one format, and why (a short readable list of reasons).
struct frameInference {
  std::string style;
  std::string reason;
  bool operator==(const frameInference&) const = default;
};
// Format tag -> inference; formats that suggest nothing are absent.
using frameInferences = std::map<std::string, frameInference, std::less<>>;

// The styles of the paragraph formats of a document: `catalog` its PgfCatalog, `counts` the
// number of body paragraphs of each format (empty when unknown: every catalog format then counts
// once), `mapped` the style the template maps a format to itself, empty when it does not (mapped
// formats are left alone, and the heading levels they take count in the ranking). Formats used
// in the text but absent from the catalog are judged by their names. The body text size is the
// size most paragraphs use. Headings come from the name (Title, Heading, Chapter, Part, ...Title)
// or from the format: bold or larger than the body text, with space above, centred or numbered
// like a chapter or section; they are ranked from Heading2 on (Heading1 starts a page) so that
// the levels the document uses (mapped headings below Heading1 included) nest without a gap,
// names first, then sizes. Lists come from the
// numbering (a bullet: Bulleted; a counter shown as 1. or 1): Numbered; another counter on an
// indented format: Indented, which keeps the number as written), code from a monospaced font.
// `words`, when given, holds the words of the body paragraphs of each format: a format whose
// paragraphs run longer than a heading's (more than frameHeadingWords on average) is no heading
// by its looks, however it is set.
inline constexpr int frameHeadingWords = 20;
frameInferences frameInferParagraphStyles(
    const std::vector<frameMifFormat>& catalog,
    const std::map<std::string, int, std::less<>>& counts,
    const std::function<std::string(std::string_view)>& mapped,
    const std::map<std::string, int, std::less<>>* words = nullptr);

// The style a character format of the FontCatalog suggests: "Superscript", "Subscript", "Code"
// (monospaced), "Bold", "Italic" or "Underline"; empty style when it suggests none.
frameInference frameInferCharacterStyle(const frameMifFormat& format);

// The level of a heading style of the names inference chooses: 1 for Title, N for HeadingN, 0
// for any other style.
int frameHeadingLevel(std::string_view style);

// The body paragraphs of a document in order, as runs of one format in one output file: each
// run holds the file number and the format's index in `tags`.
struct frameBodySequence {
  std::vector<std::string> tags;
  std::vector<std::pair<int, int>> runs;
};

// Raises inferred headings so that none on a page lies more than one level below the heading
// before it; `styleOf` gives the style every other (mapped) format resolves to. A format raised
// once is raised everywhere, so that its headings look alike; the reasons say so.
void frameNestInferredHeadings(frameInferences& inferred, const frameBodySequence& sequence,
                               const std::function<std::string(std::string_view)>& styleOf);

#endif  // DOCWEAVE_PASSES_FRAMEINFERSTYLES_H_
