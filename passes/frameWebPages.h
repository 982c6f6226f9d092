// frameWebPages: what a template whose options ask for pages made for a browser (WebNavigation)
// changes in a page after its macro wrote it.
#ifndef DOCWEAVE_PASSES_FRAMEWEBPAGES_H_
#define DOCWEAVE_PASSES_FRAMEWEBPAGES_H_

#include <string_view>
#include <vector>

#include "support/vFile.h"
#include "support/vString.h"

// Leaves out every link of `page` that leads to the page itself: an <a href="NAME">...</a> whose
// NAME is one of `selfNames` (a name with a #fragment leads to a place and stays), with one blank
// after it. A <nav> element that then holds no link at all is left out whole, with the line feed
// after it. Returns how many links went.
int frameDropSelfLinks(vString& page, const std::vector<std::string>& selfNames);

// The same for the page `file`, by the names a macro gives it in a link as $NEWFILE(html, ...)
// does from `from`: its name, its base name and its name relative to the pages' folder.
int frameDropLinksToPage(vString& page, const vFile& file, const vFile& from);

#endif  // DOCWEAVE_PASSES_FRAMEWEBPAGES_H_
