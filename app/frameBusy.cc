// The process-wide busy counter.
#include "app/frameBusy.h"

#include <utility>

namespace {

// Counts nested busy calls in one plain int, shared by the whole process, and calls the installed
// target only when On reaches 1 or Off leaves 0 or less.
int busyCount = 0;

// Built on first use, so a call made while other files' static objects are being initialized still
// finds a constructed target.
frameBusy::CursorTarget& cursorTarget() {
  static frameBusy::CursorTarget target;
  return target;
}

}  // namespace

void frameBusy::On() {
  if (++busyCount == 1 && cursorTarget()) cursorTarget()(true);
}

void frameBusy::Off() {
  if (--busyCount <= 0 && cursorTarget()) cursorTarget()(false);
}

int frameBusy::Count() {
  return busyCount;
}

frameBusy::CursorTarget frameBusy::SetCursorTarget(CursorTarget target) {
  return std::exchange(cursorTarget(), std::move(target));
}
