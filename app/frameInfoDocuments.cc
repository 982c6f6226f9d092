// Opening the information documents in the host.
#include "app/frameInfoDocuments.h"

#include "app/frameBusy.h"
#include "channel/channelSocket.h"
#include "support/vFile.h"
#include "support/vLog.h"
#include "support/vMessageSink.h"

namespace {

// Builds the paths of the two information documents and asks the host over its socket to open one.
// OpenInformationDocument hands the outcome back as a return value and a message, and the button
// handler shows that message if the request failed.
vString below(const vString& fmHome, const char* name) {
  vString path = fmHome;
  path += "\\fminit\\docweave\\";
  path += name;
  return path;
}

}  // namespace

vString frameMoreInfoDocument(const vString& fmHome) {
  return below(fmHome, "moreinfo.doc");
}

vString frameHelpDocument(const vString& fmHome) {
  return below(fmHome, "vintner.toc");
}

int OpenInformationDocument(const vString& path, std::string* message, int timeoutMs) {
  vFile document(path);
  if (!document.check()) {
    *message = frameInfoMissing;
    return 0;
  }
  *message = frameInfoNotLoaded;
  const std::string command = "[FileOpen(" + document.fullPath().str() + ")]";
  std::string error;
  if (!channelExecute(channelHostSocket, "frame", "system", command, timeoutMs, &error)) {
    vLogCategory("frameInfoDocuments") << error << std::endl;
    // The message for the user was set before the request, so a failure returns it unchanged while
    // the channel's own reason goes to the log.
    return 0;
  }
  message->clear();
  return 1;
}

void frameShowInformationDocument(const vString& path) {
  frameBusyScope busy;
  std::string message;
  if (!OpenInformationDocument(path, &message)) vMessageSink::error(message);
}
