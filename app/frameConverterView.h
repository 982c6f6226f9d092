// What the converter's commands ask of the window that shows them. The command-line converter
// has no window and uses these do-nothing defaults; the main window overrides them. Message
// boxes are not here: every text a user sees goes through the message interface (vMessageSink).
#ifndef DOCWEAVE_APP_FRAMECONVERTERVIEW_H_
#define DOCWEAVE_APP_FRAMECONVERTERVIEW_H_

class frameConverterView {
 public:
  virtual ~frameConverterView() = default;

  // "mapping": show the main window and bring it to the foreground.
  virtual void ShowWindow() {}
  // After a document was loaded: refill the lists from the template.
  virtual void RefreshLists() {}
  // After "convert": bring the window's selection in line with the template's.
  virtual void SyncSelection() {}
  // "exiting": end the event loop with `code` once the current message is handled.
  virtual void PostQuit(int code) {}
};

#endif  // DOCWEAVE_APP_FRAMECONVERTERVIEW_H_
