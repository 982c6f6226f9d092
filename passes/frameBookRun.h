// A book run: every component of a book has its own entry in the template's file list, all are
// scanned before any is converted, and links between them resolve through the split table, which
// keeps the keys of every component. A link names a chapter by the path the author's machine
// had; within the run it is matched by the chapter's base name (frameComponentKey).
#ifndef DOCWEAVE_PASSES_FRAMEBOOKRUN_H_
#define DOCWEAVE_PASSES_FRAMEBOOKRUN_H_

#include <string>
#include <string_view>

// Template runtime records of a book run: present (a vInt 1) while a book converts; and the
// documents outside the run that links point at (vString output name -> vInt count of links).
inline constexpr const char* frameBookRunKey = "FileSet BookRun";
inline constexpr const char* frameLinksOutsideKey = "FileSet LinksOutside";

// The base name a component or a link target is known by across the book: the last part of the
// path (after "\", "/" or ":"), without a .fm, .doc, .book or .mif ending, in lower case:
// "clauses" for "<v\>O:<c\>Bills<c\>Clauses.fm", for "O:\Bills\Clauses.fm" and for "clauses.MIF".
std::string frameComponentKey(std::string_view path);

#endif  // DOCWEAVE_PASSES_FRAMEBOOKRUN_H_
