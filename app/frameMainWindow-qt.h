// The converter's main window: created hidden at start-up, it creates the application object,
// loads and holds the template, shows the mapping of the document's formats to the template's
// styles and lets the user change one mapping at a time. It shows the converter's message boxes
// and status texts, sets the wait cursor while a command runs, previews what the selected
// format's mapping writes, and can save the changed mappings back to the template file.
#ifndef DOCWEAVE_APP_FRAMEMAINWINDOW_QT_H_
#define DOCWEAVE_APP_FRAMEMAINWINDOW_QT_H_

#include <QMainWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/frameConverter.h"
#include "app/frameConverterView.h"
#include "app/frameMappingPreview.h"
#include "app/frameWindowMessages-qt.h"
#include "support/vFile.h"
#include "support/vString.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class CommandChannel;
class frameApp;
class frameCommandHandler;
class frameConverter;
class kdtFile;
class kdtFileSet;
class kdtMappings_Entry;
class kdtStyleSet_Entry;

inline constexpr const char* frameWindowTitle = "Korvane Docweave";

// How start-up ended.
enum class frameStart {
  kRunning,      // the window serves the command channel
  kBadTemplate,  // the default template is missing or invalid (exit status 255)
  kAnswered,     // another converter answers on the channel already (exit status 1)
};

struct frameWindowOptions {
  int showDelayMs = 7500;              // the one-shot timer that shows the window after start-up
  bool notice = true;                  // show the start-up notice
  std::string edition = frameEdition;  // "Vintner" or "Foundry"
};

class frameMainWindow : public QMainWindow, public frameConverterView {
 public:
  // Step 1 of start-up: the window, hidden, with its controls still empty.
  explicit frameMainWindow(frameWindowOptions options = {});
  ~frameMainWindow() override;

  // The other start-up steps: the application object (and its notice), the default template
  // below FMHome (the error box when it cannot be used), the controls filled, the command
  // channel opened, the timer started.
  frameStart Start();

  // What the command channel calls.
  frameCommandHandler& Handler();
  frameConverter& Converter() { return *converter_; }
  kdtFileSet& FileSet() { return *fileSet_; }
  frameWindowMessages& Messages() { return messages_; }
  // The code "exiting" asked to quit with, -1 before.
  int QuitCode() const { return quitCode_; }

  // Writes the template as it was loaded, with the mappings changed in this window, back to
  // the default template file, whole or not at all, keeping the previous file as FILE.bak.
  // False with the reason; nothing is lost either way.
  bool SaveMappings(std::string* error);
  bool HasUnsavedMappings() const { return unsaved_; }

  // The controls, for tests: 100, 101, 106 and the buttons 102, 103, 104.
  QComboBox* CategoryList() const { return categories_; }
  QListWidget* MappingList() const { return mappings_; }
  QComboBox* StyleList() const { return styles_; }
  QPushButton* DoneButton() const { return done_; }
  QPushButton* MoreInfoButton() const { return moreInfo_; }
  QPushButton* HelpButton() const { return help_; }
  QTextBrowser* PreviewView() const { return previewView_; }
  QPlainTextEdit* PreviewSource() const { return previewSource_; }
  QLabel* PreviewTitle() const { return previewTitle_; }
  QTimer& ShowTimer() { return showTimer_; }
  frameApp* App() const { return app_.get(); }

  // frameConverterView
  void ShowWindow() override;
  void RefreshLists() override;
  void SyncSelection() override;
  void PostQuit(int code) override;

  // The handlers of the controls.
  void CategoryChanged(int position);
  void MappingChanged(int position);
  void StyleChanged(int position);
  void OpenMoreInfo();
  void OpenHelp();
  void SaveMappingsCommand();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  // Fills the three lists from the document entry.
  void FillLists();
  kdtFile* File(int index) const;
  int Category() const;
  kdtMappings_Entry* MappingEntry(int file, int category) const;
  kdtStyleSet_Entry* StyleEntry(int file, int category) const;
  void UpdatePreview();
  // The command channel, served from this window's event loop.
  frameStart OpenChannel();
  void AcceptClients();
  void ServeClient(int fd);
  int RunChannelCommand(const std::string& text);
  void SetNotifiersEnabled(bool enabled);

  frameWindowOptions options_;
  frameWindowMessages messages_;
  // What Start() replaced, put back when the window goes.
  bool started_ = false;
  vMessageSink* previousSink_ = nullptr;
  std::function<void(bool)> previousCursor_;
  std::unique_ptr<frameApp> app_;
  vString fmHome_;
  vFile templateFile_;
  std::shared_ptr<kdtFileSet> fileSet_;
  std::shared_ptr<kdtFileSet> stored_;  // the template as loaded, with the re-mappings only
  std::unique_ptr<frameConverter> converter_;
  bool unsaved_ = false;
  bool filling_ = false;  // the lists are being filled: their signals are no user's choice
  int quitCode_ = -1;
  QTimer showTimer_;
  QTemporaryDir scratch_;
  frameMappingPreview preview_;
  bool previewStale_ = true;
  std::unique_ptr<CommandChannel> channel_;
  std::unique_ptr<QSocketNotifier> listenNotifier_;
  std::map<int, std::unique_ptr<QSocketNotifier>> clientNotifiers_;

  QComboBox* categories_ = nullptr;
  QListWidget* mappings_ = nullptr;
  QComboBox* styles_ = nullptr;
  QPushButton* done_ = nullptr;
  QPushButton* moreInfo_ = nullptr;
  QPushButton* help_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* previewTitle_ = nullptr;
  QTextBrowser* previewView_ = nullptr;
  QPlainTextEdit* previewSource_ = nullptr;
};

#endif  // DOCWEAVE_APP_FRAMEMAINWINDOW_QT_H_
