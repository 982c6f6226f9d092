// Finding, reading and normalising the converter's template.
#include "app/frameDefaultTemplate.h"

#include "support/vFileSystem.h"
#include "support/vProfile.h"
#include "template/kdtEFiles.h"
#include "template/kdtFileSet.h"
#include "template/kdtTemplateFile.h"

vString frameFMHome() {
  return vString(
      vProfile::read("win.ini", "FrameMaker5", "FMHome", vFileSystem::executableDirectory()));
}

vFile frameDefaultTemplateFile(const vString& fmHome) {
  // Both separators are accepted on input, so the name reads the same on every platform.
  vString name = fmHome;
  // `fmHome` may end with a separator of its own. The doubled one is reduced by vFile, so
  // "/opt/maker5" and "/opt/maker5/" give the same path.
  name += "\\fminit\\docweave\\vintner.kdt";
  return vFile(name);
}

std::string frameTemplateErrorText(const vFile& file) {
  return "Nonexistent or invalid default style set\n" + file.fullPath().str() +
         " specified.  Exiting.";
}

namespace {

// What the normalisation and the commands rely on; a hostile file may lack any of it.
bool usable(const kdtFileSet& fileSet) {
  // Each test guards the next access: the count is checked before entry 0 is fetched.
  // frameNormaliseTemplate follows these pointers without checking them again, so whatever it uses
  // must be tested here.
  const kdtSelection_Files* files = fileSet.files();
  if (!files || files->count() == 0 || !fileSet.options()) return false;
  const kdtFile* defaults = files->file(0);
  return defaults && defaults->mappings() && defaults->mappings()->selection();
}

}  // namespace

std::shared_ptr<kdtFileSet> frameLoadTemplate(const vFile& file) {
  kdtLoadResult loaded = kdtLoadTemplate(file);
  if (!loaded.fileSet || !usable(*loaded.fileSet)) return nullptr;
  frameNormaliseTemplate(*loaded.fileSet);
  return loaded.fileSet;
}

void frameRemoveDocumentEntries(kdtFileSet& fileSet) {
  kdtSelection_Files& files = *fileSet.files();
  while (files.count() > 1) {
    // The names are released while the entry still exists, because they are found through it.
    // Removing entry 1 moves the later ones down, so index 1 is right each time: four entries take
    // three rounds.
    if (const kdtFile* entry = files.file(1)) ReleaseExternNames(fileSet, *entry);
    files.RemoveItem(1);
  }
}

std::shared_ptr<kdtFile> frameNewDocumentEntry(const kdtFileSet& fileSet) {
  auto entry = std::make_shared<kdtFile>(*fileSet.files()->file(0));
  if (kdtMappings* mappings = entry->mappings()) {
    if (kdtSelection_FSToken* categories = mappings->selection()) {
      // Positions shift after a removal, so the second category is looked up only once the first
      // is gone.
      categories->RemoveItem(categories->find(kdtTok::Markers));
      categories->RemoveItem(categories->find(kdtTok::Fonts));
    }
  }
  entry->put(kdtTok::FileInfo, std::make_shared<vFile>());
  entry->mifFileInfo() = vFile();
  return entry;
}

void frameNormaliseTemplate(kdtFileSet& fileSet) {
  // Old entries go first, so that the one added below becomes entry 1. Entry 0's categories are
  // reset before it is copied, which gives the new entry the same start.
  frameRemoveDocumentEntries(fileSet);
  kdtFileSet_Options& options = *fileSet.options();
  options.put(kdtTok::UseDOSFileInfo, kdtInt(1));
  options.put(kdtTok::LineEndings, kdtStr("\r\n"));
  fileSet.files()->file(0)->mappings()->selection()->setIndex(0);
  fileSet.files()->add("", frameNewDocumentEntry(fileSet));
  options.put(kdtTok::DestDir, std::make_shared<vFile>());
}
