// The records of a file entry with their defaults and display lines.
#include "template/kdtFileRecords.h"

#include "support/vFactory.h"

namespace {

// Builds the default records of a file entry and formats their rows for the lists. Each
// constructor stores fresh child records under kdtTok keys, and the typed accessors of the header
// look them up by the same keys. A container's Selection lists the tokens that also key its
// entries, so a chosen token leads straight to its entry. The lineFor methods turn an item into
// fixed columns, with a placeholder where the name is empty. The scan record is the one that can
// be rebuilt in place, through reset().
const vRegistration kRegs[] = {
    {kdtMappingsID, vCreate<kdtMappings>},
    {kdtMappings_EntryID, vCreate<kdtMappings_Entry>},
    {kdtConditionsID, vCreate<kdtConditions>},
    {kdtConditions_EntryID, vCreate<kdtConditions_Entry>},
    {kdtMacrosID, vCreate<kdtMacros>},
    {kdtMacros_EntryID, vCreate<kdtMacros_Entry>},
    {kdtExternFilesID, vCreate<kdtExternFiles>},
    {kdtExternFiles_EntryID, vCreate<kdtExternFiles_Entry>},
    {kdtExternFile_DataID, vCreate<kdtExternFile_Data>},
    {kdtScanID, vCreate<kdtScan>},
    {kdtScan_StylesID, vCreate<kdtScan_Styles>},
    {kdtScan_Styles_SetID, vCreate<kdtScan_Styles_Set>},
    {kdtScan_FilesID, vCreate<kdtScan_Files>},
};

using Items = std::initializer_list<std::pair<const char*, int>>;

// Puts four spaces for each tab whatever its column, so "Greek\tiso" becomes "Greek    iso"; it
// does not align to tab stops.
std::string TabsAsSpaces(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out += "    ";
    else
      out += c;
  }
  return out;
}

// "name, padded to n then to n+2, value" as several lists show it.
std::string NameAndValue(const vString& name, const char* placeholder, std::size_t width,
                         const vString& value) {
  // The placeholder replaces the whole line, so the value of an unnamed item is not shown.
  if (name.empty()) return placeholder;
  std::string text = name.str();
  // The first call cuts or fills the name to the column width and the second adds the gap. With
  // width 20, a name of 25 letters keeps its first 20, gets two spaces, and the value starts at
  // offset 22.
  kdtPadLine(text, width);
  kdtPadLine(text, width + 2);
  return text + value.str();
}

}  // namespace

std::string kdtMappings_Entry::lineFor(std::size_t i) const {
  vString name = nameAt(i);
  // Tabs are replaced in the finished line because a font's target holds one between the set name
  // and its type.
  return TabsAsSpaces(NameAndValue(name, "New Mapping", 20, kdtText(value(name))));
}

kdtMappings::kdtMappings() {
  put(kdtTok::UsesDefault, kdtInt(0));
  put(kdtTok::Selection,
      std::make_shared<kdtSelection_FSToken>(Items{{"Paragraph Styles", kdtTok::Paragraphs},
                                                   {"Character Styles", kdtTok::Characters},
                                                   {"Marker Styles", kdtTok::Markers},
                                                   {"Fonts", kdtTok::Fonts}}));
  // These tokens must match the Selection items above, or a listed kind would have no entry.
  for (int kind : {kdtTok::Paragraphs, kdtTok::Characters, kdtTok::Markers, kdtTok::Fonts})
    put(kind, std::make_shared<kdtMappings_Entry>());
}

std::string kdtConditions_Entry::lineFor(std::size_t i) const {
  vString name = nameAt(i);
  return name.empty() ? std::string("Unnamed Condition") : name.str();
}

kdtConditions::kdtConditions() {
  put(kdtTok::Selection, std::make_shared<kdtSelection_FSToken>(
                             Items{{"Show", kdtTok::Show}, {"Hide", kdtTok::Hide}}));
  put(kdtTok::Show, std::make_shared<kdtConditions_Entry>());
  put(kdtTok::Hide, std::make_shared<kdtConditions_Entry>());
}

std::string kdtMacros_Entry::lineFor(std::size_t i) const {
  vString name = nameAt(i);
  // Unlike a mapping line, this one leaves tabs in the macro text as they are.
  return NameAndValue(name, "New Macro", 20, kdtText(value(name)));
}

kdtMacros::kdtMacros() {
  put(kdtTok::Selection,
      std::make_shared<kdtSelection_FSToken>(Items{{"User Macros", kdtTok::User}}));
  put(kdtTok::User, std::make_shared<kdtMacros_Entry>());
}

kdtExternFile_Data::kdtExternFile_Data() {
  // Zero makes effectiveFile() pick RegFileInfo until the flag is set.
  put(kdtTok::UseDOSFileInfo, kdtInt(0));
  put(kdtTok::RegFileInfo, std::make_shared<vFile>());
  put(kdtTok::DOSFileInfo, std::make_shared<vFile>());
  put(kdtTok::UsesType, kdtStr(""));
  put(kdtTok::Types, std::make_shared<kdtList_vString>());
  put(kdtTok::MapTo, kdtStr(""));
}

vFile* kdtExternFile_Data::effectiveFile() const {
  return intField(kdtTok::UseDOSFileInfo) != 0 ? dosFileInfo() : regFileInfo();
}

kdtExternFiles_Entry::kdtExternFiles_Entry()
    : kdtNamedSelectionT(std::make_shared<kdtExternFiles_Entry_Hash>()) {
  put(kdtTok::Generate, kdtInt(1));
  put(kdtTok::UsesDefault, kdtInt(1));
  put(kdtTok::DestDir, std::make_shared<vFile>());
}

std::string kdtExternFiles_Entry::lineFor(std::size_t i) const {
  vString name = nameAt(i);
  // The item name is tested but not shown: the row displays the effective file's name instead.
  if (name.empty()) return "Unnamed File";
  kdtExternFile_Data* data = valueAs(name);
  vFile* file = data ? data->effectiveFile() : nullptr;
  // A missing record or file leaves its columns blank, so the later columns keep their places.
  std::string text = file ? file->name().str() : std::string();
  // Columns are 18 and 16 wide with gaps of two, so the type starts at offset 20 and the style at
  // 38. The 19 characters of "chapter1.fm.tbl.tbl" lose their last one here.
  kdtPadLine(text, 18);
  kdtPadLine(text, 20);
  if (data) text += data->stringField(kdtTok::UsesType).str();
  kdtPadLine(text, 36);
  kdtPadLine(text, 38);
  if (data) text += data->stringField(kdtTok::MapTo).str();
  return text;
}

kdtExternFiles::kdtExternFiles() {
  put(kdtTok::Selection, std::make_shared<kdtSelection_FSToken>(
                             Items{{"New Files", kdtTok::NewFiles},
                                   {"Tables", kdtTok::Tables},
                                   {"Anchored Frames", kdtTok::AnchoredFrames},
                                   {"Unanchored Frames", kdtTok::UnanchoredFrames}}));
  // Entries follow kdtExternKinds, as do the scan's file lists, so one kind token addresses both.
  for (int kind : kdtExternKinds) put(kind, std::make_shared<kdtExternFiles_Entry>());
}

kdtScan_Styles::kdtScan_Styles() {
  for (int kind : {kdtTok::Paragraphs, kdtTok::Characters, kdtTok::Markers, kdtTok::Fonts})
    put(kind, std::make_shared<kdtScan_Styles_Set>());
}

kdtScan_Files::kdtScan_Files() {
  for (int kind : kdtExternKinds) put(kind, std::make_shared<kdtList_NameTypeList>());
}

kdtScan::kdtScan() {
  // Building through reset() gives a new record and a reset one the same layout.
  reset();
}

void kdtScan::reset() {
  // Clearing first also drops the tables stored by setInferred, which are not created again below.
  // Pointers fetched earlier from the accessors must be fetched anew.
  clear();
  put(kdtTok::Styles, std::make_shared<kdtScan_Styles>());
  put(kdtTok::Files, std::make_shared<kdtScan_Files>());
  put(kdtTok::Conditions, std::make_shared<kdtHash_vString_vInt>());
  put(kdtTok::ParaCounts, std::make_shared<kdtHash_vString_vInt>());
}
