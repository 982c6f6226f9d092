// Message boxes and the status line of the windowed converter.
#include "app/frameWindowMessages-qt.h"

#include <QStatusBar>
#include <cstdio>
#include <utility>

frameWindowMessages::frameWindowMessages(QWidget* owner, QStatusBar* status)
    : owner_(owner), status_(status), runner_([](QMessageBox& box) { box.exec(); }) {}

std::unique_ptr<QMessageBox> frameWindowMessages::MakeBox(vMessageKind kind,
                                                          std::string_view text) const {
  const bool error = kind != vMessageKind::kInfo;
  auto box = std::make_unique<QMessageBox>(
      error ? QMessageBox::Warning : QMessageBox::Information,
      error ? frameErrorTitle : frameInfoTitle,
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok,
      owner_);
  return box;
}

frameWindowMessages::BoxRunner frameWindowMessages::SetBoxRunner(BoxRunner runner) {
  return std::exchange(runner_, std::move(runner));
}

void frameWindowMessages::show(vMessageKind kind, std::string_view text) {
  switch (kind) {
    case vMessageKind::kStatus:
      if (status_) {
        status_->showMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        // A command runs without the event loop: the line is painted now, not after it.
        status_->repaint();
      }
      return;
    case vMessageKind::kWarning:
      // A warning does not stop the work: a box would hold up a conversion (one per missing
      // graphic), so it goes to the status line and, to be kept, to standard error; the next
      // box (the conversion's result) shows it below its text.
      warnings_.append(text).append("\n");
      if (status_) {
        status_->showMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        status_->repaint();
      }
      [[fallthrough]];
    case vMessageKind::kFatal:
      // The process ends right after: a box could not be answered.
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fputc('\n', stderr);
      std::fflush(stderr);
      return;
    case vMessageKind::kInfo:
    case vMessageKind::kError: {
      std::string shown(text);
      if (!warnings_.empty()) {
        if (!shown.ends_with('\n')) shown += '\n';
        shown += "\n" + std::exchange(warnings_, std::string());
      }
      std::unique_ptr<QMessageBox> box = MakeBox(kind, shown);
      runner_(*box);
      return;
    }
  }
}
