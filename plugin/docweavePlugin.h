// The plug-in's commands inside the host: the Utilities menu entries it adds, saving the active
// document as MIF beside itself, starting the converter when it does not answer, handing it one
// command over the channel, opening the information document, and telling a running converter
// that the host is quitting. It keeps no state between commands; it asks the host every time.
#ifndef DOCWEAVE_PLUGIN_DOCWEAVEPLUGIN_H_
#define DOCWEAVE_PLUGIN_DOCWEAVEPLUGIN_H_

#include <string>

#include "channel/SendCommand.h"
#include "plugin/dwHostSession.h"

// The alert texts.
inline constexpr const char* docweaveNoDocument = "This command requires an open document.";
inline constexpr const char* docweaveNoName = "Can't get default document name.";
inline constexpr const char* docweaveNotSaved =
    "This document has not been saved.  Save the document and try again.";
inline constexpr const char* docweaveCantStart = "Can't start Korvane Docweave.";
// Beyond those: a command that cannot reach the converter is said to be lost, never dropped.
inline constexpr const char* docweaveNotDelivered = "Korvane Docweave did not take the command: ";
inline constexpr const char* docweaveBadPath =
    "The document's path name contains a line break; Korvane Docweave cannot be given it.";

// The menu commands.
enum { docweaveMappings = 1, docweaveConvert = 2, docweaveInfo = 3 };

// The MIF file beside a document: the text after the last "." of the file-name part becomes
// "mif", or ".mif" is appended when the file-name part has no dot. Both "/" and "\" end a
// directory. Any length.
std::string docweaveMifPath(const std::string& documentPath);

// `name` below the host's home directory, with one separator between them whatever the home
// directory ends with.
std::string docweaveBelowHome(const std::string& home, const std::string& name);

class docweavePlugin {
 public:
  // `session` must outlive the plug-in; `send` sets how long to wait for the converter.
  docweavePlugin(const dwHostSession& session, SendOptions send);

  int Initialize(int code);
  int Command(int number);
  int Notify(int notification);

  void RunCommand(const char* word);
  bool StartConverter();
  void ShowInfo();

 private:
  std::string TakeString(dwObject object, int property, bool* failed);
  void Alert(const std::string& text);

  const dwHostSession& host_;
  SendOptions send_;
};

// The waiting the plug-in does for the converter: 20 rounds of 1000 ms, the round's length taken
// from DOCWEAVE_SEND_ROUND_MS when that is a positive number.
SendOptions docweaveSendOptions();

#endif  // DOCWEAVE_PLUGIN_DOCWEAVEPLUGIN_H_
