// Class names of the template's persistent classes.
#include "template/kdtClasses.h"

#include <utility>

namespace {

// Translates between class identifiers and class names by searching one table of pairs, in either
// direction. Both functions read the same rows, so a class added here becomes known to both at
// once. The table is constant, and a search that finds no row ends in an empty name or 0.
constexpr std::pair<vClassID, std::string_view> kNames[] = {
    {1280, "kdtFSToken"},
    {1281, "kdtHash_vString"},
    {1282, "kdtHash_vString_vInt"},
    {1283, "kdtList_vString"},
    {1284, "kdtSelection_Base"},
    {1285, "kdtSelection_FSToken"},
    {1286, "kdtList_FSToken"},
    {1287, "kdtSelection_Files"},
    {1288, "kdtList_Files"},
    {1289, "kdtSelection_StyleSets"},
    {1290, "kdtList_StyleSets"},
    {1291, "kdtSelection_CharMapSets"},
    {1292, "kdtList_CharMapSets"},
    {1293, "kdtNameAndType"},
    {1294, "kdtFileSet"},
    {1295, "kdtFileSet_Options"},
    {1296, "kdtFile"},
    {1297, "kdtScan"},
    {1298, "kdtScan_Styles"},
    {1299, "kdtScan_Styles_Set"},
    {1300, "kdtScan_Files"},
    {1301, "kdtMappings"},
    {1302, "kdtMappings_Entry"},
    {1303, "kdtExternFiles"},
    {1304, "kdtExternFiles_Entry"},
    {1305, "kdtExternFiles_Entry_Hash"},
    {1306, "kdtExternFile_Data"},
    {1307, "kdtConditions"},
    {1308, "kdtConditions_Entry"},
    {1309, "kdtMacros"},
    {1310, "kdtMacros_Entry"},
    {1311, "kdtStyleSet"},
    {1312, "kdtStyleSet_Entry"},
    {1313, "kdtStyleSet_Entry_Hash"},
    {1314, "kdtStyle_Data"},
    {1315, "kdtCharMapSet"},
    {1316, "kdtCharMapSet_Entry"},
    {1317, "kdtGeometry"},
    {1318, "kdtNameTypeList"},
    {1319, "kdtList_NameTypeList"},
    {vFileID, "vFile"},
    {vIntID, "vInt"},
    {vStringID, "vString"},
    {vHashID, "vHash"},
    {vSetID, "vSet"},
    {vSlistID, "vSlist"},
};

}  // namespace

// The returned view points at a string literal, so it outlives the call and needs no copy.
std::string_view kdtClassName(vClassID id) {
  for (const auto& [i, name] : kNames)
    if (i == id) return name;
  return {};
}

// Names must match exactly, case included: "kdtFile" gives 1296, while "kdtfile" gives 0. Callers
// have to treat 0 as no class.
vClassID kdtClassByName(std::string_view name) {
  for (const auto& [i, n] : kNames)
    if (n == name) return i;
  return 0;
}
