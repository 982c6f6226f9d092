// The template source: a readable, diffable text of a template's object tree for template
// authors (`kdt export` and `kdt build`). Multi-line strings such as macro texts are written as
// text blocks that read as the HTML they hold. Exporting and building again gives the same
// template file byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "support/vCollectable.h"

// The source text of the tree below `root`; false (with `error`) for a class the source cannot
// express.
bool kdtExportSource(const vCollectable& root, std::string& out, std::string* error);
// The object a source text describes; null with `error` ("LINE:COLUMN: message") when the text
// is not a valid source.
vCollectablePtr kdtParseSource(std::string_view text, std::string* error);
