// The output side of the convert pass: split-off files and their built-ins, the macros of
// tables and anchored frames, which external files are written, and the predicted names of
// linked documents.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "mif/frameMifPass.h"
#include "passes/frameBookRun.h"
#include "passes/frameConvertPass.h"
#include "passes/frameEdition.h"
#include "passes/frameHostCommand.h"
#include "passes/framePageFile.h"
#include "passes/framePageText.h"
#include "passes/frameStatus.h"
#include "passes/frameWebPages.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "support/vPersistTag.h"
#include "support/vSlist.h"
#include "template/kdtEFiles.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"
#include "template/kdtMacro.h"
#include "template/kdtMacroFiles.h"

const kdtExternFiles_Entry* frameConvertPass::ExternEntry(int kind) const {
  const kdtExternFiles* record = entry_->externFiles();
  return record ? record->entry(kind) : nullptr;
}

const vFile* frameConvertPass::OutputFileOf(const kdtFile& file, int kind,
                                            std::string_view name) const {
  const kdtExternFiles* record = file.externFiles();
  const kdtExternFiles_Entry* entry = record ? record->entry(kind) : nullptr;
  const kdtExternFile_Data* data = entry ? entry->valueAs(name) : nullptr;
  return data ? data->effectiveFile() : nullptr;
}

vString frameConvertPass::ListName(int n) const {
  const kdtExternFiles_Entry* entry = ExternEntry(kdtTok::NewFiles);
  if (!entry || n < 0 || static_cast<std::size_t>(n) >= entry->count()) return vString();
  return entry->nameAt(static_cast<std::size_t>(n));
}

int frameConvertPass::ListCount() const {
  const kdtExternFiles_Entry* entry = ExternEntry(kdtTok::NewFiles);
  return entry ? static_cast<int>(entry->count()) : 0;
}

void frameConvertPass::StartOutputFiles() {
  // Relative names in the pages start where the pages go: DestDir (itself when it is a
  // directory, as the names of the pages are placed).
  const kdtFileSet_Options* options = fileSet_.options();
  const vFile* destDir = options ? options->destDir() : nullptr;
  pageFolder_ = destDir && !destDir->name().empty() ? *destDir : Document();
  int first = NewFileNumber();
  int count = ListCount();
  vFile firstFile, lastFile;
  if (const vFile* f = OutputFileOf(*entry_, kdtTok::NewFiles, ListName(first).view()))
    firstFile = *f;
  if (count > 0)
    if (const vFile* f = OutputFileOf(*entry_, kdtTok::NewFiles, ListName(count - 1).view()))
      lastFile = *f;
  fileBuiltins_["NEWFILEFIRST"] = firstFile;
  fileBuiltins_["NEWFILELAST"] = lastFile;
  for (const char* name : {"FILE", "REFFILE", "NEWFILE", "LINKFILE"}) fileBuiltins_[name] = vFile();
  fileBuiltins_["NEWFILEPREV"] = firstFile;
  fileBuiltins_["NEWFILENEXT"] = firstFile;
  textBuiltins_["NEWFILENUMBER"] = "1";
  textBuiltins_["NEWFILETOTAL"] = vInt(count).text();
  SetNewFileVars(first);
}

void frameConvertPass::SetNewFileVars(int n) {
  int count = ListCount();
  // A missing list entry repeats the file found before it.
  vFile scratch;
  auto take = [&](int i) {
    if (const vFile* f = OutputFileOf(*entry_, kdtTok::NewFiles, ListName(i).view())) scratch = *f;
  };
  if (n >= 0 && n < count) take(n);
  fileBuiltins_["NEWFILE"] = scratch;
  textBuiltins_["NEWFILENUMBER"] = vInt(n + 1).text();
  if (n - 1 >= 0) {
    if (n - 1 < count) take(n - 1);
    fileBuiltins_["NEWFILEPREV"] = scratch;
  }
  if (n + 1 < count) {
    take(n + 1);
    fileBuiltins_["NEWFILENEXT"] = scratch;
  }
}

void frameConvertPass::CloseLevels(frameLevels& levels, vString& into) {
  auto lookup = [this](const vString& tag) { return LevelStyle(tag); };
  // The closing texts are template text like the macros they close: written with the
  // template's line endings, so one page never mixes two kinds of line ends.
  vString closing;
  levels.Close(&closing, lookup);
  into += frameReplaceLineFeeds(closing, lineEndings_);
}

void frameConvertPass::CloseBodyLevels() {
  vString closing;
  CloseLevels(levels_, closing);
  fileBody_ += closing;
}

void frameConvertPass::CutBeforeNewFile() {
  CloseBodyLevels();
  TakePageNotes();
  WritePage(vInt(NewFileNumber() - 1).text(), fileBody_);
  fileBody_.clear();
  pageHeading_ = 0;
  SetNewFileVars(NewFileNumber());
}

void frameConvertPass::Finish() {
  if (finished_) return;
  finished_ = true;
  CloseBodyLevels();
  PlaceUnanchoredTables();
  TakePageNotes();
  WritePage(vInt(NewFileNumber()).text(), fileBody_);
  fileBody_.clear();
  CommitPages();
  if (contents_ && written_) {
    contents_->headings.insert(contents_->headings.end(), headings_.begin(), headings_.end());
    for (const auto& [entries, place] : indexEntries_) contents_->index.Add(entries, place);
  }
  frameStatus(vString());
}

void frameConvertPass::CommitPages() {
  // One page that failed keeps every older page: none is renamed.
  if (!written_) {
    pendingPages_.clear();
    return;
  }
  // The pages' directory is flushed once for all their renames.
  std::vector<std::string> committed;
  for (const std::unique_ptr<framePageFile>& page : pendingPages_) {
    if (!page->commit(false)) {
      written_ = 0;
      LastError() = "Unable to write the HTML file " + vString(page->path());
      break;
    }
    committed.push_back(page->path());
    ++pagesWritten_;
  }
  framePageSyncDirectories(committed);
  pendingPages_.clear();
}

int frameConvertPass::IsGenerated(int kind) const {
  const kdtFileSet_Options* options = fileSet_.options();
  const kdtExternFiles* record = entry_->externFiles();
  return options && record && ::IsGenerated(*options, *record, kind) ? 1 : 0;
}

bool frameConvertPass::WriteOutput(const vFile& file, const framePageText& text) {
  // A page that cannot be written completely leaves the earlier one under its name, never a
  // part of the new one that looks complete.
  // The document's pages replace the older ones together, when the conversion has written them
  // all (CommitPages); until then each waits on the disk under its temporary name.
  auto page = std::make_unique<framePageFile>(file.fullPath().str());
  bool ok = page->isOpen();
  if (ok && file.hasTypeTag()) {
    std::ostringstream tag;
    ok = writeTag(tag, file.type()) && page->write(tag.view());
  }
  for (std::string_view piece : text.pieces()) ok = ok && page->write(piece);
  if (ok && page->finish()) {
    pendingPages_.push_back(std::move(page));
    return true;
  }
  written_ = 0;
  LastError() = "Unable to write the HTML file " + file.fullPath();
  return false;
}

const kdtExternFile_Data* frameConvertPass::StartExternFile(int kind, const vString& name,
                                                            vString* resolved, vString* macro) {
  const kdtExternFiles_Entry* entry = ExternEntry(kind);
  const kdtExternFile_Data* data = entry ? entry->valueAs(name.view()) : nullptr;
  if (!data) return nullptr;
  const kdtStyle_Data* style = ResolveExternStyle(*entry_, kind, name.view(), *resolved);
  const vFile* file = data->effectiveFile();
  fileBuiltins_["FILE"] = file ? *file : vFile();
  *macro = style ? style->macro() : vString();
  return data;
}

void frameConvertPass::WriteExternFile(const vString& name, int kind, vString& text) {
  if (kind != kdtTok::Tables && kind != kdtTok::AnchoredFrames) return;
  int generate = IsGenerated(kind);
  vString resolved, macro;
  if (StartExternFile(kind, name, &resolved, &macro))
    text = ExpandMacro(resolved, text, macro, generate);
}

void frameConvertPass::WritePage(const vString& name, const framePageBody& body) {
  int generate = IsGenerated(kdtTok::NewFiles);
  vString resolved, macro;
  const kdtExternFile_Data* data = StartExternFile(kdtTok::NewFiles, name, &resolved, &macro);
  if (!data) return;
  framePageText page;
  ExpandPage(resolved, body, macro, generate, page);
  const vFile* file = data->effectiveFile();
  if (!generate || !file) return;
  const kdtFileSet_Options* options = fileSet_.options();
  if (options && options->intField(kdtTok::WebNavigation, 0) != 0)
    frameDropSelfLinks(page.pieces(), frameSelfNames(*file, PageFolder()));
  // Document text is fit already; the template's own text and imported files may not be.
  frameHtmlText(page, htmlText_);
  frameStatus("Generating NewFile: " + file->name());
  vLogCategory("frameConvertPass") << "Outputing " << file->name().view() << std::endl;
  WriteOutput(*file, page);
}

void frameConvertPass::ExpandPage(const vString& name, const framePageBody& body,
                                  const vString& macro, int generate, framePageText& page) {
  // As ExpandMacro, but the body is not copied into the page where the macro names it plainly:
  // the page points to it there.
  generate_ = generate;
  elementName_ = &name;
  elementBody_ = &body;
  vString text = frameReplaceLineFeeds(macro, lineEndings_);
  kdtMacro expander(text);
  expander.LeaveOut(name.view());
  expander.Expand(&frameConvertPass::MacroCallback, this);
  if (expander.HasError())
    macroErrors_.Note(entry_->linkedStyleSet(), name, macro, expander.ErrorText());
  elementName_ = nullptr;
  elementBody_ = nullptr;
  generate_ = 0;
  const std::string_view expansion = page.Keep(text);
  std::size_t from = 0;
  for (std::size_t hole : expander.Holes()) {
    page.Add(expansion.substr(from, hole - from));
    body.AddTo(page);
    from = hole;
  }
  page.Add(expansion.substr(from));
}

vFile frameConvertPass::DocumentOutputFile(const vFile& document) const {
  const kdtFileSet_Options* options = fileSet_.options();
  vString extension;
  if (const kdtStyleSet* styles = entry_->linkedStyleSet())
    if (const kdtStyleSet_Entry* newFiles = styles->entry(kdtTok::NewFiles))
      if (const kdtStyle_Data* first = newFiles->first()) extension = first->extension();
  if (!options) return document;
  // Pages lie beside their documents, or all in the one output folder of the run.
  const auto* folder =
      dynamic_cast<const vFile*>(fileSet_.runtime().find(vString(frameOutputFolderKey)));
  // A document converted earlier in the run has its page; another one gets a name no page has.
  const std::string earlier =
      frameEarlierPage(fileSet_.runtime(), document.fullPath().view(),
                       options->intField(kdtTok::UseDOSFileInfo) != 0, folder != nullptr);
  const vString name = !earlier.empty()
                           ? vString(earlier)
                           : LinkedDocumentName(kdtBaseName(document.name().view()),
                                                extension.view(), fileSet_, frameKdtEdition());
  // A document a book run does not convert, or one in a folder that is not on this machine (the
  // author's drive, which a link could never reach), has its page expected beside ours.
  std::error_code error;
  if (fileSet_.runtime().find(vString(frameBookRunKey)) ||
      !std::filesystem::is_directory(
          std::filesystem::path(document.fullPath().str()).parent_path(), error)) {
    const std::string_view file = name.view();
    const vString page(file.substr(file.find_last_of('/') + 1));
    return vFile::relativeName(PageFolder(), vFile(page, PageFolder(), vString()));
  }
  return vFile::relativeName(PageFolder(), vFile(name, folder ? *folder : document, vString()));
}

namespace {

// Writes the MIF file of one object whole or not at all: the filter writes a new file beside
// the output, which replaces the output only when it is complete.
bool ExtractObject(frameMifPass& filter, const vFile& output, int kind, std::int32_t id) {
  int status = 0;
  vFile temporary = vFile::temporaryIn(output, "mif", &status);
  if (status != 0) return false;
  bool ok = filter.fPassPassThruMIF(temporary, kind, id);
  std::error_code error;
  if (ok) std::filesystem::rename(temporary.fullPath().str(), output.fullPath().str(), error);
  if (!ok || error) {
    temporary.remove();
    return false;
  }
  return true;
}

// The object printed by the host: the extraction filter writes a MIF file beside the output that
// holds only the object, the host opens and prints it, and its PostScript file replaces the
// output. False when no complete PostScript file came of it.
bool PrintObject(frameMifPass& filter, frameHostCommand& command, const vFile& output, int kind,
                 std::int32_t id) {
  int status = 0;
  vFile temporary = vFile::temporaryIn(output, "mif", &status);
  if (status != 0) return false;
  if (!filter.fPassPassThruMIF(temporary, kind, id)) {
    temporary.remove();
    return false;
  }
  command.Open(temporary);
  command.Print(temporary);
  command.Close(temporary);
  const std::string printed = temporary.fullPath().str() + ".ps";
  temporary.remove();
  std::error_code error;
  if (vFile(vString(printed)).isMissing()) return false;
  std::filesystem::rename(printed, output.fullPath().str(), error);
  if (error) vFile(vString(printed)).remove();
  return !error;
}

}  // namespace

// "Foundry": each table and frame file whose kind is generated is made from a MIF file that
// holds only that object, which the table and frame extraction filter writes: as that MIF file
// ("MIF File") or printed by the host to PostScript ("PostScript"). A file that could not be
// made fails the conversion, naming the file.
void frameConvertPass::GenerateExternFiles() {
  struct Kind {
    int kind;
    const vHash* uniques;
    int objectKind;
  };
  const Kind kinds[] = {{kdtTok::Tables, uniqueByTbl_.get(), frameMifPass::kTable},
                        {kdtTok::AnchoredFrames, uniqueByFrame_.get(), frameMifPass::kFrame},
                        {kdtTok::UnanchoredFrames, uniqueByFrame_.get(), frameMifPass::kFrame}};
  std::unique_ptr<frameMifPass> filter;  // prepared once, when the first file needs it
  for (const Kind& k : kinds) {
    const kdtExternFiles_Entry* entry = ExternEntry(k.kind);
    if (!entry || !IsGenerated(k.kind)) continue;
    for (std::size_t i = 0; i < entry->count(); ++i) {
      vString name = entry->nameAt(i);
      const kdtExternFile_Data* data = entry->valueAs(name.view());
      const vFile* out = data ? data->effectiveFile() : nullptr;
      if (!out) continue;
      int id = k.uniques ? kdtIntValue(k.uniques->find(vInt(vInt(name).value())), 0) : 0;
      vString type = data->stringField(kdtTok::UsesType);
      if (type == "MIF File") {
        frameStatus("Generating a MIF File for: " + out->fullPath());
        vFile target = *out;
        target.remove();
        if (!filter) filter = std::make_unique<frameMifPass>(entry_->mifFileInfo());
        if (ExtractObject(*filter, target, k.objectKind, id)) continue;
        LastError() = "Unable to write the MIF file " + out->fullPath() + " of " +
                      (k.objectKind == frameMifPass::kTable ? "table " : "frame ") + name +
                      " from " + entry_->mifFileInfo().fullPath();
      } else if (type == "PostScript") {
        if (command_) {
          frameStatus("Generating PostScript for: " + out->fullPath());
          vFile target = *out;
          target.remove();
          if (!filter) filter = std::make_unique<frameMifPass>(entry_->mifFileInfo());
          if (PrintObject(*filter, *command_, target, k.objectKind, id)) continue;
        }
        LastError() = !command_ ? "Unable to generate PostScript for: " + out->fullPath() +
                                      " (printing needs the host application)"
                      : command_->Failed()
                          ? vString("Unable to connect to FrameMaker")
                          : "Unable to generate PostScript for: " + out->fullPath();
      } else {
        continue;
      }
      SetOk(0);
      return;
    }
  }
}
