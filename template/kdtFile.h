// kdtFile: one entry of the template's file list. Entry 0 holds the defaults; entries 1 and up
// are documents being converted, each with its mappings, external files, conditions and user
// macros, plus run-time members that are never stored.
#pragma once

#include "support/vFile.h"
#include "template/kdtFileRecords.h"

class kdtStyleSet;

class kdtFile : public kdtRecord {
 public:
  // FileInfo "Default" of type "veltrane-kdt-fileset-95", new records, empty UsesStyleSet.
  kdtFile();
  // Copies the stored fields and the style set link; the other run-time members start afresh.
  kdtFile(const kdtFile& other);
  kdtFile& operator=(const kdtFile&) = delete;
  ~kdtFile() override;

  vFile* fileInfo() const { return get<vFile>(kdtTok::FileInfo); }
  kdtMappings* mappings() const { return get<kdtMappings>(kdtTok::Mappings); }
  kdtExternFiles* externFiles() const { return get<kdtExternFiles>(kdtTok::ExternFiles); }
  kdtConditions* conditions() const { return get<kdtConditions>(kdtTok::Conditions); }
  kdtMacros* macros() const { return get<kdtMacros>(kdtTok::Macros); }
  kdtNameAndType* usesStyleSet() const { return get<kdtNameAndType>(kdtTok::UsesStyleSet); }

  // ---- run-time members
  // The intermediate MIF file made from the document (empty when none).
  vFile& mifFileInfo() { return mifFileInfo_; }
  int converted = 0;
  int scanNeeded = 1;
  kdtScan& scan() { return *scan_; }
  // The linked style set (not owned): one of the file set's, or a shared empty set.
  kdtStyleSet* linkedStyleSet() const { return linkedStyleSet_; }
  void setLinkedStyleSet(kdtStyleSet* set);
  // Run-time records of the passes, keyed by text ("File LinkDependInfo" ...).
  vHash& runtime() { return runtime_; }

  // Deletes the intermediate MIF file unless it is the document itself, then empties the member.
  void ReleaseMifFile();
  // MIF file released, Converted 0, ScanNeeded 1, scan record reset.
  void ResetRuntime();

  vClassID classID() const override { return kdtFileID; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<kdtFile>(*this); }
  // Reads the stored fields, then resets the run-time members.
  void restoreContents(vPIStream& in) override;

 private:
  vFile mifFileInfo_;
  std::unique_ptr<kdtScan> scan_;
  kdtStyleSet* linkedStyleSet_;
  vHash runtime_;
};
