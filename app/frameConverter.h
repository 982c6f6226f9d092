// frameConverter: the converter's commands over the one template it holds for its whole run.
// "convert" loads a document into the template's document entry, scans it and the documents it
// links to and writes its HTML next to its MIF file; "mapping" loads it for the main window;
// "exiting" ends the event loop. Every result is shown through the message interface.
#ifndef DOCWEAVE_APP_FRAMECONVERTER_H_
#define DOCWEAVE_APP_FRAMECONVERTER_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frameCommandHandler.h"
#include "app/frameConverterView.h"

class kdtFile;
class kdtFileSet;
class vApp;
class vFile;

// The identity the converter gives its application object.
inline constexpr const char* frameProduct = "Korvane";
inline constexpr const char* frameEdition = "Vintner";
inline constexpr const char* frameVersion = DOCWEAVE_VERSION;  // the project version (CMake)
// "Korvane Docweave Vintner version 1.5" for the application object's fields.
std::string frameVersionText(const vApp& app);

// The texts of the converter's message boxes.
inline constexpr const char* frameConversionComplete = "HTML conversion complete.";
// Three lines, each ending in a line feed: the file's name part and directory part in quotes.
std::string frameMissingFileText(const std::string& name, const std::string& directory);
// "Cannot process files of type `TYPE'.\n"
std::string frameWrongTypeText(const std::string& type);
// For a file that is not a regular one (a directory, a device, a pipe): a line that says what
// it is, after the type text. Empty for a regular file.
std::string frameNotRegularText(const vFile& file);

// The names that the pages and other external files of one document hold in a run (ordinary,
// short), by the document's path.
struct frameDocumentNames {
  std::string document;
  std::vector<std::pair<std::string, std::string>> names;
  std::pair<std::string, std::string> firstPage;  // empty when it has no page
};

class frameConverter : public frameCommandHandler {
 public:
  // Takes a template normalised for the run (frameLoadTemplate). `view` (not owned) may be null.
  explicit frameConverter(std::shared_ptr<kdtFileSet> fileSet, frameConverterView* view = nullptr);

  kdtFileSet& FileSet() { return *fileSet_; }

  // The load step: checks that `mifFile` is a MIF document, rebuilds the document entry for it
  // (entry 1, selected) with `document` as the original document, sends the output to the MIF
  // file's directory and scans it. False, after its error message, when the file is missing, of
  // another type, or the scan fails.
  bool LoadDocument(const std::string& document, const std::string& mifFile);
  // The same for file objects made already: their names stand as they are (the paths above go
  // through environment expansion first).
  bool LoadDocument(const vFile& document, const vFile& mifFile);

  // The "convert" command: the load step, then (only when it succeeded) the scan of the document
  // and the documents it links to where they are not current, and the conversion. The MIF file
  // is released (deleted unless it is the document) in every case. Shows "HTML conversion
  // complete." or the error text; true on success.
  bool RunConvert(const std::string& document, const std::string& mifFile);
  bool RunConvert(const vFile& document, const vFile& mifFile);

  // Converts the documents of one book as one run: each gets its own entry in the file list, every
  // one is scanned before any is converted, so that links between them land on the right page,
  // and the pages go beside the book (or into the output folder). Shows "HTML conversion
  // complete." or the error text for each, then the documents outside the book that links point
  // at. Returns the number converted; `pages` gets the pages written. The chapters' entries are
  // set aside afterwards (their page names stay taken), so the next document loads as entry 1.
  int RunBook(const vFile& book, const std::vector<vFile>& documents, int* pages);

  // Where the load step sends the pages: into `folder` (a directory that exists) for every
  // document from now on, links to other documents pointing at their pages there too; an empty
  // file puts each document's pages beside its MIF file again, as by default.
  void SetOutputFolder(const vFile& folder);
  // Whether a run makes its contents and index pages (the template permitting); on by default.
  void SetContents(bool on) { contentsOn_ = on; }
  // The pages the last "convert" wrote.
  int PagesWritten() const { return pagesWritten_; }

  // For a run whose files convert in other processes. `scanned` runs once per "convert" or book,
  // when every scan is done and the names of the pages are settled; `beforeTelling` before a
  // conversion tells its macro errors.
  void SetRunHooks(std::function<void()> scanned, std::function<void()> beforeTelling);
  // The names of the documents in the file list now (after `scanned`: the ones just scanned).
  std::vector<frameDocumentNames> LoadedNames() const;
  // Takes the names as if these documents had converted here: each gives up the names it held
  // earlier in the run, and its new names stay taken for the rest of the run.
  void TakeNames(const std::vector<frameDocumentNames>& documents);

  void Convert(const std::string& document, const std::string& mifFile) override;
  void Mapping(const std::string& document, const std::string& mifFile) override;
  void Exiting() override;

 private:
  void ReleaseDocumentMif();
  // Moves every document entry out of the file list, its page names kept taken for the run.
  void SetEntriesAside();
  // Appends an entry for the document (its earlier names given up first) with its names taken.
  void AppendDocumentEntry(const vFile& document, const vFile& mif);
  // The options' DestDir: the output folder of the run, else the folder that holds `file`.
  void SetDestDirBeside(const vFile& file);
  void ShowLastError();
  // After a run: writes its contents and index pages when `converted`, else drops them. False,
  // after the error message, only when they could not be written.
  bool WriteContents(bool converted, int* pages);

  std::shared_ptr<kdtFileSet> fileSet_;
  // Gives up the names a document held earlier in the run, if any.
  void ReleaseEarlierNames(const std::string& document);
  // Keeps the entry's names as a document converted earlier in the run.
  void SetAside(const kdtFile& entry);
  void Scanned();

  // The names of the other documents loaded in this run, by document path: they stay in the
  // template's name tables.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> earlierNames_;
  std::function<void()> scanned_, beforeTelling_;
  frameConverterView defaultView_;
  frameConverterView* view_;
  int pagesWritten_ = 0;
  bool contentsOn_ = true;
};

#endif  // DOCWEAVE_APP_FRAMECONVERTER_H_
