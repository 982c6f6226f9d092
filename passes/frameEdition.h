// The edition the converter runs as, read from the application object: "Vintner" builds
// pages from the MIF file alone; "Foundry" also drives the host application and may run
// commands from macros. The passes test it wherever the editions differ.
#ifndef DOCWEAVE_PASSES_FRAMEEDITION_H_
#define DOCWEAVE_PASSES_FRAMEEDITION_H_

#include "template/kdtExternNames.h"

enum class frameEdition { kVintner, kFoundry, kOther };

// The current application object's edition; "Vintner" when there is no application object
// (a library use without one runs the edition the converter starts as).
frameEdition frameCurrentEdition();

// The same as the template's naming rules take it ("Vintner" for anything but "Foundry").
kdtEdition frameKdtEdition();

#endif  // DOCWEAVE_PASSES_FRAMEEDITION_H_
