// kdtFileSet: the mapping template. Holds the file list, the style sets, the character mapping
// sets and the global options; links files to style sets and style sets to character map sets;
// keeps the run-time tables of external-file names of all documents.
#pragma once

#include "support/vFile.h"
#include "template/kdtCharMapSet.h"
#include "template/kdtFile.h"
#include "template/kdtStyleSet.h"

// The global output options.
class kdtFileSet_Options : public kdtRecord {
 public:
  // DestDir empty, LineEndings "\n", UseDOSFileInfo 0, Generate 1, GenerationList of the four
  // external-file kinds.
  kdtFileSet_Options();
  vFile* destDir() const { return get<vFile>(kdtTok::DestDir); }
  kdtList_FSToken* generationList() const { return get<kdtList_FSToken>(kdtTok::GenerationList); }
  vClassID classID() const override { return kdtFileSet_OptionsID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtFileSet_Options>(*this);
  }
};

// The list of the four external-file kinds, as a new GenerationList holds it.
std::shared_ptr<kdtList_FSToken> kdtAllExternKinds();

class kdtFileSet : public kdtRecord {
 public:
  // One defaults file entry, one empty style set and one empty character map set, linked.
  kdtFileSet();
  kdtFileSet(const kdtFileSet& other);
  kdtFileSet& operator=(const kdtFileSet&) = delete;

  vFile* fileInfo() const { return get<vFile>(kdtTok::FileInfo); }
  kdtGeometry* geometry() const { return get<kdtGeometry>(kdtTok::Geometry); }
  kdtSelection_Files* files() const { return get<kdtSelection_Files>(kdtTok::Files); }
  kdtSelection_StyleSets* styleSets() const {
    return get<kdtSelection_StyleSets>(kdtTok::StyleSets);
  }
  kdtSelection_CharMapSets* charMapSets() const {
    return get<kdtSelection_CharMapSets>(kdtTok::CharMapSets);
  }
  kdtFileSet_Options* options() const { return get<kdtFileSet_Options>(kdtTok::Options); }

  // Links a file to the first style set whose NameInfo equals its UsesStyleSet, else set 0.
  void LinkStyleSet(kdtFile& file) const;
  // Links a style set to the first character map set equal to its UsesCharMapSet, else set 0.
  void LinkCharMapSet(kdtStyleSet& set) const;
  // Links every file and every style set.
  void LinkAll();
  // After a restore: rebuilds the name tables, links everything and upgrades older records
  // (external-file records without Index and with UsesType, options with GenerationList).
  void FixUpAfterLoad();

  // ---- run-time members
  // How many external files of all documents use each ordinary and each short name.
  kdtHash_vString_vInt& regNames() { return regNames_; }
  kdtHash_vString_vInt& dosNames() { return dosNames_; }
  // Run-time records of the passes, keyed by text ("FileSet SplitInfo" ...).
  vHash& runtime() { return runtime_; }

  vClassID classID() const override { return kdtFileSetID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtFileSet>(*this);
  }
  // Reads the stored fields, then runs FixUpAfterLoad.
  void restoreContents(vPIStream& in) override;

 private:
  kdtHash_vString_vInt regNames_;
  kdtHash_vString_vInt dosNames_;
  vHash runtime_;
};
