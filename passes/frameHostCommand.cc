// The host automation seam of the "Foundry" edition and the intermediate MIF step on it.
#include "passes/frameHostCommand.h"

#include <utility>

#include "passes/frameStatus.h"

namespace {
// A function-local static is built on first use, so a maker can be installed even from another
// file's static initializer.
frameHostCommand::Maker& TheMaker() {
  static frameHostCommand::Maker maker;
  return maker;
}
}  // namespace

void frameHostCommand::SetMaker(Maker maker) {
  TheMaker() = std::move(maker);
}

std::shared_ptr<frameHostCommand> frameHostCommand::Make(const vFile& directory) {
  // An empty std::function tests false; calling it would throw, so null is returned instead.
  return TheMaker() ? TheMaker()(directory) : nullptr;
}

bool frameGenerateIntermediateMIF(const vFile& source, vFile* destination,
                                  frameHostCommand& command, vString* error) {
  vFile directory = command.WorkingDirectory();
  directory.examine();
  destination->examine();
  vString failure;
  if (directory.isMissing() || !directory.isDirectory()) {
    failure = "Original file or destination directory is invalid";
  } else {
    if (destination->isMissing()) {
      int status = 0;
      vFile temporary = vFile::temporaryIn(directory, "mif", &status);
      if (status == 0) *destination = temporary;
    } else {
      // An old file left in place could pass the check below as if the host had just written it.
      destination->remove();
    }
    frameStatus("Generating intermediate MIF file: " + destination->fullPath());
    command.Open(source);
    command.SaveAsMif(*destination);
    command.Close(source);
    // The host's operations return nothing, so success is judged by the file alone: it must exist
    // and be a MIF file or a MIF book.
    bool made = destination->check() &&
                (destination->type() == vFile::kMifFile || destination->type() == vFile::kMifBook);
    if (made) return true;
    // Failed() only selects the wording here. A host that started but wrote nothing gives the
    // message that names the file.
    failure = command.Failed() ? vString("Unable to connect to FrameMaker")
                               : "Unable to create intermediate file: " + destination->fullPath();
  }
  *error = failure;
  return false;
}
