// A book run: every component of a book has its own entry in the template's file list, all are
// scanned before any is converted, and links between them resolve through the split table, which
// keeps the keys of every component. A link names a chapter by the path the author's machine
// had; within the run it is matched by the chapter's base name (frameComponentKey).
#ifndef DOCWEAVE_PASSES_FRAMEBOOKRUN_H_
#define DOCWEAVE_PASSES_FRAMEBOOKRUN_H_

#include <string>
#include <string_view>

class vHash;

// Template runtime records of a book run: present (a vInt 1) while a book converts; and the
// documents outside the run that links point at (vString output name -> vInt count of links).
inline constexpr const char* frameBookRunKey = "FileSet BookRun";
inline constexpr const char* frameLinksOutsideKey = "FileSet LinksOutside";

// The documents that earlier files of the run converted (each file given to `docweave convert`
// is its own run of documents), with the names of their first pages: a link to one of them from
// a later file lands on its page. A vHash in the template's runtime records.
inline constexpr const char* frameEarlierPagesKey = "FileSet EarlierPages";

// Notes the first page of `document` (its ordinary and short name), or with empty names forgets
// the document (it converts again).
void frameNoteEarlierPage(vHash& runtime, std::string_view document, std::string_view regular,
                          std::string_view dos);
// The first page of a document that an earlier file of the run converted (its ordinary name, or
// its short one when `dos`), or empty. A document of the same folder and base name
// (frameComponentKey) is that document; with `anyFolder` (the pages of the run share one folder)
// so is the only one of that base name, wherever it lies: links name documents by paths of the
// author's machine.
std::string frameEarlierPage(const vHash& runtime, std::string_view document, bool dos,
                             bool anyFolder);

// The base name a component or a link target is known by across the book: the last part of the
// path (after "\", "/" or ":"), without a .fm, .doc, .book or .mif ending, in lower case:
// "clauses" for "<v\>O:<c\>Bills<c\>Clauses.fm", for "O:\Bills\Clauses.fm" and for "clauses.MIF".
std::string frameComponentKey(std::string_view path);

#endif  // DOCWEAVE_PASSES_FRAMEBOOKRUN_H_
