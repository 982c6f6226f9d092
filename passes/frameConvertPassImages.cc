// The convert pass's side of web images: the template option that turns them on, the imported
// graphics a page shows and the embedded ones it writes (frameImages does the work).
#include "mif/frameMifDIPath.h"
#include "passes/frameConvertPass.h"
#include "passes/frameEdition.h"
#include "support/vFileSystem.h"
#include "support/vInt.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"

void frameConvertPass::StartImages() {
  const kdtFileSet_Options* options = fileSet_.options();
  if (!options || options->intField(kdtTok::WebImages, 0) == 0 ||
      frameCurrentEdition() != frameEdition::kVintner)
    return;
  frameImageSettings settings;
  settings.document = Document();
  // The images go where the pages go: DestDir, or beside the document when it names no folder;
  // like any base of a name, a DestDir that is no directory stands for the one that holds it.
  const vFile* destDir = options->destDir();
  const std::string& base =
      destDir && !destDir->name().empty() ? destDir->fullPath().str() : Document().fullPath().str();
  std::optional<vFileStatus> status = vFileSystem::status(base);
  settings.folder = status && (status->mode & vFileSystem::kTypeMask) == vFileSystem::kDirectoryBit
                        ? base
                        : base.substr(0, base.rfind('/') + 1);
  const vInt* convert =
      dynamic_cast<const vInt*>(fileSet_.runtime().find(vString(frameConvertImagesKey)));
  settings.convert = convert && convert->value() != 0;
  images_ = std::make_unique<frameImages>(std::move(settings));
}

vFile frameConvertPass::PageImage(const vString& path, const vFile& fallback) {
  // Found relative to the document, as the document names it.
  vFile referenced;
  TranslateDIPathRelative(path, referenced, Document());
  return images_->PageImage(referenced, fallback);
}

void frameConvertPass::ImportObject_Facet(const vString& name, const vInt* id, const vInt* unique) {
  if (!images_) return;
  // Only a frame that the body anchors is shown, so only its graphic is written.
  const kdtExternFiles_Entry* frames = ExternEntry(kdtTok::AnchoredFrames);
  bool anchored = unique && frames && frames->valueAs(vInt(Value(unique)).text().view());
  images_->FacetBegin(name.view(), Value(id), Value(unique), anchored);
}

void frameConvertPass::ImportObject_FacetData(std::string_view bytes) {
  if (images_) images_->FacetData(bytes);
}

void frameConvertPass::ImportObject_FacetEnd() {
  if (images_) images_->FacetEnd();
}

void frameConvertPass::ImportObject_End(const vInt* id, const vInt*) {
  if (images_) images_->ObjectEnd(Value(id));
}
