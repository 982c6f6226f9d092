// A MIF book: the list of its components and where their MIF files are. A component names its
// document by a device-independent path from the author's machine; the file converted is found by
// frameFindComponent's rule (docs/books.md).
#ifndef DOCWEAVE_APP_FRAMEBOOK_H_
#define DOCWEAVE_APP_FRAMEBOOK_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vFile.h"

struct frameBookComponent {
  std::string fileName;    // the FileName as the book holds it (device-independent form)
  bool generated = false;  // a DeriveType: a contents or index list the host generates
};

// Reads the components of the book, in book order. False with a message in `error` when the file
// cannot be read as a book.
bool frameReadBook(const vFile& book, std::vector<frameBookComponent>* components,
                   std::string* error);

// The MIF file of a component (a document, or a book saved as MIF): the path as written (resolved
// against the book's folder) when it is a MIF file; else its file name beside the book; for a name
// ending in .fm, .doc or .book the same base name with .mif. Names are compared without regard to
// case when no file has the exact name (names written on Windows). Empty when nothing fits.
std::optional<vFile> frameFindComponent(const vFile& book, std::string_view fileName);

#endif  // DOCWEAVE_APP_FRAMEBOOK_H_
