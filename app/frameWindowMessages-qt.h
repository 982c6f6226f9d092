// The windowed converter's message sink: errors and information in message boxes owned by the
// main window (also while it is hidden), status texts in its status line. Tests replace the
// step that runs a box, so that no box ever waits for a click in a test.
#ifndef DOCWEAVE_APP_FRAMEWINDOWMESSAGES_QT_H_
#define DOCWEAVE_APP_FRAMEWINDOWMESSAGES_QT_H_

#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "support/vMessageSink.h"

class QStatusBar;
class QWidget;

inline constexpr const char* frameErrorTitle = "Error Dialog";
inline constexpr const char* frameInfoTitle = "Info Dialog";

class frameWindowMessages : public vMessageSink {
 public:
  // Runs a box that is ready to be shown; the default runs it modally until it is closed.
  using BoxRunner = std::function<void(QMessageBox& box)>;

  // Boxes are owned by `owner`; status texts go to `status` (either may be null).
  frameWindowMessages(QWidget* owner, QStatusBar* status);

  void show(vMessageKind kind, std::string_view text) override;

  // The box for an error ("Error Dialog", warning icon) or information ("Info Dialog",
  // information icon), with one OK button.
  std::unique_ptr<QMessageBox> MakeBox(vMessageKind kind, std::string_view text) const;
  // Returns the previous runner.
  BoxRunner SetBoxRunner(BoxRunner runner);

 private:
  QWidget* owner_;
  QStatusBar* status_;
  BoxRunner runner_;
  // Warnings since the last box: shown below the text of the next one, so that a conversion's
  // "HTML conversion complete." box also says what was worked round.
  std::string warnings_;
};

#endif  // DOCWEAVE_APP_FRAMEWINDOWMESSAGES_QT_H_
