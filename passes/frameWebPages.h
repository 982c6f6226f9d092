// frameWebPages: what a template whose options ask for pages made for a browser (WebNavigation)
// changes in a page after its macro wrote it.
#ifndef DOCWEAVE_PASSES_FRAMEWEBPAGES_H_
#define DOCWEAVE_PASSES_FRAMEWEBPAGES_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/vFile.h"
#include "support/vString.h"

// Leaves out every link of `page` that leads to the page itself: an <a href="NAME">...</a> whose
// NAME is one of `selfNames` (a name with a #fragment leads to a place and stays), with one blank
// after it. A <nav> element that then holds no link at all is left out whole, with the line feed
// after it. Returns how many links went.
int frameDropSelfLinks(vString& page, const std::vector<std::string>& selfNames);
// The same for a page held in pieces, read as one text: what stays becomes pieces of `pieces`
// (pointing into the same bytes); a link may run across pieces.
int frameDropSelfLinks(std::vector<std::string_view>& pieces,
                       const std::vector<std::string>& selfNames);

// The names a macro gives the page `file` in a link as $NEWFILE(html, ...) does from `from`: its
// name, its base name and its name relative to the pages' folder.
std::vector<std::string> frameSelfNames(const vFile& file, const vFile& from);

// frameDropSelfLinks for the page `file`, by its frameSelfNames.
int frameDropLinksToPage(vString& page, const vFile& file, const vFile& from);

#endif  // DOCWEAVE_PASSES_FRAMEWEBPAGES_H_
