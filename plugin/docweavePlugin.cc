// The plug-in's commands, on the host's operations and the command channel.
#include "plugin/docweavePlugin.h"

#include <cstdlib>

#include "channel/channelSocket.h"
#include "support/vFileSystem.h"
#include "support/vLog.h"

namespace {

// Turns menu choices into a saved MIF copy and a short text sent to the converter. A document
// command settles the path first, saves the copy, makes sure a converter answers, and only then
// sends, so the converter is not told of a file before the save call has returned. This probe just
// tests whether a connection can be made; the connection is local and ends with the call, and the
// error text is dropped because the answer alone matters.
bool converterAnswers() {
  channelConnection probe;
  std::string ignored;
  return probe.Connect(channelConverterSocket, &ignored);
}

}  // namespace

std::string docweaveMifPath(const std::string& documentPath) {
  const std::size_t slash = documentPath.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The search covers the whole path, so a dot found here may belong to a directory. In
  // "/my.docs/report" the dot is at 3 and the name starts at 9, so ".mif" is appended instead of
  // cutting the path at "/my.".
  const std::size_t dot = documentPath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return documentPath + ".mif";
  return documentPath.substr(0, dot + 1) + "mif";
}

std::string docweaveBelowHome(const std::string& home, const std::string& name) {
  if (home.empty() || home.back() == '/') return home + name;
  return home + "/" + name;
}

SendOptions docweaveSendOptions() {
  SendOptions options;
  if (const char* round = std::getenv("DOCWEAVE_SEND_ROUND_MS")) {
    char* end = nullptr;
    const long ms = std::strtol(round, &end, 10);
    // Takes the value only when the whole text is a number from 1 to 60000: "250" is used, while
    // "250ms", "" and "0" leave the default round length. The upper bound also keeps the cast to
    // int in range.
    if (end != round && *end == '\0' && ms > 0 && ms <= 60000)
      options.roundMs = static_cast<int>(ms);
  }
  return options;
}

docweavePlugin::docweavePlugin(const dwHostSession& session, SendOptions send)
    : host_(session), send_(send) {}

void docweavePlugin::Alert(const std::string& text) {
  host_.Alert(host_.host, text.c_str(), dwAlertWarning);
}

std::string docweavePlugin::TakeString(dwObject object, int property, bool* failed) {
  char* text = host_.GetStringProperty(host_.host, object, property);
  *failed = text == nullptr;
  if (!text) return std::string();
  // The text is copied before it goes back to the host, whose FreeString must release it. A null
  // result is reported through `failed`, which lets callers tell a failure from the empty path of
  // an untitled document.
  std::string copy = text;
  host_.FreeString(host_.host, text);
  return copy;
}

int docweavePlugin::Initialize(int code) {
  if (code != 1) return 0;
  const dwObject menu = host_.GetNamedObject(host_.host, dwObjectMenu, "UtilitiesMenu");
  const dwObject separator = host_.GetNamedObject(host_.host, dwObjectMenuItem, "Separator1");
  host_.AddCommandToMenu(host_.host, menu, separator);
  host_.DefineAndAddCommand(host_.host, docweaveMappings, menu, "HTMLMappings", "HTML Mappings...",
                            "\\!ftm");
  host_.DefineAndAddCommand(host_.host, docweaveConvert, menu, "HTMLConvert", "HTML Convert",
                            "\\!ftn");
  host_.DefineAndAddCommand(host_.host, docweaveInfo, menu, "HTMLInfo", "HTML Info...", "\\!fti");
  host_.RequestNotification(host_.host, dwNotifyQuit, 1);
  return 0;
}

int docweavePlugin::Command(int number) {
  // The check comes before the switch, so even the information command, which does not use the
  // active document, needs one open.
  if (host_.GetIdProperty(host_.host, 0, dwPropActiveDocument) == 0) {
    Alert(docweaveNoDocument);
    return 0;
  }
  switch (number) {
    case docweaveMappings:
      RunCommand("mapping");
      break;
    case docweaveConvert:
      RunCommand("convert");
      break;
    case docweaveInfo:
      ShowInfo();
      break;
    default:
      break;
  }
  return 0;
}

int docweavePlugin::Notify(int notification) {
  // A converter that is not running is not started for this.
  if (notification != dwNotifyQuit || !converterAnswers()) return 0;
  std::string error;
  // A failed delivery is only logged here, not shown as an alert, unlike in RunCommand.
  if (SendCommand("exiting", send_, &error) != SendResult::kDelivered) {
    vLogCategory("docweavePlugin") << "exiting not delivered: " << error << std::endl;
  }
  return 0;
}

void docweavePlugin::RunCommand(const char* word) {
  dwObject document = host_.GetIdProperty(host_.host, 0, dwPropActiveDocument);
  bool failed = false;
  std::string path = TakeString(document, dwPropPathName, &failed);
  if (failed) {
    Alert(docweaveNoName);
    return;
  }
  if (path.empty()) {
    // The save can answer with a different object, so `document` is replaced and its path read
    // again; the later MIF save must use the new identifier.
    document = host_.SimpleSave(host_.host, document, "", 1);
    if (document == 0) {
      Alert(docweaveNotSaved);
      return;
    }
    path = TakeString(document, dwPropPathName, &failed);
    if (failed || path.empty()) {
      Alert(docweaveNoName);
      return;
    }
  }
  // A line break would make the three-line command say something else.
  if (path.find_first_of("\n\r") != std::string::npos) {
    Alert(docweaveBadPath);
    return;
  }
  const std::string mif = docweaveMifPath(path);
  dwParams* params = host_.GetSaveDefaultParams(host_.host);
  if (params) host_.SetParam(host_.host, params, dwSaveFormat, 1);
  host_.Save(host_.host, document, mif.c_str(), params);
  if (params) host_.FreeParams(host_.host, params);

  // StartConverter runs only when nothing answers, which avoids a second converter. It returns
  // once the process is launched, perhaps before the channel is open; the rounds in `send_` cover
  // that gap.
  if (!converterAnswers() && !StartConverter()) return;
  const std::string text = std::string(word) + "\n" + path + "\n" + mif;
  std::string error;
  if (SendCommand(text, send_, &error) != SendResult::kDelivered) {
    Alert(docweaveNotDelivered + error);
  }
}

bool docweavePlugin::StartConverter() {
  bool failed = false;
  const std::string home = TakeString(0, dwPropHomeDirectory, &failed);
  if (failed || !vFileSystem::spawn({docweaveBelowHome(home, "docweave")}, false)) {
    Alert(docweaveCantStart);
    return false;
  }
  return true;
}

void docweavePlugin::ShowInfo() {
  bool failed = false;
  const std::string home = TakeString(0, dwPropHomeDirectory, &failed);
  if (failed) return;
  const std::string path = docweaveBelowHome(home, "fminit/docweave/moreinfo.doc");
  dwParams* params = host_.GetOpenDefaultParams(host_.host);
  if (!params) return;
  static constexpr int kOpenParams[][2] = {{17, 0},  {20, 1}, {21, 10}, {25, 1},
                                           {24, 11}, {15, 0}, {14, 0}};
  for (const auto& [parameter, value] : kOpenParams) {
    host_.SetParam(host_.host, params, parameter, value);
  }
  host_.Open(host_.host, path.c_str(), params);
  host_.FreeParams(host_.host, params);
}
