// Device-independent path names as MIF writes them in ImportObFileDI and XRefSrcFile
// ("<c\>images<c\>logo.gif"), turned into a file resolved against a base file or directory.
#ifndef DOCWEAVE_PASSES_FRAMEDIPATH_H_
#define DOCWEAVE_PASSES_FRAMEDIPATH_H_

#include "support/vFile.h"
#include "support/vString.h"

// The path with its markers replaced: "<r\><c\>" by "\", "<v\>" by nothing, "<u\>" by "..\",
// "<c\>" by nothing as the text's first marker and by "\" elsewhere.
vString frameTranslateDIPath(const vString& path);

// The translated path as a file resolved against `base` (its directory unless it is one).
vFile frameResolveDIPath(const vString& path, const vFile& base);

#endif  // DOCWEAVE_PASSES_FRAMEDIPATH_H_
