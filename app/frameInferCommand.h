// frameInferCommand: `kdt infer DOC.mif [--template T.kdt] [--write OUT.kdt]`, which scans a
// document with a template and shows what inference makes of the formats the template does not
// map (format -> style, and why); with --write it writes the template with those choices added
// as ordinary mapping entries, for the user to start from and correct.
#ifndef DOCWEAVE_APP_FRAMEINFERCOMMAND_H_
#define DOCWEAVE_APP_FRAMEINFERCOMMAND_H_

#include <ostream>

#include "passes/frameInferStyles.h"

class kdtFileSet;

// Runs the command on its arguments (after "infer"). Returns 0, 1 when the work failed (the reason
// on `err`), 2 for a usage error.
int frameInferCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// Adds `inferred` to the mapping of `kind` (Paragraphs or Characters) of the template's defaults
// entry, which every document entry starts from; a format mapped there already keeps its style.
// Returns the number of entries set.
int frameAddInferredMappings(kdtFileSet& fileSet, int kind, const frameInferences& inferred);

#endif  // DOCWEAVE_APP_FRAMEINFERCOMMAND_H_
