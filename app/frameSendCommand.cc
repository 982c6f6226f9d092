// `docweave send`: the command-line client of the command channel.
#include "app/frameSendCommand.h"

#include "app/frameConvertCommand.h"
#include "app/frameDefaultTemplate.h"
#include "channel/SendCommand.h"
#include "channel/channelSocket.h"
#include "support/vFileSystem.h"
#include "support/vMessageSink.h"

// Turns the arguments after "send" into one three-line text (command, document, MIF path) and
// passes it to SendCommand, whose result becomes the exit status. The arguments and the round
// length are checked before the first connection, so a usage error neither starts a converter nor
// sends anything. With --start, a probe connection decides whether a converter has to be spawned
// before the text is sent.
std::string frameSendUsage() {
  return "usage: docweave send [--wait] [--start] COMMAND [DOCUMENT [MIF]]\n"
         "\n"
         "Hands COMMAND (convert, mapping or exiting) with the document and MIF paths to the\n"
         "running windowed converter, as the host plug-in does.\n"
         "\n"
         "  --wait   return only when the command has run (the pages are written)\n"
         "  --start  start the windowed converter from FMHome when none answers\n"
         "\n"
         "Waits up to 20 rounds of one second for a converter to answer\n"
         "(DOCWEAVE_SEND_ROUND_MS sets the length of a round).\n"
         "Exit status: 0 when the command was delivered (with --wait: has run), 1 when no\n"
         "converter answered or it did not take the command, 2 for a usage error.";
}

int frameSendCommand(const std::vector<std::string>& args) {
  SendOptions options;
  bool start = false;
  std::vector<std::string> lines;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      vMessageSink::info(frameSendUsage());
      return frameExitConverted;
    } else if (!optionsEnded && arg == "--wait") {
      options.wait = true;
    } else if (!optionsEnded && arg == "--start") {
      start = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is not an option but an argument, and after "--" so is a name that begins with
      // a dash.
      vMessageSink::error("docweave send: unknown option " + arg + "\n" + frameSendUsage());
      return frameExitUsage;
    } else {
      lines.push_back(arg);
    }
  }
  if (lines.empty() || lines.size() > 3) {
    vMessageSink::error(std::string("docweave send: ") +
                        (lines.empty() ? "no command given" : "too many arguments") + "\n" +
                        frameSendUsage());
    return frameExitUsage;
  }
  // Pads absent paths with empty strings, so the text has three lines whatever was given:
  // `mapping` alone becomes "mapping\n\n".
  lines.resize(3);
  for (const std::string& line : lines) {
    // The line end separates the three fields, so one inside a path would shift those after it.
    if (line.find_first_of("\n\r") != std::string::npos) {
      vMessageSink::error("docweave send: a command, document or MIF path may not hold a line end");
      return frameExitUsage;
    }
  }
  const std::string text = lines[0] + "\n" + lines[1] + "\n" + lines[2];
  // The two separators count too, which leaves 1021 bytes for the three fields together.
  if (text.size() > 1023) {
    vMessageSink::error("docweave send: the command text has " + std::to_string(text.size()) +
                        " bytes; the channel carries at most 1023");
    return frameExitUsage;
  }
  if (auto round = vFileSystem::environment("DOCWEAVE_SEND_ROUND_MS")) {
    try {
      // Zero and negative values become 1. std::stoi stops at the first character that is no
      // digit, so "250ms" gives 250; text without a leading number, or a number too large for an
      // int, throws and ends as a usage error.
      options.roundMs = std::max(1, std::stoi(*round));
    } catch (const std::exception&) {
      vMessageSink::error("docweave send: DOCWEAVE_SEND_ROUND_MS is not a number: " + *round);
      return frameExitUsage;
    }
  }
  if (start) {
    channelConnection probe;
    std::string ignored;
    // The reason for a failed probe is dropped: it only means that a converter must be started.
    if (!probe.Connect(channelConverterSocket, &ignored)) {
      const std::string program = frameFMHome().str() + "/docweave";
      if (!vFileSystem::spawn({program}, false)) {
        vMessageSink::error("docweave send: cannot start " + program);
        return frameExitFailed;
      }
    }
  }
  std::string error;
  int status = 0;
  switch (SendCommand(text, options, &error, &status)) {
    case SendResult::kDelivered:
      // The command's own status counts only with --wait; otherwise delivery alone is success.
      return options.wait && status != 0 ? frameExitFailed : frameExitConverted;
    case SendResult::kNoConverter:
      vMessageSink::error("docweave send: " + error);
      return frameExitFailed;
    case SendResult::kRefused:
      vMessageSink::error("docweave send: " + error);
      return frameExitFailed;
  }
  return frameExitFailed;
}
