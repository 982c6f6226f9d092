// Token names and the token class's registration.
#include "template/kdtFSToken.h"

#include <array>
#include <typeinfo>

#include "support/vFactory.h"

namespace {

// Holds the token names in an array indexed by token value and searches it in both directions, by
// value and by name. The empty first entry fills slot 0, which is no token, so that a value is its
// own index. The order must follow the enum in kdtTok: a name out of place would silently shift
// the names of other tokens.
constexpr std::array<std::string_view, kdtTok::Last + 1> kNames = {
    "",
    "Index",
    "FileInfo",
    "NameInfo",
    "Geometry",
    "Selection",
    "Options",
    "Display",
    "Data",
    "Hash",
    "Styles",
    "ParaCounts",
    "Paragraphs",
    "Characters",
    "Markers",
    "Fonts",
    "NewFiles",
    "Tables",
    "AnchoredFrames",
    "UnanchoredFrames",
    "Files",
    "StyleSets",
    "CharMapSets",
    "DestDir",
    "UseDOSFileInfo",
    "LineEndings",
    "Generate",
    "Mappings",
    "Conditions",
    "Macros",
    "UsesDefault",
    "UsesStyleSet",
    "UsesCharMapSet",
    "ExternFiles",
    "RegFileInfo",
    "DOSFileInfo",
    "Types",
    "MapTo",
    "Show",
    "Hide",
    "User",
    "Macro",
    "Level",
    "Extension",
    "Open",
    "Close",
    "OpenPad",
    "ClosePad",
    "Title",
    "Row",
    "Cell",
    "Notes",
    "MaxCharSize",
    "Normal",
    "Symbolic",
    "PassThrough",
    "UsesType",
    "GenerationList",
    "Variables",
    "WebImages",
    "WebNavigation",
    "WebXRefs",
    "MarginText",
    "InferMappings",
    "GraphicText",
    "HeadingLevel",
    "ContentsPage",
    "IndexPage",
    "Entry",
    "Reference",
    "InferCharacters",
    "Inferred",
    "InferredCharacters",
    "NoEntries",
};

const vRegistration kRegistration(kdtFSTokenID, vCreate<kdtFSToken>);

}  // namespace

std::string_view kdtTokenName(int value) {
  // Value 0 and anything outside the array give an empty name instead of an out-of-range read.
  if (value < 1 || value > kdtTok::Last) return {};
  return kNames[value];
}

int kdtTokenValue(std::string_view name) {
  if (name.empty()) return 0;
  // The match is exact, including case: "Files" gives 20 and "files" gives 0.
  for (int v = 1; v <= kdtTok::Last; ++v)
    if (kNames[v] == name) return v;
  return 0;
}

// A plain vInt of the same value is not equal to a token. The type test must come first, because
// the cast is valid only once it has passed.
bool kdtFSToken::isEqual(const vCollectable& other) const {
  // Every record field lookup ends here: the class is final, so its type identifies it without
  // a search of the hierarchy.
  return typeid(other) == typeid(kdtFSToken) &&
         static_cast<const kdtFSToken&>(other).value() == value();
}
