// The conversion driver's steps.
#include "app/frameMifDriver.h"

#include <memory>
#include <string>
#include <vector>

#include "app/frameDocumentWarnings.h"
#include "mif/frameMif.h"
#include "passes/frameConvertPass.h"
#include "passes/frameEdition.h"
#include "passes/framePassBase.h"
#include "passes/frameScanPass.h"
#include "support/vFile.h"
#include "support/vLog.h"
#include "support/vMessageSink.h"
#include "support/vPath.h"
#include "support/vSlist.h"
#include "template/kdtFileSet.h"

vString& frameMifDriver::LastError(kdtFileSet& fileSet) {
  return *framePassBase::Record<vString>(fileSet.runtime(), frameLastErrorKey);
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

int frameMifDriver::Parse(framePass& pass, int index, const char* step, bool report) {
  frameMif parser(&fileSet_);
  if (!parser.ScanMIF(pass)) {
    RecordFailure(index, std::string("could not be ") + step + ".\n");
    return 0;
  }
  // What the parser could not read past is lost content: the step fails rather than write pages
  // without it. What it worked round is shown once, by the first scan of the document.
  if (!parser.Failure().empty()) {
    RecordFailure(index, parser.Failure() + "\n");
    return 0;
  }
  if (report) frameShowWarnings(Entry(index).mifFileInfo().fullPath().str(), parser.Warnings());
  // A file cut short parses, and its pages would be written as if they were complete.
  if (parser.EndedInsideStatement()) {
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
      result = pass.ok() ? Parse(pass, index, "scanned", true) : 0;
      break;
    }
    case frameEdition::kFoundry: {
      // The first scan has the host write an intermediate MIF file of the document; the second
      // reads it through the condition filter.
      auto first = std::make_unique<frameScanPass>(fileSet_, index, 0);
      const bool firstDone = first->ok() && Parse(*first, index, "scanned", true);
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
  pagesWritten_ = 0;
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
    // The pages are written, but a macro that stopped at an error cut them short: the step says
    // so instead of reporting success.
    if (result && pass.htmlText().replaced != 0) {
      const frameHtmlTextReport& report = pass.htmlText();
      const std::string at =
          report.firstLine ? " at line " + std::to_string(report.firstLine) : std::string();
      vMessageSink::warning(frameWarningText(
          entry.mifFileInfo().fullPath().str(), 0,
          std::to_string(report.replaced) + " character" + (report.replaced == 1 ? "" : "s") +
              " that HTML does not allow " + (report.replaced == 1 ? "was" : "were") +
              " decoded or replaced; the first" + at + ": " + report.first));
    }
    if (result && pass.macroErrors().any()) {
      if (beforeTelling_) beforeTelling_();
      LastError(fileSet_) =
          vString(pass.macroErrors().Text(fileSet_, entry.mifFileInfo().fullPath().str()));
      result = 0;
    }
    pagesWritten_ = pass.pagesWritten();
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
