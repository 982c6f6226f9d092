// External-file naming: builds the ordinary and the short (8.3) name of one split-off file, table
// or frame from the document's name, the style's extension, the kind and the item number, trying
// suffixed candidates until neither name collides with one already in use.
#ifndef DOCWEAVE_TEMPLATE_KDTEXTERNNAMES_H_
#define DOCWEAVE_TEMPLATE_KDTEXTERNNAMES_H_

#include <functional>
#include <string>
#include <string_view>

// The two names of one external file.
struct kdtExternNames {
  std::string regular;  // ordinary name, e.g. "chapter1.fm.tbl.tbl"
  std::string dos;      // short name, always lower case, e.g. "chaptert.tbl"
};

// Naming differs between the two editions; anything else is a broken invariant.
enum class kdtEdition { kVintner, kFoundry };

// Answers whether a candidate name is already used by another item.
using kdtNameTaken = std::function<bool(const std::string&)>;

// Logs the source-extension trace lines of the Vintner edition; may be empty.
using kdtNameTrace = std::function<void(const std::string&)>;

// Builds the names for item `number` of `kind` (token NewFiles 16 .. UnanchoredFrames 19) of the
// document whose last path component is `base`. Candidates are tried until both names are free
// according to `regularTaken` and `dosTaken` (both editions), so two items never share a name; a
// name that is free on the first try is exactly the first candidate. An unknown kind is treated as
// NewFiles. Never fails and always terminates (each table is finite).
kdtExternNames kdtBuildExternNames(std::string_view base, std::string_view extension, int kind,
                                   int number, kdtEdition edition, const kdtNameTaken& regularTaken,
                                   const kdtNameTaken& dosTaken, const kdtNameTrace& trace = {});

#endif  // DOCWEAVE_TEMPLATE_KDTEXTERNNAMES_H_
