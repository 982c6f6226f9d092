// Device-independent path names as MIF writes them (ImportObFileDI, hypertext markers):
// components introduced by the markers <r\> (root), <v\> (volume), <c\> (component) and <u\>
// (up). The passes turn them into file objects of this system for links and graphics.
#ifndef DOCWEAVE_MIF_FRAMEMIFDIPATH_H_
#define DOCWEAVE_MIF_FRAMEMIFDIPATH_H_

#include <string_view>

#include "support/vFile.h"
#include "support/vString.h"

// The path text: "<r\><c\>" becomes "\", "<v\>" nothing, "<u\>" "..\", "<c\>" nothing when it is
// the text's first marker and "\" elsewhere; everything else is copied unchanged.
vString TranslateDIPathText(std::string_view path);

// The file the translated path names, relative to the current directory. The text is taken as
// it stands: environment references in it are not expanded (it comes from the document).
vFile TranslateDIPath(const vString& path);

// Fills `file` with the translated path resolved against `base` (the base itself when it is a
// directory, else its directory) and returns it.
vFile& TranslateDIPathRelative(const vString& path, vFile& file, const vFile& base);

#endif  // DOCWEAVE_MIF_FRAMEMIFDIPATH_H_
