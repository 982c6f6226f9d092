// What the host stand-in knows of MIF text: the statement tree of a document (enough to find
// conditions, conditional text and paragraphs), the document saved as MIF without the text of
// hidden conditions, and the visible text of its paragraphs for printing and text-only saves.
#ifndef DOCWEAVE_HOST_HOSTMIF_H_
#define DOCWEAVE_HOST_HOSTMIF_H_

#include <string>
#include <string_view>
#include <vector>

// True when `text` starts (after blanks) with the "<MIFFile" statement.
bool hostIsMif(std::string_view text);

// The MIF text with the text of every condition whose state is CHidden taken out: the text
// statements of a paragraph line (strings, characters, markers, anchors, variables,
// cross-references) while such a condition is in effect, and table rows that carry only hidden
// conditions. Text with several conditions stays when one of them is shown; a document that
// shows all conditions keeps everything. All other bytes stay as they were.
std::string hostMifWithoutHidden(std::string_view text);

// The text of each paragraph, in file order, as one line each.
std::vector<std::string> hostParagraphTexts(std::string_view text);

// A small PostScript file of `lines` (one page per 60 lines) that ends with "%%EOF".
std::string hostPostScript(const std::string& title, const std::vector<std::string>& lines);

#endif  // DOCWEAVE_HOST_HOSTMIF_H_
