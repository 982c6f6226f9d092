// The dump: an indented description of an object tree written to the trace log, for
// diagnostics.  Components whose classes the support library does not know (the template's,
// the passes') register a describer that is offered every object of an unknown class.
#pragma once

#include <functional>
#include <ostream>

#include "support/vCollectable.h"
#include "support/vString.h"

class vDump {
 public:
  // Offered `object` at `level` (whose line starts with 2 * level spaces); returns false to
  // decline.  A describer that lists members calls describe() for them at level + 1.
  using Describer =
      std::function<bool(std::ostream& log, const vCollectable& object, int level, int maxDepth)>;

  // Does nothing when the trace log is not active.  Otherwise writes "(" n ")" and the
  // category as one line under that category (n counts the dumps of the process), then the
  // tree below `root` to at most `maxDepth` levels.
  static void dump(const vString& category, const vCollectable* root, int maxDepth);
  // Writes the lines of `object` (null writes "nil") at `level` and its members below it;
  // nothing when level exceeds maxDepth.
  static void describe(std::ostream& log, const vCollectable* object, int level, int maxDepth);
  // Adds a describer; later ones are offered an object first.
  static void addDescriber(Describer describer);
  // How many dumps have been written.
  static unsigned long count();
};
