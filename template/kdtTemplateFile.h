// The template file (".kdt"): the tag "veltrane-kdt-fileset-95" followed by the kdtFileSet
// object graph. Loading refuses, with a reason, anything that is not exactly such a file.
#pragma once

#include <memory>
#include <string>

#include "template/kdtFileSet.h"

inline constexpr const char* kdtFileSetTag = "veltrane-kdt-fileset-95";

struct kdtLoadResult {
  std::shared_ptr<kdtFileSet> fileSet;  // null when refused
  std::string error;                    // why it was refused
};

// Loads the template at `path`. A missing file, a file of another type, content that cannot be
// restored, content that is not a kdtFileSet, and a file set without a defaults file entry (with
// its mappings) or without options are all refused, and so is a file whose back-references make
// it stand for far more objects than it holds; bad content never ends the process.
kdtLoadResult kdtLoadTemplate(const vString& path);
// The same for a file object made already, whose full path is used as it stands (the path above
// goes through environment expansion first).
kdtLoadResult kdtLoadTemplate(const vFile& file);
// The same from the bytes of a file (tag included), for the fuzz target and tests.
kdtLoadResult kdtLoadTemplateText(std::string_view bytes);
// Writes the tag and then the file set; false (with `error`) when the file cannot be written.
bool kdtStoreTemplate(const kdtFileSet& fileSet, const vString& path, std::string* error);
// The bytes kdtStoreTemplate writes.
std::string kdtTemplateText(const kdtFileSet& fileSet);
