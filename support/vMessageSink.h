// Where the texts that a user would see go: progress lines, information and error boxes, the
// last word before a fatal exit. The program's main installs the sink that fits how it runs;
// the application object, the command handler and the conversion driver only ever call it.
#ifndef DOCWEAVE_SUPPORT_VMESSAGESINK_H_
#define DOCWEAVE_SUPPORT_VMESSAGESINK_H_

#include <string>
#include <string_view>

// What a message is, which decides how it is shown. A window shows kInfo in a box titled
// "Info Dialog" (information icon) and kError in one titled "Error Dialog" (warning icon);
// kStatus is a progress text (the window repaints); kFatal precedes the end of the process.
// kWarning is something the user should know that did not stop the work (a graphic a page
// cannot show, a damaged statement read past, a character replaced): the command line puts it
// on standard error. It never stands for a failure.
enum class vMessageKind { kStatus, kInfo, kError, kFatal, kWarning };

// Receives every message the program shows. Exactly one sink is current at any time: the
// console sink unless a program or a test has installed another. Single-threaded, like the
// converter itself.
class vMessageSink {
 public:
  virtual ~vMessageSink() = default;

  // Shows one message; `text` carries no trailing end-of-line.
  virtual void show(vMessageKind kind, std::string_view text) = 0;

  // The current sink.
  static vMessageSink& current();
  // Makes `sink` current (not owned: it must stay alive while installed; nullptr puts the
  // console sink back) and returns the sink that was current before, for putting it back.
  static vMessageSink* install(vMessageSink* sink);

  static void status(std::string_view text) { current().show(vMessageKind::kStatus, text); }
  static void info(std::string_view text) { current().show(vMessageKind::kInfo, text); }
  static void error(std::string_view text) { current().show(vMessageKind::kError, text); }
  static void warning(std::string_view text) { current().show(vMessageKind::kWarning, text); }

 protected:
  vMessageSink() = default;
  vMessageSink(const vMessageSink&) = default;
  vMessageSink& operator=(const vMessageSink&) = default;
};

// The command line's sink: kError and kWarning go to standard error, every other kind to standard
// output, each text followed by an end-of-line and flushed at once.
class vConsoleMessages : public vMessageSink {
 public:
  void show(vMessageKind kind, std::string_view text) override;
};

#endif  // DOCWEAVE_SUPPORT_VMESSAGESINK_H_
