// Tagged persistent files: a file whose type text contains "veltrane" (letter case ignored)
// starts with that text saved on its own as a vString, ahead of its content.  The file
// objects of the support library write and skip the tag when they open such a file.
#pragma once

#include <iosfwd>
#include <string_view>

#include "support/vString.h"

// The word that makes a type a tagged one.
inline constexpr std::string_view vTagWord = "veltrane";

// True when files of `type` carry a tag.
bool vIsTaggedType(std::string_view type);
// Writes the tag of `type` (nothing for an untagged type) through a fresh output stream, so
// the content's own save numbers its objects from 1.  False when the sink failed.
bool writeTag(std::ostream& out, const vString& type);
// For a tagged type, restores one object and discards it; false when that failed (the
// persistence error hook has then been told the reason, for the three reported kinds).
// Takes nothing beyond the tag from `in`.
bool skipTag(std::istream& in, const vString& type);
