// The converter's commands.
#include "app/frameConverter.h"

#include "app/frameBusy.h"
#include "app/frameDefaultTemplate.h"
#include "app/frameMifDriver.h"
#include "passes/frameBookRun.h"
#include "passes/frameContents.h"
#include "passes/framePassBase.h"
#include "support/vApp.h"
#include "support/vAssociation.h"
#include "support/vFile.h"
#include "support/vInt.h"
#include "support/vMessageSink.h"
#include "support/vPath.h"
#include "template/kdtEFiles.h"
#include "template/kdtFileSet.h"

std::string frameVersionText(const vApp& app) {
  return app.product().str() + " Docweave " + app.edition().str() + " version " +
         app.version().str();
}

std::string frameMissingFileText(const std::string& name, const std::string& directory) {
  return "The specified file `" + name + "'\nin the directory `" + directory +
         "'\ndoes not exist or could not be found.\n";
}

std::string frameWrongTypeText(const std::string& type) {
  return "Cannot process files of type `" + type + "'.\n";
}

std::string frameNotRegularText(const vFile& file) {
  // The file-type bits of the examined mode, as the file system reports them.
  const char* what = nullptr;
  switch (file.mode() & 0170000) {
    case 0100000:
      return {};
    case 0040000:
      what = "a directory";
      break;
    case 0020000:
      what = "a character device";
      break;
    case 0060000:
      what = "a block device";
      break;
    case 0010000:
      what = "a pipe";
      break;
    case 0140000:
      what = "a socket";
      break;
    default:
      what = "not an ordinary file";
      break;
  }
  return "`" + file.fullPath().str() + "' is " + what + ", not a regular file.\n";
}

frameConverter::frameConverter(std::shared_ptr<kdtFileSet> fileSet, frameConverterView* view)
    : fileSet_(std::move(fileSet)), view_(view ? view : &defaultView_) {}

bool frameConverter::LoadDocument(const std::string& document, const std::string& mifFile) {
  return LoadDocument(vFile(vString(document)), vFile(vString(mifFile)));
}

bool frameConverter::LoadDocument(const vFile& document, const vFile& mifFile) {
  // A text left by an earlier command must not stand for a failure of this one.
  frameMifDriver::LastError(*fileSet_).clear();

  vFile mif(mifFile);
  const bool present = mif.check();
  if (!present) {
    vMessageSink::error(frameMissingFileText(vPath::fileName(mif.fullPath()).str(),
                                             vPath::resolve(mif.fullPath(), "..").str()));
    return false;
  }
  if (mif.type() != vFile::kMifFile) {
    // A device or a pipe has no type at all: what it is says more than an empty type.
    const std::string notRegular = frameNotRegularText(mif);
    vMessageSink::error(mif.type().empty() && !notRegular.empty()
                            ? notRegular
                            : frameWrongTypeText(mif.type().str()) + notRegular);
    return false;
  }

  kdtSelection_Files& files = *fileSet_->files();
  const std::string key = document.fullPath().str();
  if (const kdtFile* previous = files.file(1)) {
    // The names of another document's pages stay taken for the rest of the run, so that a later
    // document never writes its pages under them (chapter1 and chapter10 share their 8.3 base).
    const vFile* previousDocument = previous->fileInfo();
    const std::string previousKey = previousDocument ? previousDocument->fullPath().str() : "";
    if (previousKey == key) {
      ReleaseExternNames(*fileSet_, *previous);
    } else {
      SetAside(*previous);
    }
    files.RemoveItem(1);
  }
  AppendDocumentEntry(document, mif);
  SetDestDirBeside(mif);

  frameMifDriver driver(*fileSet_);
  const bool scanned = driver.ScanFile(1) != 0;
  if (!scanned) ShowLastError();
  view_->RefreshLists();
  return scanned;
}

bool frameConverter::RunConvert(const std::string& document, const std::string& mifFile) {
  return RunConvert(vFile(vString(document)), vFile(vString(mifFile)));
}

bool frameConverter::RunConvert(const vFile& document, const vFile& mifFile) {
  frameBusyScope busy;
  bool converted = false;
  pagesWritten_ = 0;
  if (LoadDocument(document, mifFile)) {
    frameMifDriver driver(*fileSet_);
    driver.SetBeforeTellingMacroErrors(beforeTelling_);
    const int index = fileSet_->files()->index();
    const bool scanned = driver.ScanFileAndDependents(index) != 0;
    // The names of the contents and index pages are settled with the document's own.
    if (scanned && contentsOn_) frameStartContents(*fileSet_, index, index, document, false);
    Scanned();
    converted = scanned && driver.ConvertFile(index) != 0;
    pagesWritten_ = driver.PagesWritten();
    const bool contentsWritten = WriteContents(converted, &pagesWritten_);
    ReleaseDocumentMif();
    if (converted) {
      vMessageSink::info(frameConversionComplete);
    } else {
      ShowLastError();
    }
    converted = converted && contentsWritten;
  } else {
    Scanned();
    // The load step may have built the entry before its scan failed; its MIF copy goes too.
    ReleaseDocumentMif();
  }
  view_->SyncSelection();
  return converted;
}

void frameConverter::AppendDocumentEntry(const vFile& document, const vFile& mif) {
  // A document converted again gives up its own earlier names, and so gets them back.
  ReleaseEarlierNames(document.fullPath().str());
  std::shared_ptr<kdtFile> entry = frameNewDocumentEntry(*fileSet_);
  entry->put(kdtTok::FileInfo, std::make_shared<vFile>(document));
  entry->mifFileInfo() = mif;
  AddExternNames(*fileSet_, *entry);
  fileSet_->files()->add("", entry);
}

void frameConverter::SetDestDirBeside(const vFile& file) {
  // The parent of the full path: unlike its text before the last separator, also right for a
  // file in the root directory. Made without environment expansion: the folder's name is a
  // name, whatever "$" or "%" it holds.
  const auto* outputFolder =
      dynamic_cast<const vFile*>(fileSet_->runtime().find(vString(frameOutputFolderKey)));
  fileSet_->options()->put(
      kdtTok::DestDir,
      outputFolder ? std::make_shared<vFile>(*outputFolder)
                   : std::make_shared<vFile>(vPath::resolve(file.fullPath(), ".."), file, vString()));
}

void frameConverter::SetEntriesAside() {
  kdtSelection_Files& files = *fileSet_->files();
  while (files.count() > 1) {
    const kdtFile* entry = files.file(files.count() - 1);
    if (entry) SetAside(*entry);
    files.RemoveItem(static_cast<int>(files.count() - 1));
  }
}

int frameConverter::RunBook(const vFile& book, const std::vector<vFile>& documents, int* pages) {
  frameBusyScope busy;
  frameMifDriver::LastError(*fileSet_).clear();
  pagesWritten_ = 0;
  *pages = 0;
  SetEntriesAside();
  kdtSelection_Files& files = *fileSet_->files();
  for (const vFile& document : documents) AppendDocumentEntry(document, document);
  SetDestDirBeside(book);
  vHash& runtime = fileSet_->runtime();
  runtime.insertOrAssign(std::make_shared<vString>(frameBookRunKey), std::make_shared<vInt>(1));
  runtime.remove(vString(frameLinksOutsideKey));
  // The split table holds only this book's keys: those of a document converted before it name
  // entries of the file list that are gone, and would send links into the wrong chapter.
  runtime.remove(vString(frameSplitInfoKey));

  // Every chapter's keys are in the split table before the first page is written.
  std::vector<bool> scanned(documents.size() + 1, false);
  frameMifDriver driver(*fileSet_);
  for (std::size_t i = 1; i <= documents.size(); ++i) {
    files.setIndex(static_cast<int>(i));
    frameMifDriver::LastError(*fileSet_).clear();
    scanned[i] = driver.ScanFile(static_cast<int>(i)) != 0;
    if (!scanned[i]) ShowLastError();
  }
  if (contentsOn_)
    frameStartContents(*fileSet_, 1, static_cast<int>(documents.size()), book, true);
  Scanned();
  driver.SetBeforeTellingMacroErrors(beforeTelling_);
  int converted = 0;
  for (std::size_t i = 1; i <= documents.size(); ++i) {
    if (!scanned[i]) continue;
    files.setIndex(static_cast<int>(i));
    frameMifDriver::LastError(*fileSet_).clear();
    const bool ok = driver.ConvertFile(static_cast<int>(i)) != 0;
    *pages += driver.PagesWritten();
    if (ok) {
      ++converted;
      vMessageSink::info(frameConversionComplete);
    } else {
      ShowLastError();
    }
  }
  // The contents and index pages, of the chapters that converted; a failure costs a chapter's
  // place in the count, so that the run does not end with status 0.
  if (!WriteContents(converted > 0, pages)) --converted;
  for (std::size_t i = 1; i < files.count(); ++i) files.file(i)->mifFileInfo() = vFile();
  // The next document loads into entry 1 again; the chapters' page names stay taken.
  SetEntriesAside();

  if (const auto* outside = dynamic_cast<const vHash*>(runtime.find(vString(frameLinksOutsideKey)))) {
    std::map<std::string, int> targets;  // in name order, for a stable message
    outside->forEach([&targets](const vAssociation& association) {
      const auto* name = dynamic_cast<const vString*>(association.key());
      const auto* count = dynamic_cast<const vInt*>(association.value());
      if (name && count) targets[name->str()] = count->value();
    });
    int links = 0;
    std::string names;
    for (const auto& [name, count] : targets) {
      links += count;
      names += (names.empty() ? "" : ", ") + name;
    }
    vMessageSink::warning("docweave convert: " + book.fullPath().str() + ": " +
                          std::to_string(links) + (links == 1 ? " link" : " links") +
                          " to documents not converted: " + names);
  }
  runtime.remove(vString(frameBookRunKey));
  runtime.remove(vString(frameLinksOutsideKey));
  pagesWritten_ = *pages;
  view_->RefreshLists();
  view_->SyncSelection();
  return converted;
}

void frameConverter::SetRunHooks(std::function<void()> scanned,
                                 std::function<void()> beforeTelling) {
  scanned_ = std::move(scanned);
  beforeTelling_ = std::move(beforeTelling);
}

void frameConverter::Scanned() {
  if (scanned_) scanned_();
}

std::vector<frameDocumentNames> frameConverter::LoadedNames() const {
  std::vector<frameDocumentNames> documents;
  const kdtSelection_Files& files = *fileSet_->files();
  for (std::size_t i = 1; i < files.count(); ++i) {
    const kdtFile* entry = files.file(i);
    const vFile* document = entry ? entry->fileInfo() : nullptr;
    if (document)
      documents.push_back(
          {document->fullPath().str(), ExternNamesOf(*entry), FirstPageNamesOf(*entry)});
  }
  // The run's contents and index pages hold their names as the lead document's.
  if (const auto* contents =
          dynamic_cast<const frameContents*>(fileSet_->runtime().find(vString(frameContentsKey))))
    if (!documents.empty() && contents->entryIndex == 1)
      documents.front().names.insert(documents.front().names.end(), contents->names.begin(),
                                     contents->names.end());
  return documents;
}

void frameConverter::TakeNames(const std::vector<frameDocumentNames>& documents) {
  for (const frameDocumentNames& document : documents) {
    ReleaseEarlierNames(document.document);
    for (const auto& [regular, dos] : document.names) {
      kdtAddName(fileSet_->regNames(), regular);
      kdtAddName(fileSet_->dosNames(), dos);
    }
    earlierNames_[document.document] = document.names;
    frameNoteEarlierPage(fileSet_->runtime(), document.document, document.firstPage.first,
                         document.firstPage.second);
  }
}

void frameConverter::ReleaseEarlierNames(const std::string& document) {
  frameNoteEarlierPage(fileSet_->runtime(), document, "", "");
  auto earlier = earlierNames_.find(document);
  if (earlier == earlierNames_.end()) return;
  for (const auto& [regular, dos] : earlier->second) {
    kdtReleaseName(fileSet_->regNames(), regular);
    kdtReleaseName(fileSet_->dosNames(), dos);
  }
  earlierNames_.erase(earlier);
}

void frameConverter::SetAside(const kdtFile& entry) {
  const vFile* document = entry.fileInfo();
  const std::string path = document ? document->fullPath().str() : std::string();
  earlierNames_[path] = ExternNamesOf(entry);
  const auto [regular, dos] = FirstPageNamesOf(entry);
  if (document) frameNoteEarlierPage(fileSet_->runtime(), path, regular, dos);
}

void frameConverter::SetOutputFolder(const vFile& folder) {
  const vString key(frameOutputFolderKey);
  if (folder.name().empty()) {
    fileSet_->runtime().remove(key);
  } else {
    fileSet_->runtime().insertOrAssign(std::make_shared<vString>(key),
                                       std::make_shared<vFile>(folder));
  }
}

void frameConverter::Convert(const std::string& document, const std::string& mifFile) {
  RunConvert(document, mifFile);
}

void frameConverter::Mapping(const std::string& document, const std::string& mifFile) {
  view_->ShowWindow();
  frameBusyScope busy;
  LoadDocument(document, mifFile);
  ReleaseDocumentMif();
}

void frameConverter::Exiting() {
  frameBusy::On();
  frameBusy::Off();
  view_->PostQuit(0);
}

void frameConverter::ReleaseDocumentMif() {
  if (kdtFile* entry = fileSet_->files()->file(1)) frameMifDriver::ReleaseMifFile(*entry);
}

bool frameConverter::WriteContents(bool converted, int* pages) {
  if (!converted) {
    fileSet_->runtime().remove(vString(frameContentsKey));
    return true;
  }
  std::string error;
  if (frameWriteContents(*fileSet_, &error, pages)) return true;
  vMessageSink::error(error);
  return false;
}

void frameConverter::ShowLastError() {
  vMessageSink::error(frameMifDriver::LastError(*fileSet_).view());
}
