// Converting a private copy of the document for the mapping preview.
#include "app/frameMappingPreview.h"

#include <filesystem>
#include <set>

#include "app/frameDefaultTemplate.h"
#include "app/frameMifDriver.h"
#include "mif/frameMif.h"
#include "passes/frameConvertPass.h"
#include "passes/frameTextRects.h"
#include "support/vFile.h"
#include "support/vFileSystem.h"
#include "support/vMessageSink.h"
#include "template/kdtEFiles.h"
#include "template/kdtFileSet.h"

namespace {

using Paragraphs = std::map<std::pair<int, std::string>, std::vector<std::string>>;

// A convert pass that also files each body paragraph's text under its paragraph format and
// under every character format used in it.
class PreviewPass : public frameConvertPass {
 public:
  PreviewPass(kdtFileSet& fileSet, Paragraphs* paragraphs)
      : frameConvertPass(fileSet, 1), paragraphs_(paragraphs) {}

  // Catalog entries name character formats too, so only tags inside a text flow count as used. An
  // empty tag ends a run and names no format.
  void Font_FTag(const vString& tag) override {
    if (statement() == frameStatementTextFlow && !tag.empty()) characters_.insert(tag.str());
    frameConvertPass::Font_FTag(tag);
  }

 protected:
  // Called at a paragraph's end, when all its character formats are known. The set is then
  // cleared, or its names would be filed with the next paragraph too. A Body paragraph with an
  // Emphasis run is kept twice, under each name.
  void ParagraphWritten(const vString& tag, const vString& text) override {
    keep(kdtTok::Paragraphs, tag.str(), text);
    for (const std::string& name : characters_) keep(kdtTok::Characters, name, text);
    characters_.clear();
  }

 private:
  // Keeps the first kParagraphs texts of a format and drops the rest, which bounds the memory a
  // long document takes.
  void keep(int kind, const std::string& name, const vString& text) {
    std::vector<std::string>& texts = (*paragraphs_)[{kind, name}];
    if (texts.size() < frameMappingPreview::kParagraphs) texts.push_back(text.str());
  }

  Paragraphs* paragraphs_;
  std::set<std::string> characters_;
};

// Keeps the preview's own messages out of the user's boxes: its errors become its result.
class PreviewMessages : public vMessageSink {
 public:
  // Installs itself and remembers the sink it replaced, so the destructor restores it on every way
  // out of the conversion.
  PreviewMessages() : previous_(install(this)) {}
  ~PreviewMessages() override { install(previous_); }
  void show(vMessageKind kind, std::string_view text) override {
    if (kind == vMessageKind::kError && errors.empty()) errors = std::string(text);
  }
  std::string errors;

 private:
  vMessageSink* previous_;
};

vFile asGiven(const std::string& path) {
  return vFile(vString(path), vFile::currentDirectory(), vString());
}

}  // namespace

bool frameMappingPreview::Capture(kdtFileSet& fileSet) {
  namespace fs = std::filesystem;
  // The old state is cleared before any check, so a failed capture leaves no document rather than
  // the previous one.
  current_ = false;
  paragraphs_.clear();
  mif_.clear();
  kdtFile* entry = fileSet.files() ? fileSet.files()->file(1) : nullptr;
  if (!entry) return false;
  vFile source(entry->mifFileInfo());
  if (source.name().empty() || !source.check() || source.type() != vFile::kMifFile) return false;
  const std::string copy = scratch_ + "/document.mif";
  std::error_code ec;
  fs::remove(copy, ec);
  if (!vFileSystem::copyExclusive(source.fullPath().str(), copy)) return false;
  mif_ = copy;
  return true;
}

bool frameMappingPreview::Convert(const kdtFileSet& fileSet, std::string* error) {
  namespace fs = std::filesystem;
  paragraphs_.clear();
  const std::string out = scratch_ + "/out";
  std::error_code ec;
  fs::remove_all(out, ec);
  // create_directory also gives false for a folder that already exists, so leftovers that could
  // not be removed stop the preview here.
  if (!fs::create_directory(out, ec)) {
    *error = "cannot make the preview folder " + out;
    return false;
  }

  // What the next "convert" would do: a document entry made afresh from the defaults entry,
  // which carries every re-mapping, here for the private copy and the scratch folder.
  kdtFileSet copy(fileSet);
  // With the document entries gone, the fresh one becomes entry 1, the index the scan and the pass
  // both use.
  frameRemoveDocumentEntries(copy);
  std::shared_ptr<kdtFile> entry = frameNewDocumentEntry(copy);
  const vFile mif = asGiven(mif_);
  entry->put(kdtTok::FileInfo, std::make_shared<vFile>(mif));
  entry->mifFileInfo() = mif;
  AddExternNames(copy, *entry);
  copy.files()->add("", entry);
  copy.options()->put(kdtTok::DestDir, std::make_shared<vFile>(vString(out), mif, vString()));

  PreviewMessages messages;
  frameMifDriver driver(copy);
  bool ok = driver.ScanFile(1) != 0;
  if (ok) {
    PreviewPass pass(copy, &paragraphs_);
    frameMif parser(&copy);
    ok = pass.ok() && parser.ScanMIF(pass);
    pass.Abandon();
  }
  fs::remove_all(out, ec);
  if (!ok) {
    *error = frameMifDriver::LastError(copy).str();
    // Falls back from the driver's error to the first message caught, then to a fixed text. The
    // error is thus never empty on failure, which Paragraphs() needs: it takes an empty lastError_
    // as success.
    if (error->empty()) *error = messages.errors;
    if (error->empty()) *error = "the document could not be converted";
  }
  return ok;
}

bool frameMappingPreview::Paragraphs(const kdtFileSet& fileSet, int kind, const std::string& name,
                                     std::vector<std::string>* texts, std::string* error) {
  texts->clear();
  if (!HasDocument()) return true;
  if (!current_) {
    lastError_.clear();
    if (!Convert(fileSet, &lastError_)) paragraphs_.clear();
    // Set after a failure as well, so choosing another format repeats the stored error instead of
    // converting again.
    current_ = true;
  }
  if (!lastError_.empty()) {
    *error = lastError_;
    return false;
  }
  // A format without paragraphs is no error: the list stays empty and the result is true.
  if (auto found = paragraphs_.find({kind, name}); found != paragraphs_.end()) *texts = found->second;
  return true;
}
