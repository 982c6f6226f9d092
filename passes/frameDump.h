// The passes' describer for the object dump: the split table's three classes in their log forms
// ("frameFileSplit: 2", "framevIntAndvString: 1, 0,101"), besides the template's classes.
#ifndef DOCWEAVE_PASSES_FRAMEDUMP_H_
#define DOCWEAVE_PASSES_FRAMEDUMP_H_

// Adds the describers of the passes and of the template to the dump (once per process).
void frameAddDumpDescriber();

#endif  // DOCWEAVE_PASSES_FRAMEDUMP_H_
