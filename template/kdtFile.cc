// File entries of the template and their run-time members.
#include "template/kdtFile.h"

#include "support/vFactory.h"
#include "template/kdtStyleSet.h"

namespace {
// Registers kdtFile with the factory and keeps an entry's stored fields, held by the record base,
// apart from its run-time conversion state, which a restore resets once the fields are read.
const vRegistration kReg(kdtFileID, vCreate<kdtFile>);
}  // namespace

kdtFile::kdtFile()
    : scan_(std::make_unique<kdtScan>()), linkedStyleSet_(kdtStyleSet::sharedEmpty()) {
  put(kdtTok::FileInfo, kdtNamedFile("Default", "veltrane-kdt-fileset-95"));
  put(kdtTok::Mappings, std::make_shared<kdtMappings>());
  put(kdtTok::ExternFiles, std::make_shared<kdtExternFiles>());
  put(kdtTok::Conditions, std::make_shared<kdtConditions>());
  put(kdtTok::Macros, std::make_shared<kdtMacros>());
  put(kdtTok::UsesStyleSet, std::make_shared<kdtNameAndType>());
}

// The MIF member starts empty, so two entries do not both hold one intermediate file to remove.
kdtFile::kdtFile(const kdtFile& other)
    : kdtRecord(other),
      scan_(std::make_unique<kdtScan>()),
      linkedStyleSet_(other.linkedStyleSet_) {}

kdtFile::~kdtFile() = default;

void kdtFile::setLinkedStyleSet(kdtStyleSet* set) {
  // LinkStyleSet passes null when the template has no style sets; the shared empty set then stands
  // in.
  linkedStyleSet_ = set ? set : kdtStyleSet::sharedEmpty();
}

void kdtFile::ReleaseMifFile() {
  const vFile* document = fileInfo();
  // Without a FileInfo record there is nothing to compare with, so a named MIF file is removed.
  if (!mifFileInfo_.name().empty() && !(document && mifFileInfo_.isEqual(*document)))
    mifFileInfo_.remove();
  mifFileInfo_ = vFile();
}

void kdtFile::ResetRuntime() {
  ReleaseMifFile();
  converted = 0;
  scanNeeded = 1;
  scan_->reset();
}

void kdtFile::restoreContents(vPIStream& in) {
  kdtRecord::restoreContents(in);
  ResetRuntime();
}
