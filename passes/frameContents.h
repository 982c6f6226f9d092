// The contents page and the index page of a run: a book, or one document that splits into
// several pages. The scan counts each document's headings (paragraphs whose style has a
// HeadingLevel) and index entries (markers of type "Index"); before the first page is written the
// run decides which of the two pages it makes and names them, so that every page's navigation can
// link to them; the convert pass hands each heading and index marker over with its page and
// anchor; once every document is converted both pages are written through the macros of the
// NewFiles style's ContentsPage and IndexPage records, and replace the older ones together.
#ifndef DOCWEAVE_PASSES_FRAMECONTENTS_H_
#define DOCWEAVE_PASSES_FRAMECONTENTS_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "passes/frameIndexList.h"
#include "passes/framevIntAndvString.h"
#include "support/vCollectable.h"
#include "support/vFile.h"
#include "template/kdtExternNames.h"

class kdtFile;
class kdtFileSet;
class kdtStyle_Data;

// Template runtime record of the run (a frameContents) and, in each file entry's runtime, the
// scan's counts of headings and index entries (vInt).
inline constexpr const char* frameContentsKey = "FileSet Contents";
inline constexpr const char* frameHeadingCountKey = "File Headings";
inline constexpr const char* frameIndexCountKey = "File IndexEntries";

inline constexpr vClassID frameContentsID = 1796;

// The markers whose text holds index entries.
inline constexpr const char* frameIndexMarkerType = "Index";

// The record of the NewFiles style that writes the contents page (`field` ContentsPage) or the
// index page (IndexPage) for file entry `file`, or null when the template has none.
const kdtStyle_Data* frameContentsStyle(const kdtFile& file, int field);

// A marker's MIF string (escapes as MIF writes them: \>, \\, \q, \Q, \t, \xNN) as the text the
// author typed, with each \xNN kept as the bytes "\x01" and NN so that it survives the index
// syntax; frameMifFromIndexText turns a piece of it back into MIF string form.
std::string frameIndexTextFromMif(std::string_view mif);
std::string frameMifFromIndexText(std::string_view text);

struct frameContentsHeading {
  int level = 1;
  std::string text;    // HTML text of the heading
  std::string number;  // its autonumber as written, may be empty
  frameIndexPlace place;
};

class frameContents : public vCollectable {
 public:
  // Pages of the run (page paths, empty when that page is not made).
  std::string contentsPage, indexPage;
  // The first page of the run, which the two pages' navigation starts from.
  std::string firstPage;
  // The file entry whose template macros write the two pages.
  int entryIndex = 1;
  std::vector<frameContentsHeading> headings;
  frameIndexList index;
  // The names (ordinary, short) the two pages took in the template's name tables.
  std::vector<std::pair<std::string, std::string>> names;
  // Every page of the run in order (page path -> its number from 1), for index references.
  std::vector<std::string> pages;

  bool active() const { return !contentsPage.empty() || !indexPage.empty(); }

  vClassID classID() const override { return frameContentsID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<frameContents>(*this);
  }
};

// Sets the run up once its documents (file entries `first` .. `last`) are scanned: decides which
// pages are made (a book always, a single document when it has more than one page; contents when
// some heading is found, an index when some index entry is) and names them after `namedAfter`
// (NAME.toc and NAME.ix through the template's naming, never a name the run has taken). Puts the
// record into the template's runtime; removes any earlier one when nothing is made.
void frameStartContents(kdtFileSet& fileSet, int first, int last, const vFile& namedAfter,
                        bool book);
// The links a page written into `pageFolder` shows to the run's contents and index pages (the
// Title of each page's record), empty for a page the run does not make.
void frameContentsLinks(kdtFileSet& fileSet, const vFile& pageFolder, vString* contents,
                        vString* index);
// Writes the pages of the run's record and removes the record. True when nothing was to be
// written or every page was put in place; otherwise `error` names the page. `pages` is
// increased by the pages written.
bool frameWriteContents(kdtFileSet& fileSet, std::string* error, int* pages);

#endif  // DOCWEAVE_PASSES_FRAMECONTENTS_H_
