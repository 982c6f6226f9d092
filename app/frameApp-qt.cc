// The windowed converter's application object, notice window and images.
#include "app/frameApp-qt.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/frameConverter.h"

// Both images are of our own drawing, compiled into the program (app/resources).
QPixmap frameNoticeImage() {
  return QPixmap(":/docweave/notice.png");
}

QPixmap frameIconImage() {
  return QPixmap(":/docweave/icon.png");
}

frameNoticeWindow::frameNoticeWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      image_(frameNoticeImage()),
      ok_(new QPushButton("OK", this)) {
  setWindowTitle("Copyright Notice");
  setFixedSize(image_.size());
  // 40 mm by 10 mm at the screen's resolution.
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  // At 96 dpi, 40 mm is 151.18 pixels and 10 mm is 37.80; adding 0.5 before the cast rounds to
  // nearest, giving 151 by 38.
  const int width = static_cast<int>(40.0 * dpi / 25.4 + 0.5);
  const int height = static_cast<int>(10.0 * dpi / 25.4 + 0.5);
  ok_->setGeometry(40, image_.height() - 40 - height, width, height);
  // Closing only hides the dialog, so notice() still returns it afterwards.
  connect(ok_, &QPushButton::clicked, this, &QDialog::close);
  // Without a primary screen the window keeps its default position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void frameNoticeWindow::paintEvent(QPaintEvent*) {
  QPainter(this).drawPixmap(0, 0, image_);
}

frameApp::frameApp(QWidget* frame, bool notice, const std::string& edition)
    : vApp(frameProduct, edition, frameVersion), frame_(frame) {
  if (notice) {
    // The dialog is a Qt child of `frame` but notice_ also deletes it, so this object must be
    // destroyed before `frame`.
    notice_ = std::make_unique<frameNoticeWindow>(frame);
    notice_->show();
  }
}

frameApp::~frameApp() = default;

void frameApp::message(const vString& text) {
  vApp::message(text);
  // repaint() paints before it returns, so the text appears even while a long conversion keeps
  // control from the event loop. `frame_` may be null.
  if (frame_) frame_->repaint();
}
