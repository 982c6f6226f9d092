// The persistent class identifiers of the template (1280-1319) and their class names, which the
// diagnostic dump and the template source text print.
#pragma once

#include <string_view>

#include "support/vCollectable.h"

enum : vClassID {
  kdtHash_vStringID = 1281,
  kdtHash_vString_vIntID = 1282,
  kdtList_vStringID = 1283,
  kdtSelection_BaseID = 1284,
  kdtSelection_FSTokenID = 1285,
  kdtList_FSTokenID = 1286,
  kdtSelection_FilesID = 1287,
  kdtList_FilesID = 1288,
  kdtSelection_StyleSetsID = 1289,
  kdtList_StyleSetsID = 1290,
  kdtSelection_CharMapSetsID = 1291,
  kdtList_CharMapSetsID = 1292,
  kdtNameAndTypeID = 1293,
  kdtFileSetID = 1294,
  kdtFileSet_OptionsID = 1295,
  kdtFileID = 1296,
  kdtScanID = 1297,
  kdtScan_StylesID = 1298,
  kdtScan_Styles_SetID = 1299,
  kdtScan_FilesID = 1300,
  kdtMappingsID = 1301,
  kdtMappings_EntryID = 1302,
  kdtExternFilesID = 1303,
  kdtExternFiles_EntryID = 1304,
  kdtExternFiles_Entry_HashID = 1305,
  kdtExternFile_DataID = 1306,
  kdtConditionsID = 1307,
  kdtConditions_EntryID = 1308,
  kdtMacrosID = 1309,
  kdtMacros_EntryID = 1310,
  kdtStyleSetID = 1311,
  kdtStyleSet_EntryID = 1312,
  kdtStyleSet_Entry_HashID = 1313,
  kdtStyle_DataID = 1314,
  kdtCharMapSetID = 1315,
  kdtCharMapSet_EntryID = 1316,
  kdtGeometryID = 1317,
  kdtNameTypeListID = 1318,
  kdtList_NameTypeListID = 1319,
};

// "kdtFileSet" for 1294 and so on for 1280-1319, "vString" etc. for the support classes the
// template holds; empty for any other identifier.
std::string_view kdtClassName(vClassID id);
// The identifier of a class name known to kdtClassName, or 0.
vClassID kdtClassByName(std::string_view name);
