// kdtMacroFiles: what the file-valued built-ins and $IMPORT(file); give in a macro. The convert
// pass's macro callback and the template tool's `kdt expand` share these rules, so a template
// author trying a macro sees the file names the converter will write.
#ifndef DOCWEAVE_TEMPLATE_KDTMACROFILES_H_
#define DOCWEAVE_TEMPLATE_KDTMACROFILES_H_

#include <string_view>

#include "support/vString.h"

class vFile;
class vSlist;

// The text of a file-valued built-in called as $NAME(style, part);. With exactly two arguments,
// the part word (ignoring letter case) chooses the name: "basename", "name", "path" (of the name
// as written), "fullname", "fullpath" (of the absolute name), "relative" (to the directory of
// `document`, the document being converted; a directory stands for itself); any other word gives
// the name as written. The style word then chooses the naming convention: "host", "mif",
// "html", "unix", "dos", or "mac" (no convention defined: the empty name); any other word gives
// the platform's own form. With any other number of arguments: the file's full name.
vString kdtMacroFormatFile(const vFile& file, const vFile& document, const vSlist& arguments);

// The naming convention (vPath::Notation) of a style word of kdtMacroFormatFile.
int kdtMacroNotation(std::string_view styleWord);

// The whole content of the file named by the first argument of $IMPORT(file);, read as bytes
// and unchanged. Empty when there is no argument or the name is not an ordinary file that can
// be read (directories, devices and pipes are not read).
vString kdtMacroImport(const vSlist& arguments);

#endif  // DOCWEAVE_TEMPLATE_KDTMACROFILES_H_
