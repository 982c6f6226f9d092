// The status line of the passes ("Translating ...", "Generating NewFile: ..."): shown through
// the application object's message operation, or the message interface when there is none.
#ifndef DOCWEAVE_PASSES_FRAMESTATUS_H_
#define DOCWEAVE_PASSES_FRAMESTATUS_H_

#include "support/vString.h"

void frameStatus(const vString& text);

#endif  // DOCWEAVE_PASSES_FRAMESTATUS_H_
