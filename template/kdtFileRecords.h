// The records of one file entry: format mappings, external files, conditions, user macros, and
// the scan record that each scan rebuilds (never stored).
#pragma once

#include "support/vFile.h"
#include "support/vSet.h"
#include "template/kdtSelection.h"

// FrameMaker name -> target style name ("" = the default); for fonts the target is a character
// map set's name, a tab and its type.
class kdtMappings_Entry : public kdtNamedSelectionT<kdtMappings_EntryID, vString> {
 public:
  kdtMappings_Entry() : kdtNamedSelectionT(std::make_shared<kdtHash_vString>()) {}
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtMappings_Entry>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

class kdtMappings : public kdtRecord {
 public:
  kdtMappings();
  kdtSelection_FSToken* selection() const { return get<kdtSelection_FSToken>(kdtTok::Selection); }
  // Paragraphs, Characters, Markers or Fonts.
  kdtMappings_Entry* entry(int kind) const { return get<kdtMappings_Entry>(kind); }
  vClassID classID() const override { return kdtMappingsID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtMappings>(*this);
  }
};

// Condition tag -> the state the scan reported.
class kdtConditions_Entry : public kdtNamedSelectionT<kdtConditions_EntryID, vInt> {
 public:
  kdtConditions_Entry() : kdtNamedSelectionT(std::make_shared<kdtHash_vString_vInt>()) {}
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtConditions_Entry>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

class kdtConditions : public kdtRecord {
 public:
  kdtConditions();
  kdtSelection_FSToken* selection() const { return get<kdtSelection_FSToken>(kdtTok::Selection); }
  // Show or Hide.
  kdtConditions_Entry* entry(int kind) const { return get<kdtConditions_Entry>(kind); }
  vClassID classID() const override { return kdtConditionsID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtConditions>(*this);
  }
};

// Macro name -> macro text.
class kdtMacros_Entry : public kdtNamedSelectionT<kdtMacros_EntryID, vString> {
 public:
  kdtMacros_Entry() : kdtNamedSelectionT(std::make_shared<kdtHash_vString>()) {}
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtMacros_Entry>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

class kdtMacros : public kdtRecord {
 public:
  kdtMacros();
  kdtSelection_FSToken* selection() const { return get<kdtSelection_FSToken>(kdtTok::Selection); }
  kdtMacros_Entry* entry(int kind) const { return get<kdtMacros_Entry>(kind); }
  vClassID classID() const override { return kdtMacrosID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<kdtMacros>(*this); }
};

// One external file: its two names, the types the scan found, the chosen type and style.
class kdtExternFile_Data : public kdtRecord {
 public:
  kdtExternFile_Data();
  vFile* regFileInfo() const { return get<vFile>(kdtTok::RegFileInfo); }
  vFile* dosFileInfo() const { return get<vFile>(kdtTok::DOSFileInfo); }
  // DOSFileInfo when UseDOSFileInfo is non-zero, else RegFileInfo (either may be null in a
  // hostile file).
  vFile* effectiveFile() const;
  vClassID classID() const override { return kdtExternFile_DataID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtExternFile_Data>(*this);
  }
};

// The external files of one kind, item name -> kdtExternFile_Data.
class kdtExternFiles_Entry : public kdtNamedSelectionT<kdtExternFiles_EntryID, kdtExternFile_Data> {
 public:
  kdtExternFiles_Entry();
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtExternFiles_Entry>(*this);
  }

 protected:
  std::string lineFor(std::size_t i) const override;
};

// The four external-file kinds, in the order the template lists them.
inline constexpr int kdtExternKinds[] = {kdtTok::NewFiles, kdtTok::Tables, kdtTok::AnchoredFrames,
                                         kdtTok::UnanchoredFrames};

class kdtExternFiles : public kdtRecord {
 public:
  kdtExternFiles();
  kdtSelection_FSToken* selection() const { return get<kdtSelection_FSToken>(kdtTok::Selection); }
  // NewFiles, Tables, AnchoredFrames or UnanchoredFrames.
  kdtExternFiles_Entry* entry(int kind) const { return get<kdtExternFiles_Entry>(kind); }
  vClassID classID() const override { return kdtExternFilesID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtExternFiles>(*this);
  }
};

// The names found by a scan, per mapping kind.
class kdtScan_Styles_Set : public vSet {
 public:
  vClassID classID() const override { return kdtScan_Styles_SetID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtScan_Styles_Set>(*this);
  }
};

class kdtScan_Styles : public kdtRecord {
 public:
  kdtScan_Styles();
  kdtScan_Styles_Set* names(int kind) const { return get<kdtScan_Styles_Set>(kind); }
  vClassID classID() const override { return kdtScan_StylesID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtScan_Styles>(*this);
  }
};

class kdtScan_Files : public kdtRecord {
 public:
  kdtScan_Files();
  // The scanned items (kdtNameTypeList) of an external-file kind.
  kdtList_NameTypeList* items(int kind) const { return get<kdtList_NameTypeList>(kind); }
  vClassID classID() const override { return kdtScan_FilesID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtScan_Files>(*this);
  }
};

// What one scan of a file found.
class kdtScan : public kdtRecord {
 public:
  kdtScan();
  kdtScan_Styles* styles() const { return get<kdtScan_Styles>(kdtTok::Styles); }
  kdtScan_Files* files() const { return get<kdtScan_Files>(kdtTok::Files); }
  // Condition tag -> 1 when shown.
  kdtHash_vString_vInt* conditions() const { return get<kdtHash_vString_vInt>(kdtTok::Conditions); }
  // Paragraph format name -> number of paragraphs.
  kdtHash_vString_vInt* paraCounts() const { return get<kdtHash_vString_vInt>(kdtTok::ParaCounts); }
  // What inference chose for the formats of `kind` (Paragraphs or Characters): format ->
  // "Style<TAB>reason". Absent unless the scan inferred (a template without the options keeps
  // its scan record as before).
  kdtHash_vString* inferred(int kind) const {
    return get<kdtHash_vString>(kind == kdtTok::Characters ? kdtTok::InferredCharacters
                                                           : kdtTok::Inferred);
  }
  void setInferred(int kind, std::shared_ptr<kdtHash_vString> table) {
    put(kind == kdtTok::Characters ? kdtTok::InferredCharacters : kdtTok::Inferred,
        std::move(table));
  }
  // Destroys all four entries and creates them empty.
  void reset();
  vClassID classID() const override { return kdtScanID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<kdtScan>(*this); }
};
