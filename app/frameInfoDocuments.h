// The converter's information documents: the more-information document and the help contents
// below the host's home directory, which the main window's buttons open in the host by sending
// it "[FileOpen(path)]" over the host's socket.
#ifndef DOCWEAVE_APP_FRAMEINFODOCUMENTS_H_
#define DOCWEAVE_APP_FRAMEINFODOCUMENTS_H_

#include <string>

#include "support/vString.h"

inline constexpr const char* frameInfoMissing = "Unable to locate information file!";
inline constexpr const char* frameInfoNotLoaded = "Unable to load information file!";

// fminit/docweave/moreinfo.doc and fminit/docweave/vintner.toc below `fmHome`.
vString frameMoreInfoDocument(const vString& fmHome);
vString frameHelpDocument(const vString& fmHome);

// How long the host may take to answer each step of the request, in milliseconds.
inline constexpr int frameInfoTimeoutMs = 5000;

// Asks the host to open the document at `path`: 1 when the host accepted the request (the
// message is then empty), 0 with the message a user is shown when the document does not exist
// or the host does not answer or refuses. The host's own reason goes to the trace log.
int OpenInformationDocument(const vString& path, std::string* message,
                            int timeoutMs = frameInfoTimeoutMs);

// The button handler: busy on, open the document, the error box on failure, busy off.
void frameShowInformationDocument(const vString& path);

#endif  // DOCWEAVE_APP_FRAMEINFODOCUMENTS_H_
