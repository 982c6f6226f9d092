// The busy counter: nests the wait cursor over commands and the steps inside them, so that
// nested busy pairs show one wait cursor and the arrow comes back only after the outermost off.
#ifndef DOCWEAVE_APP_FRAMEBUSY_H_
#define DOCWEAVE_APP_FRAMEBUSY_H_

#include <functional>

class frameBusy {
 public:
  // Adds 1; when the counter becomes 1 the cursor is set to the wait cursor.
  static void On();
  // Subtracts 1; when the counter becomes 0 or less the cursor is set to the arrow.
  static void Off();
  static int Count();

  // What sets the cursor: called with true for the wait cursor, false for the arrow. A window
  // installs one; without one nothing is shown. Returns the previous target.
  using CursorTarget = std::function<void(bool wait)>;
  static CursorTarget SetCursorTarget(CursorTarget target);
};

// Busy on for the lifetime of the object.
class frameBusyScope {
 public:
  frameBusyScope() { frameBusy::On(); }
  ~frameBusyScope() { frameBusy::Off(); }
  frameBusyScope(const frameBusyScope&) = delete;
  frameBusyScope& operator=(const frameBusyScope&) = delete;
};

#endif  // DOCWEAVE_APP_FRAMEBUSY_H_
