// The questions the passes ask the template about one file entry (which style a format maps to,
// which character mapping applies, how text is translated) and the upkeep after every scan that
// brings the entry's tables in line with what the scan found.
#pragma once

#include <string_view>

#include "template/kdtExternNames.h"
#include "template/kdtFileSet.h"

// The style for a paragraph format, character format or marker type (kind Paragraphs,
// Characters, Markers): the mapped target when it names a style of the linked style set, else
// the first style of that kind. `out` receives the style's name as stored. Null (and `out`
// empty) when the kind has no style at all.
kdtStyle_Data* ResolveStyle(const kdtFile& file, int kind, std::string_view name, vString& out);
// Whether the file's mapping of `kind` maps `name` to a style, or its style set has a style of that name:
// whether ResolveStyle finds a style that is not the fallback.
bool IsStyleKnown(const kdtFile& file, int kind, std::string_view name);
// The style of that name in the file's style set, past its mapping; the first style when none.
kdtStyle_Data* ResolveStyleNamed(const kdtFile& file, int kind, std::string_view style,
                                 vString& out);
// The same for an external file (NewFiles, Tables, AnchoredFrames), from the item's MapTo.
kdtStyle_Data* ResolveExternStyle(const kdtFile& file, int kind, std::string_view item,
                                  vString& out);
// The character map set a font family maps to, else the one linked to the file's style set.
kdtCharMapSet* ResolveCharMapSet(const kdtFile& file, const kdtSelection_CharMapSets& sets,
                                 std::string_view font);
// Replaces, longest first (up to the Normal entry's MaxCharSize), every mapped run of `text`;
// replacements are not mapped again.
void MapCharacters(vString& text, const kdtCharMapSet& set, bool passThrough);
// Replaces a special character's name by its Symbolic translation, or by "" when it has none.
void MapSymbol(vString& name, const kdtCharMapSet& set, bool passThrough);

// What the two above read of a set, found once for the many texts of a conversion. It holds
// while the set and its tables stay as they are.
struct kdtCharMapping {
  int maxSize = 0;  // of the Normal entry; 0 without one
  const kdtTextHash* table = nullptr;
  const kdtHash_vString* passTable = nullptr;
  const kdtCharMapIndex* index = nullptr;  // of table and passTable, when usable
  const kdtTextHash* symbols = nullptr;
  const kdtHash_vString* symbolPass = nullptr;
};
kdtCharMapping PrepareCharMapping(const kdtCharMapSet& set);
void MapCharacters(vString& text, const kdtCharMapping& mapping, bool passThrough);
void MapSymbol(vString& name, const kdtCharMapping& mapping, bool passThrough);

// Adds every scanned format name that has no mapping yet, with an empty target.
void SyncMappings(kdtMappings& mappings, const kdtScan_Styles& scanned);
// Clears every target that names no style of `styleSet` (fonts: no set of `sets`).
void PruneMappings(kdtMappings& mappings, const kdtStyleSet& styleSet,
                   const kdtSelection_CharMapSets& sets);
// Drops tags the scan no longer reports; files new ones under Show (state 1) or Hide.
void SyncConditions(kdtConditions& conditions, const kdtHash_vString_vInt& scanned);
// Adds the style set's user macros the file lacks; drops those the style set no longer has.
void SyncUserMacros(kdtMacros& macros, const kdtStyleSet& styleSet);
// Rebuilds the scan's NewFiles list: "0", then one item per paragraph of a new-file style.
void CountNewFiles(kdtFile& file);
// CountNewFiles, SyncMappings, SyncExternFiles and SyncConditions, in this order.
void AfterScan(kdtFile& file, const kdtFileSet_Options& options, kdtHash_vString_vInt& regNames,
               kdtHash_vString_vInt& dosNames, kdtEdition edition);
