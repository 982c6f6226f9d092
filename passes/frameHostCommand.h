// What the "Foundry" edition asks of its host automation: the record kept under
// "FileSet Command" that drives the host application to open, save as MIF, print and close
// documents in a working directory. The automation itself lives with the converter program,
// which installs the maker of its records; without one the Foundry steps refuse with a reason.
#ifndef DOCWEAVE_PASSES_FRAMEHOSTCOMMAND_H_
#define DOCWEAVE_PASSES_FRAMEHOSTCOMMAND_H_

#include <functional>
#include <memory>

#include "support/vCollectable.h"
#include "support/vFile.h"
#include "support/vString.h"

class frameHostCommand : public vCollectable {
 public:
  // The destination directory the record was made for.
  virtual const vFile& WorkingDirectory() const = 0;
  // Non-zero when the host application could not be started: every operation does nothing.
  virtual int Failed() const = 0;
  virtual void Open(const vFile& file) = 0;
  virtual void Close(const vFile& file) = 0;
  // Saves the document on screen as MIF under `file` and waits until it is complete.
  virtual void SaveAsMif(const vFile& file) = 0;
  // Prints `file` (open) to its name with the extension "ps" and waits until it is complete.
  virtual void Print(const vFile& file) = 0;

  // Makes the record for a destination directory.
  using Maker = std::function<std::shared_ptr<frameHostCommand>(const vFile& directory)>;
  // Installs the maker (an empty one removes it); the program that has the automation calls it
  // once at start-up.
  static void SetMaker(Maker maker);
  // A new record for `directory`, or null when no maker is installed.
  static std::shared_ptr<frameHostCommand> Make(const vFile& directory);
};

// Has the host application write `source` as MIF into `*destination` (a new temporary name in
// the working directory when `*destination` does not exist; deleted first when it does). False
// with the reason in `*error` when no MIF file came of it.
bool frameGenerateIntermediateMIF(const vFile& source, vFile* destination,
                                  frameHostCommand& command, vString* error);

#endif  // DOCWEAVE_PASSES_FRAMEHOSTCOMMAND_H_
