// The conversion driver: the steps the converter's commands run over one file entry of the
// template. Each step builds one pass (scan or convert) for the entry, lets the MIF parser drive
// it over the entry's MIF file and destroys it; the up-to-date test decides when a document must
// be scanned again, and the release step deletes the temporary MIF copy of a document.
#ifndef DOCWEAVE_APP_FRAMEMIFDRIVER_H_
#define DOCWEAVE_APP_FRAMEMIFDRIVER_H_

#include <functional>
#include <string>
#include <utility>

class kdtFile;
class kdtFileSet;
class framePass;
class vFile;
class vString;

class frameMifDriver {
 public:
  // Bound to `fileSet`, which must outlive the driver.
  explicit frameMifDriver(kdtFileSet& fileSet) : fileSet_(fileSet) {}
  // Runs `ready` before a conversion tells its macro errors: the styles the run has told already
  // must be known by then (a batch converting in several processes fetches them).
  void SetBeforeTellingMacroErrors(std::function<void()> ready) {
    beforeTelling_ = std::move(ready);
  }

  // Scans entry `index` (1 and up; 0 is the assertion "SomeSelected!=0"): 1 on success, when the
  // entry's scan-needed flag is cleared, else 0. "Foundry" scans twice (the second time through
  // the condition filter); an edition other than "Vintner" or "Foundry" is the assertion "FALSE".
  int ScanFile(int index);
  // Scans the entry unless it is current, then every document it links to that is not current
  // (those results are not used). The entry's result.
  int ScanFileAndDependents(int index);
  // Converts entry `index` to HTML: 1 on success, else 0; sets the entry's converted flag to
  // match. A conversion that fails does not write the page it was building.
  int ConvertFile(int index);
  // The pages the last ConvertFile put in place.
  int PagesWritten() const { return pagesWritten_; }

  // 1 when the entry needs no new scan: its scan-needed flag is clear, its document and MIF file
  // are unchanged since they were last examined, both still exist, and the MIF file is not older
  // than the document.
  static int IsCurrent(kdtFile& entry);
  // Deletes the entry's MIF file when the entry has a document and the MIF file is another file
  // (a directory never), then empties the entry's MIF file.
  static void ReleaseMifFile(kdtFile& entry);

  // When a step fails, the template's "FileSet LastErrorMessage" holds what the user is shown.
  // A pass that fails for a reason of its own writes that reason there; when nothing did, the
  // driver writes a text that names the MIF file and what went wrong.
  static vString& LastError(kdtFileSet& fileSet);

 private:
  kdtFile& Entry(int index) const;
  // Why an external file of `entry` must not be written (it lies outside the output folder, or on
  // the entry's MIF file or document), or empty.
  std::string UnsafeOutput(kdtFile& entry) const;
  // Parses the pass's MIF file; 0 when the file could not be parsed as a MIF document or not to
  // its end. `report`: show what the parser worked round (the document's first scan).
  int Parse(framePass& pass, int index, const char* step, bool report = false);
  void RecordFailure(int index, const std::string& what);

  kdtFileSet& fileSet_;
  std::function<void()> beforeTelling_;
  int pagesWritten_ = 0;
};

#endif  // DOCWEAVE_APP_FRAMEMIFDRIVER_H_
