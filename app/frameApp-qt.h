// The windowed converter's application object and its start-up notice: the converter's vApp
// shows the "Copyright Notice" window while it lives, and repaints the main window at once when
// a status text is shown.
#ifndef DOCWEAVE_APP_FRAMEAPP_QT_H_
#define DOCWEAVE_APP_FRAMEAPP_QT_H_

#include <QDialog>
#include <QPixmap>
#include <memory>

#include "app/frameConverter.h"
#include "support/vApp.h"

class QPushButton;
class QWidget;

// The notice image (resource 200) and the window icon (resource 201).
QPixmap frameNoticeImage();
QPixmap frameIconImage();

// "Copyright Notice": the notice image at the top left of a client area of exactly its size,
// centred on the screen, with an "OK" button 40 mm by 10 mm placed 40 pixels from the left edge
// and 40 pixels above the bottom edge, which closes the window.
class frameNoticeWindow : public QDialog {
 public:
  explicit frameNoticeWindow(QWidget* owner);
  QPushButton* okButton() const { return ok_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap image_;
  QPushButton* ok_;
};

class frameApp : public vApp {
 public:
  // The converter's identity; shows the notice window (owned by `frame`) when `notice` is set.
  frameApp(QWidget* frame, bool notice, const std::string& edition = frameEdition);
  ~frameApp() override;

  // Shows the text (the status line of the main window) and repaints the window at once.
  void message(const vString& text) override;
  frameNoticeWindow* notice() const { return notice_.get(); }

 private:
  QWidget* frame_;
  std::unique_ptr<frameNoticeWindow> notice_;
};

#endif  // DOCWEAVE_APP_FRAMEAPP_QT_H_
