// The template the converter holds for its whole run: where the default one lies below the
// host's home directory (FMHome), how a template file is checked and read, and the start-up
// normalisation that leaves exactly the defaults entry 0 and one empty document entry 1.
#ifndef DOCWEAVE_APP_FRAMEDEFAULTTEMPLATE_H_
#define DOCWEAVE_APP_FRAMEDEFAULTTEMPLATE_H_

#include <memory>
#include <string>

#include "support/vFile.h"
#include "support/vString.h"

class kdtFile;
class kdtFileSet;

// The host's home directory: [FrameMaker5] FMHome of win.ini in the profile directory, by
// default the directory that holds the running program (a build's fmhome folder, an
// installation's FMHome).
vString frameFMHome();
// The default template below `fmHome`: fminit/docweave/vintner.kdt.
vFile frameDefaultTemplateFile(const vString& fmHome);

// The text of the error box for a template that cannot be used:
// "Nonexistent or invalid default style set\n" + the full path + " specified.  Exiting."
std::string frameTemplateErrorText(const vFile& file);

// Checks and reads the template file and normalises it for the run (frameNormaliseTemplate).
// Null when the file is missing, is not of type "veltrane-kdt-fileset-95", or its content is
// not a template with the file list and options the converter works on; nothing is shown.
std::shared_ptr<kdtFileSet> frameLoadTemplate(const vFile& file);

// The start-up normalisation: removes every document entry (releasing its external-file names),
// sets UseDOSFileInfo 1 and LineEndings "\r\n", makes entry 0's mapping categories start at their
// first item, appends an empty document entry (frameNewDocumentEntry) and empties DestDir.
void frameNormaliseTemplate(kdtFileSet& fileSet);

// A new document entry: a copy of entry 0 without the "Markers" and "Fonts" mapping categories.
// Its document and MIF file are empty.
std::shared_ptr<kdtFile> frameNewDocumentEntry(const kdtFileSet& fileSet);

// Releases the external-file names of entry 1 and removes it, while there is one (entry 0 stays).
void frameRemoveDocumentEntries(kdtFileSet& fileSet);

#endif  // DOCWEAVE_APP_FRAMEDEFAULTTEMPLATE_H_
