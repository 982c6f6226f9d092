// The windowed converter's entry: the display check, the application, the main window and the
// event loop.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/frameCommand.h"
#include "app/frameConvertCommand.h"
#include "app/frameMainWindow-qt.h"
#include "app/frameWindow.h"
#include "support/vFileSystem.h"

namespace {

QtMessageHandler defaultHandler = nullptr;

// The window kit ends the process when it cannot reach the display; say so in one line and end
// with the usage status instead of aborting.
void noDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "docweave: cannot show the window: %s\n",
                 message.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(frameExitUsage);
  }
  if (defaultHandler) defaultHandler(type, context, message);
}

bool set(const char* name) {
  auto value = vFileSystem::environment(name);
  return value && !value->empty();
}

}  // namespace

int frameRunWindow(int argc, char** argv, const char* edition) {
  if (!set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    std::fputs(
        "docweave: no display to show the window on (set DISPLAY, or QT_QPA_PLATFORM=offscreen "
        "to run without one; `docweave --help' lists the command words)\n",
        stderr);
    return frameExitUsage;
  }
  defaultHandler = qInstallMessageHandler(noDisplayHandler);
  QApplication application(argc, argv);
  application.setApplicationName(frameWindowTitle);
  int status = 0;
  {
    frameWindowOptions options;
    options.edition = edition;
    frameMainWindow window(options);
    if (QGuiApplication::platformName() == "offscreen") {
      // Nobody can answer a box that nobody sees: its text goes where a script can read it.
      window.Messages().SetBoxRunner([](QMessageBox& box) {
        const bool error = box.icon() == QMessageBox::Warning;
        std::fprintf(error ? stderr : stdout, "%s\n", box.text().toLocal8Bit().constData());
        std::fflush(error ? stderr : stdout);
      });
    }
    switch (window.Start()) {
      case frameStart::kBadTemplate:
        return frameExitBadTemplate;
      case frameStart::kAnswered:
        return frameExitFailed;
      case frameStart::kRunning:
        break;
    }
    // While the host automation waits, the window keeps repainting; commands arriving on the
    // channel wait until the conversion is done.
    frameCommand::SetMessageWaiter([](int ms) {
      QEventLoop loop;
      QTimer::singleShot(ms, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::ExcludeSocketNotifiers);
    });
    status = QApplication::exec();
  }
  frameCommand::SetMessageWaiter(nullptr);
  return status;
}
