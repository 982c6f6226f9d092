// The windowed converter's application object, notice window and images.
#include "app/frameApp-qt.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/frameConverter.h"

QPixmap frameNoticeImage() {
  QPixmap image(520, 320);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, image.height());
  sky.setColorAt(0, QColor(0x1d, 0x3b, 0x5c));
  sky.setColorAt(1, QColor(0x6a, 0x93, 0xb8));
  painter.fillRect(image.rect(), sky);
  // A woven band: the product turns one kind of document into another.
  for (int i = 0; i < 8; ++i) {
    painter.setPen(QPen(QColor(255, 255, 255, 40 + 20 * (i % 3)), 6));
    painter.drawLine(300 + 26 * i, 0, 220 + 26 * i, image.height());
  }
  painter.setPen(Qt::white);
  QFont title("Sans", 26, QFont::Bold);
  painter.setFont(title);
  painter.drawText(QRect(40, 30, 460, 50), Qt::AlignLeft | Qt::AlignVCenter, "Korvane Docweave");
  painter.setFont(QFont("Sans", 13));
  painter.drawText(QRect(40, 82, 460, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   QString("%1 edition, version %2").arg(frameEdition, frameVersion));
  painter.setFont(QFont("Sans", 10));
  painter.drawText(QRect(40, 120, 440, 80), Qt::AlignLeft | Qt::TextWordWrap,
                   "Turns FrameMaker documents saved as MIF into linked HTML pages, "
                   "written by the styles of a mapping template.\n"
                   "Copyright \u00a9 Korvane. All rights reserved.");
  return image;
}

QPixmap frameIconImage() {
  QPixmap image(64, 64);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1d, 0x3b, 0x5c));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(2, 2, 60, 60, 12, 12);
  painter.setPen(QPen(Qt::white, 5));
  for (int i = 0; i < 3; ++i) painter.drawLine(14 + 14 * i, 12, 22 + 14 * i, 52);
  return image;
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
  const int width = static_cast<int>(40.0 * dpi / 25.4 + 0.5);
  const int height = static_cast<int>(10.0 * dpi / 25.4 + 0.5);
  ok_->setGeometry(40, image_.height() - 40 - height, width, height);
  connect(ok_, &QPushButton::clicked, this, &QDialog::close);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void frameNoticeWindow::paintEvent(QPaintEvent*) {
  QPainter(this).drawPixmap(0, 0, image_);
}

frameApp::frameApp(QWidget* frame, bool notice)
    : vApp(frameProduct, frameEdition, frameVersion), frame_(frame) {
  if (notice) {
    notice_ = std::make_unique<frameNoticeWindow>(frame);
    notice_->show();
  }
}

frameApp::~frameApp() = default;

void frameApp::message(const vString& text) {
  vApp::message(text);
  if (frame_) frame_->repaint();
}
