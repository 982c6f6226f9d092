// The conversion driver's steps.
#include "app/frameMifDriver.h"

#include <ostream>
#include <streambuf>
#include <string_view>

#include "mif/frameMif.h"
#include "mif/frameMifscan.h"
#include "passes/frameConvertPass.h"
#include "passes/frameEdition.h"
#include "passes/frameScanPass.h"
#include "support/vFile.h"
#include "support/vLog.h"
#include "support/vPath.h"
#include "support/vSlist.h"
#include "template/kdtFileSet.h"

namespace {

// Watches the scanner's and the parser's messages for the end of input inside a statement: the
// scanner's end-state message, or the parser meeting the end code where a statement is still
// open. Either means a truncated or damaged file, whose pages would otherwise be written as if
// they were complete. Keeps only the ends of the current line, so a flood of messages costs no
// memory.
class EndOfInputWatch : public std::streambuf {
 public:
  bool endedEarly() const { return endedEarly_; }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\n') {
      if (head_ == kScannerText || tail_.ends_with(kParserText)) endedEarly_ = true;
      head_.clear();
      tail_.clear();
      return c;
    }
    if (head_.size() <= kScannerText.size()) head_ += static_cast<char>(c);
    tail_ += static_cast<char>(c);
    if (tail_.size() > 2 * kParserText.size()) tail_.erase(0, tail_.size() - kParserText.size());
    return c;
  }

 private:
  static constexpr std::string_view kScannerText =
      "Error: File ended while in a non-standard end state.";
  static constexpr std::string_view kParserText = ": Encountered unexpected token 0";

  std::string head_, tail_;
  bool endedEarly_ = false;
};

}  // namespace

vString& frameMifDriver::LastError(kdtFileSet& fileSet) {
  const vString key(frameLastErrorKey);
  if (auto* text = dynamic_cast<vString*>(fileSet.runtime().find(key))) return *text;
  auto made = std::make_shared<vString>();
  fileSet.runtime().insertOrAssign(std::make_shared<vString>(key), made);
  return *made;
}

kdtFile& frameMifDriver::Entry(int index) const {
  kdtFile* entry = index > 0 ? fileSet_.files()->file(static_cast<std::size_t>(index)) : nullptr;
  if (!entry) vAssertFailed("SomeSelected!=0", "frameMif", __LINE__);
  return *entry;
}

void frameMifDriver::RecordFailure(int index, const std::string& what) {
  vString& error = LastError(fileSet_);
  if (!error.empty()) return;  // the pass said why
  kdtFile& entry = Entry(index);
  vFile mif(entry.mifFileInfo());
  std::string text = "The MIF file `" + mif.fullPath().str() + "'\n";
  if (!mif.check()) {
    text += "does not exist or could not be read.\n";
  } else if (mif.type() != vFile::kMifFile) {
    text += "is no longer a MIF document (its type is `" + mif.type().str() + "').\n";
  } else {
    text += what;
  }
  error = vString(text);
}

int frameMifDriver::Parse(framePass& pass, int index, const char* step) {
  EndOfInputWatch watch;
  std::ostream messages(&watch);
  frameMifscan().SetMessageStream(&messages);
  frameMif parser(&fileSet_);
  parser.SetMessageStream(&messages);
  const int parsed = parser.ScanMIF(pass);
  frameMifscan().SetMessageStream(nullptr);
  if (!parsed) {
    RecordFailure(index, std::string("could not be ") + step + ".\n");
    return 0;
  }
  if (watch.endedEarly()) {
    RecordFailure(index, "ends inside a statement: it is truncated or damaged.\n");
    return 0;
  }
  return 1;
}

int frameMifDriver::ScanFile(int index) {
  if (index == 0) vAssertFailed("SomeSelected!=0", "frameMif", __LINE__);
  kdtFile& entry = Entry(index);
  int result = 0;
  switch (frameCurrentEdition()) {
    case frameEdition::kVintner: {
      frameScanPass pass(fileSet_, index, 0);
      result = pass.ok() ? Parse(pass, index, "scanned") : 0;
      break;
    }
    case frameEdition::kFoundry: {
      // The first scan has the host write an intermediate MIF file of the document; the second
      // reads it through the condition filter.
      auto first = std::make_unique<frameScanPass>(fileSet_, index, 0);
      const bool firstDone = first->ok() && Parse(*first, index, "scanned");
      first.reset();
      if (firstDone) {
        frameScanPass second(fileSet_, index, 1);
        result = second.ok() ? Parse(second, index, "scanned") : 0;
      }
      break;
    }
    case frameEdition::kOther:
      vAssertFailed("FALSE", "frameMif", __LINE__);
  }
  if (result) {
    entry.scanNeeded = 0;
  } else {
    RecordFailure(index, "could not be scanned.\n");
  }
  return result;
}

int frameMifDriver::ScanFileAndDependents(int index) {
  kdtFile& entry = Entry(index);
  const int result = IsCurrent(entry) ? 1 : ScanFile(index);
  // The scan pass keeps the list of linked documents; a copy, since their scans may replace it.
  std::vector<int> dependents;
  if (auto* list = dynamic_cast<vSlist*>(entry.runtime().find(vString(frameLinkDependKey)))) {
    for (std::size_t i = 0; i < list->size(); ++i) dependents.push_back(kdtIntValue(list->at(i)));
  }
  const std::size_t count = fileSet_.files()->count();
  for (int dependent : dependents) {
    // Indexes outside the file list (or the defaults entry) name no document to scan.
    if (dependent <= 0 || static_cast<std::size_t>(dependent) >= count) continue;
    if (!IsCurrent(Entry(dependent))) ScanFile(dependent);
  }
  return result;
}

std::string frameMifDriver::UnsafeOutput(kdtFile& entry) const {
  const kdtExternFiles* record = entry.externFiles();
  if (!record) return {};
  const vFile* destDir = fileSet_.options() ? fileSet_.options()->destDir() : nullptr;
  const vString outputDir = destDir && !destDir->name().empty() ? destDir->fullPath() : vString();
  const vFile* sources[] = {&entry.mifFileInfo(), entry.fileInfo()};
  for (int kind :
       {kdtTok::NewFiles, kdtTok::Tables, kdtTok::AnchoredFrames, kdtTok::UnanchoredFrames}) {
    const kdtExternFiles_Entry* files = record->entry(kind);
    for (std::size_t i = 0; files && i < files->count(); ++i) {
      const kdtExternFile_Data* data = files->valueAt(i);
      const vFile* output = data ? data->effectiveFile() : nullptr;
      if (!output || output->name().empty()) continue;
      const std::string path = output->fullPath().str();
      // Stored names and style extensions come with the template; neither may lead out of the
      // output folder.
      if (!outputDir.empty() && vPath::resolve(path, "..") != outputDir) {
        return "The HTML file `" + path + "'\nlies outside the output folder `" + outputDir.str() +
               "'.\n";
      }
      for (const vFile* source : sources) {
        if (source && !source->name().empty() && output->isEqual(*source)) {
          return "The HTML file `" + path +
                 "'\nwould be written over the document it is made from.\n";
        }
      }
    }
  }
  return {};
}

int frameMifDriver::ConvertFile(int index) {
  if (index == 0) vAssertFailed("SomeSelected!=0", "frameMif", __LINE__);
  kdtFile& entry = Entry(index);
  if (const std::string unsafe = UnsafeOutput(entry); !unsafe.empty()) {
    entry.converted = 0;
    LastError(fileSet_) = vString(unsafe);
    return 0;
  }
  int result = 0;
  {
    frameConvertPass pass(fileSet_, index);
    result = pass.ok() ? Parse(pass, index, "converted") : 0;
    // The last output file is written when the pass ends: only after a complete parse, so a
    // failed one neither leaves an unfinished page nor replaces an earlier good one. A page that
    // could not be written completely fails the step.
    if (result) {
      pass.Finish();
    } else {
      pass.Abandon();
    }
    if (!pass.written()) result = 0;
  }
  entry.converted = result ? 1 : 0;
  if (!result) RecordFailure(index, "could not be converted.\n");
  return result;
}

int frameMifDriver::IsCurrent(kdtFile& entry) {
  if (entry.scanNeeded) return 0;
  vFile* document = entry.fileInfo();
  vFile& mif = entry.mifFileInfo();
  if (!document || !document->unchanged() || !mif.unchanged()) return 0;
  document->examine();
  mif.examine();
  if (document->isMissing() || mif.isMissing()) return 0;
  return mif.modificationTime() >= document->modificationTime() ? 1 : 0;
}

void frameMifDriver::ReleaseMifFile(kdtFile& entry) {
  // Without a document there is nothing to tell a temporary copy from the user's own file.
  if (!entry.fileInfo()) {
    entry.mifFileInfo() = vFile();
    return;
  }
  entry.ReleaseMifFile();
}
