// The converter's main window.
#include "app/frameMainWindow-qt.h"

#include <errno.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "app/frameApp-qt.h"
#include "channel/CommandChannel.h"
#include "channel/channelSocket.h"
#include "app/frameBusy.h"
#include "app/frameConverter.h"
#include "app/frameDefaultTemplate.h"
#include "app/frameInfoDocuments.h"
#include "passes/frameInferRecord.h"
#include "support/vFileSystem.h"
#include "support/vLog.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"
#include "template/kdtStyleSet.h"
#include "template/kdtTemplateFile.h"

namespace {

// Lets the user choose the style each format maps to, while commands arrive over a socket on the
// same event loop. Start() loads the template, fills the lists and opens the channel; socket
// notifiers then pass messages to the converter. A selection change moves an index in the
// template's file entries, and SyncSelection brings the style box and preview in line.
// StyleChanged updates the defaults entry, the document's entry and the template as stored, which
// SaveMappings writes out. While `filling_` is set, the lists' signals are not taken for the
// user's choices.
QString text(const vString& s) {
  return QString::fromUtf8(s.view().data(), static_cast<qsizetype>(s.view().size()));
}

QString text(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The message object starts without a status bar and is assigned again once the controls are
// built. The timer is only prepared here; Start() sets it running.
frameMainWindow::frameMainWindow(frameWindowOptions options)
    : options_(options),
      messages_(this, nullptr),
      preview_(scratch_.path().toStdString()) {
  setWindowTitle(frameWindowTitle);
  BuildControls();
  messages_ = frameWindowMessages(this, statusBar());
  showTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, [this] { ShowWindow(); });
}

// The notifiers go before the channel whose descriptors they watch. The cursor target captures
// this window and the sink points at a member of it, so both are replaced by the previous ones
// before the members are gone, but only if Start() had installed them.
frameMainWindow::~frameMainWindow() {
  showTimer_.stop();
  listenNotifier_.reset();
  clientNotifiers_.clear();
  channel_.reset();
  if (started_) {
    frameBusy::SetCursorTarget(std::move(previousCursor_));
    vMessageSink::install(previousSink_);
  }
  converter_.reset();
  app_.reset();
}

void frameMainWindow::BuildControls() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* grid = new QGridLayout();
  grid->addWidget(new QLabel("FrameMaker Style", central), 0, 0);
  grid->addWidget(new QLabel("HTML Mapping", central), 0, 1);
  categories_ = new QComboBox(central);
  categories_->setEditable(false);
  grid->addWidget(categories_, 1, 0);
  styles_ = new QComboBox(central);
  styles_->setEditable(false);
  styles_->setMaxVisibleItems(16);
  grid->addWidget(styles_, 1, 1);
  mappings_ = new QListWidget(central);
  mappings_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mappings_->setSelectionMode(QAbstractItemView::SingleSelection);
  mappings_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->addWidget(mappings_, 2, 0, 2, 1);
  auto* buttons = new QVBoxLayout();
  done_ = new QPushButton("Done", central);
  moreInfo_ = new QPushButton("More Info", central);
  help_ = new QPushButton("Help", central);
  save_ = new QPushButton("Save Mappings", central);
  save_->setToolTip("Write the changed mappings to the template file (Ctrl+S)");
  for (QPushButton* button : {done_, moreInfo_, help_, save_}) buttons->addWidget(button);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);

  // The preview: what the selected format's mapping writes, rendered and as source.
  auto* preview = new QWidget(central);
  auto* previewLayout = new QVBoxLayout(preview);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  previewTitle_ = new QLabel("Preview", preview);
  previewTitle_->setWordWrap(true);
  auto* tabs = new QTabWidget(preview);
  previewView_ = new QTextBrowser(tabs);
  previewView_->setOpenLinks(false);
  previewSource_ = new QPlainTextEdit(tabs);
  previewSource_->setReadOnly(true);
  previewSource_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  tabs->addTab(previewView_, "Preview");
  tabs->addTab(previewSource_, "HTML");
  previewLayout->addWidget(previewTitle_);
  previewLayout->addWidget(tabs);

  auto* top = new QWidget(central);
  top->setLayout(grid);
  auto* splitter = new QSplitter(Qt::Vertical, central);
  splitter->addWidget(top);
  splitter->addWidget(preview);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter);
  setCentralWidget(central);
  resize(760, 620);

  // Clearing a list reports position -1, and filling it from code reports rows the user did not
  // pick. The two tests keep both from changing the template.
  connect(categories_, &QComboBox::currentIndexChanged, this, [this](int position) {
    if (!filling_ && position >= 0) CategoryChanged(position);
  });
  connect(mappings_, &QListWidget::currentRowChanged, this, [this](int position) {
    if (!filling_ && position >= 0) MappingChanged(position);
  });
  // Unlike currentIndexChanged, `activated` comes only from the user, and it also comes when the
  // style already shown is picked again. Picking an inferred style that is already displayed
  // therefore turns it into a real mapping.
  connect(styles_, &QComboBox::activated, this, [this](int position) {
    if (!filling_ && position >= 0) StyleChanged(position);
  });
  connect(done_, &QPushButton::clicked, this, &QWidget::hide);
  connect(moreInfo_, &QPushButton::clicked, this, [this] { OpenMoreInfo(); });
  connect(help_, &QPushButton::clicked, this, [this] { OpenHelp(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveMappingsCommand(); });
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 works from any window of the application, while the save shortcut keeps the default context
  // and needs this window to be active.
  f1->setContext(Qt::ApplicationShortcut);
  connect(f1, &QShortcut::activated, this, [this] { OpenHelp(); });
  auto* ctrlS = new QShortcut(QKeySequence::Save, this);
  connect(ctrlS, &QShortcut::activated, this, [this] { SaveMappingsCommand(); });
}

// The message sink and the cursor target are installed before anything can fail, so a template
// error is already shown through this window's messages. The converter, the lists and the channel
// need a loaded template and follow in that order.
frameStart frameMainWindow::Start() {
  previousSink_ = vMessageSink::install(&messages_);
  previousCursor_ = frameBusy::SetCursorTarget([this](bool wait) {
    if (wait) {
      setCursor(Qt::WaitCursor);
    } else {
      unsetCursor();
    }
  });
  // Set as soon as the sink and cursor are replaced, so the destructor puts them back even when
  // the start ends early with kBadTemplate.
  started_ = true;
  app_ = std::make_unique<frameApp>(this, options_.notice, options_.edition);
  fmHome_ = frameFMHome();
  templateFile_ = frameDefaultTemplateFile(fmHome_);
  fileSet_ = frameLoadTemplate(templateFile_);
  if (!fileSet_) {
    vMessageSink::error(frameTemplateErrorText(templateFile_));
    return frameStart::kBadTemplate;
  }
  // A second, separate load for Save Mappings, so changes made to the running set for a conversion
  // don't end up in the template file.
  stored_ = kdtLoadTemplate(templateFile_).fileSet;
  // If the second load fails, a copy of the running set stands in. It is taken here, before the
  // converter and the lists can change that set.
  if (!stored_) stored_ = std::make_shared<kdtFileSet>(*fileSet_);
  converter_ = std::make_unique<frameConverter>(fileSet_, this);
  setWindowIcon(QIcon(frameIconImage()));
  FillLists();
  SyncSelection();
  // In this case the timer is never started, so the window doesn't appear.
  if (OpenChannel() == frameStart::kAnswered) return frameStart::kAnswered;
  showTimer_.start(options_.showDelayMs);
  return frameStart::kRunning;
}

frameStart frameMainWindow::OpenChannel() {
  channel_ = std::make_unique<CommandChannel>(
      channelApplication, channelTopic, channelConverterSocket,
      [this](const std::string& text) { return RunChannelCommand(text); });
  std::string error;
  switch (channel_->Open(&error)) {
    case CommandChannel::OpenResult::kAnswered:
      // This goes to standard error rather than to a message box, since the start ends here
      // without a window.
      std::fprintf(stderr, "docweave: %s\n", error.c_str());
      channel_.reset();
      return frameStart::kAnswered;
    case CommandChannel::OpenResult::kFailed:
      // The window still maps formats; only the plug-in cannot reach it.
      vMessageSink::error("The command channel could not be opened:\n" + error);
      channel_.reset();
      return frameStart::kRunning;
    case CommandChannel::OpenResult::kOpen:
      break;
  }
  listenNotifier_ = std::make_unique<QSocketNotifier>(channel_->ListenFd(), QSocketNotifier::Read);
  connect(listenNotifier_.get(), &QSocketNotifier::activated, this, [this] { AcceptClients(); });
  return frameStart::kRunning;
}

void frameMainWindow::AcceptClients() {
  // One activation can stand for several waiting connections, so the loop accepts until no
  // descriptor is returned.
  for (int fd = channel_->Accept(); fd >= 0; fd = channel_->Accept()) {
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // The descriptor is captured by value and serves as the key into clientNotifiers_, so the
    // handler looks its notifier up afresh and copes with one that is already gone.
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { ServeClient(fd); });
    clientNotifiers_[fd] = std::move(notifier);
  }
}

void frameMainWindow::ServeClient(int fd) {
  auto found = clientNotifiers_.find(fd);
  if (found == clientNotifiers_.end() || !channel_) return;
  // Switched off while the message is served, because a command that opens a message box runs a
  // nested event loop, in which the same unread data would activate this notifier again.
  found->second->setEnabled(false);
  if (channel_->Serve(fd)) {
    // A command may have ended the channel's run (the window is being closed).
    if (auto again = clientNotifiers_.find(fd); again != clientNotifiers_.end()) {
      again->second->setEnabled(true);
    }
    return;
  }
  // The channel has closed the connection; its notifier goes once its signal has returned.
  if (auto again = clientNotifiers_.find(fd); again != clientNotifiers_.end()) {
    // The pointer is released first; otherwise the erase below would delete the notifier while its
    // own signal is still being delivered.
    again->second.release()->deleteLater();
    clientNotifiers_.erase(again);
  }
}

int frameMainWindow::RunChannelCommand(const std::string& text) {
  // A command runs to its end, its message boxes included, before the next message is read.
  SetNotifiersEnabled(false);
  const int result = converter_->HandleCommand(text);
  SetNotifiersEnabled(true);
  return result;
}

// Covers the listening socket as well as the clients, so new connections and further messages wait
// in the sockets until the notifiers are back on.
void frameMainWindow::SetNotifiersEnabled(bool enabled) {
  if (listenNotifier_) listenNotifier_->setEnabled(enabled);
  for (auto& [fd, notifier] : clientNotifiers_) notifier->setEnabled(enabled);
}

// May be called only after Start() has loaded a template, because the converter doesn't exist
// before that.
frameCommandHandler& frameMainWindow::Handler() {
  return *converter_;
}

// Entry 0 is the defaults entry and entry 1 the loaded document's. The result is null while no
// template is loaded, and the lookups below pass that null on.
kdtFile* frameMainWindow::File(int index) const {
  return fileSet_ && fileSet_->files() ? fileSet_->files()->file(static_cast<std::size_t>(index))
                                       : nullptr;
}

// Returns the token of the selected category, or 0 when there is none. MappingEntry and StyleEntry
// answer 0 with null, so callers need only test the entry they get.
int frameMainWindow::Category() const {
  const kdtFile* file = File(1);
  const kdtSelection_FSToken* categories =
      file && file->mappings() ? file->mappings()->selection() : nullptr;
  if (!categories || categories->index() < 0) return 0;
  return categories->tokenAt(static_cast<std::size_t>(categories->index()));
}

kdtMappings_Entry* frameMainWindow::MappingEntry(int file, int category) const {
  const kdtFile* entry = File(file);
  return entry && entry->mappings() && category ? entry->mappings()->entry(category) : nullptr;
}

kdtStyleSet_Entry* frameMainWindow::StyleEntry(int file, int category) const {
  const kdtFile* entry = File(file);
  return entry && entry->linkedStyleSet() && category ? entry->linkedStyleSet()->entry(category)
                                                      : nullptr;
}

void frameMainWindow::RefreshLists() {
  // The load step calls this while the document's MIF file still exists: the preview keeps a
  // copy of it, since the command may delete it next.
  preview_.Capture(*fileSet_);
  // The preview is only marked here. It is redrawn by the next SyncSelection while the window is
  // visible, or when the window is next shown.
  previewStale_ = true;
  FillLists();
}

// Rebuilds the three lists from entry 1. The order matters: the category comes from the mappings'
// selection, and it decides which styles and which formats are listed.
void frameMainWindow::FillLists() {
  kdtFile* file = File(1);
  if (!file || !file->mappings()) return;
  filling_ = true;
  kdtMappings& mappings = *file->mappings();
  if (file->linkedStyleSet() && fileSet_->charMapSets()) {
    // Pruned before any list is filled, so the rows below are built from the mappings that remain.
    PruneMappings(mappings, *file->linkedStyleSet(), *fileSet_->charMapSets());
  }
  categories_->clear();
  if (const kdtSelection_FSToken* list = mappings.selection()) {
    for (std::size_t i = 0; i < list->count(); ++i) categories_->addItem(text(list->line(i)));
    categories_->setCurrentIndex(list->index());
  }
  const int category = Category();
  styles_->clear();
  if (const kdtStyleSet_Entry* styles = StyleEntry(1, category)) {
    for (std::size_t i = 0; i < styles->count(); ++i) styles_->addItem(text(styles->line(i)));
    styles_->setCurrentIndex(styles->index());
  }
  mappings_->clear();
  if (kdtMappings_Entry* entry = MappingEntry(1, category)) {
    // The scanned formats are merged in before the lines are refreshed, so that formats found in
    // the document get a line too.
    if (kdtScan_Styles* scanned = file->scan().styles()) SyncMappings(mappings, *scanned);
    entry->refreshAll();
    // A format the template does not map shows the style inference gives it, marked as such.
    frameInferences inferred;
    if (const kdtHash_vString* record = file->scan().inferred(category))
      inferred = frameReadInferences(*record);
    // Rows are added in the entry's own order, so row i of the list is item i of the entry.
    // MappingChanged and StyleChanged use the row number directly as an index and depend on this.
    for (std::size_t i = 0; i < entry->count(); ++i) {
      std::string line = entry->line(i).str();
      const vString name = entry->nameAt(i);
      auto it = inferred.find(name.view());
      // A mapping the entry holds itself wins over the record, so a format mapped since the scan
      // no longer appears as inferred.
      const bool shown = it != inferred.end() && kdtText(entry->value(name.view())).empty();
      if (shown) line += it->second.style + " (inferred)";
      mappings_->addItem(text(line));
      if (shown) mappings_->item(mappings_->count() - 1)->setToolTip(text(it->second.reason));
    }
    mappings_->setCurrentRow(entry->index());
  }
  filling_ = false;
}

// Brings the style box in line with the format selected in entry 1, then refreshes the preview. It
// changes no mapping, and `filling_` stays set while the controls move so that MappingChanged
// isn't entered again.
void frameMainWindow::SyncSelection() {
  const int category = Category();
  kdtMappings_Entry* entry = MappingEntry(1, category);
  filling_ = true;
  if (!entry || entry->index() < 0) {
    // With no format selected there is nothing to map, so the style box can't be used.
    styles_->setEnabled(false);
  } else {
    mappings_->setCurrentRow(entry->index());
    const vString* target = entry->valueAt(static_cast<std::size_t>(entry->index()));
    // An unmapped format shows the style inference gives it.
    vString inferred;
    kdtFile* file = File(1);
    const kdtHash_vString* record = file ? file->scan().inferred(category) : nullptr;
    if ((!target || target->empty()) && record) {
      const frameInferences table = frameReadInferences(*record);
      auto it = table.find(entry->nameAt(static_cast<std::size_t>(entry->index())).view());
      if (it != table.end()) inferred = vString(it->second.style);
    }
    if (!inferred.empty()) target = &inferred;
    int position = 0;
    if (const kdtStyleSet_Entry* styles = StyleEntry(1, category); styles && target) {
      // A style missing from the list has a negative position, which becomes 0, so the box shows
      // its first style. A format with neither a mapping nor an inferred style shows the first one
      // too.
      position = std::max(0, styles->position(target->view()));
    }
    styles_->setCurrentIndex(styles_->count() ? position : -1);
    styles_->setEnabled(true);
  }
  filling_ = false;
  previewStale_ = true;
  // For a hidden window the work is put off: previewStale_ stays set and showEvent does the
  // update.
  if (isVisible()) UpdatePreview();
}

void frameMainWindow::CategoryChanged(int position) {
  // The defaults entry's selection moves together with the document's, although the lists show
  // only entry 1.
  for (int file : {0, 1}) {
    if (kdtFile* entry = File(file); entry && entry->mappings() && entry->mappings()->selection()) {
      entry->mappings()->selection()->setIndex(position);
    }
  }
  FillLists();
  SyncSelection();
}

void frameMainWindow::MappingChanged(int position) {
  if (kdtMappings_Entry* entry = MappingEntry(1, Category())) entry->setIndex(position);
  SyncSelection();
}

// Maps the selected format to the style at `position`. In each mapping table the old entry is
// removed and a new one added in sorted order, and then the list row is replaced to match.
void frameMainWindow::StyleChanged(int position) {
  const int category = Category();
  kdtMappings_Entry* entry = MappingEntry(1, category);
  if (!entry || entry->index() < 0) return;
  const int current = entry->index();
  // Copied into a string of its own, because the entry that holds the name is removed further down
  // while the name is still needed.
  const std::string format = entry->nameAt(static_cast<std::size_t>(current)).str();
  filling_ = true;
  // takeItem hands over ownership, hence the delete. Taking the current row out makes the list
  // select another one, and without `filling_` that signal would move the entry's index to a
  // different format.
  delete mappings_->takeItem(current);
  filling_ = false;

  // The position is looked up in each file entry's own style list, so the defaults and the
  // document may yield different names. A position past the end of a list yields an empty name,
  // which the lists treat as not mapped.
  auto styleAt = [&](int file) {
    const kdtStyleSet_Entry* styles = StyleEntry(file, category);
    return styles && position < static_cast<int>(styles->count())
               ? styles->nameAt(static_cast<std::size_t>(position))
               : vString();
  };
  const vString defaultsStyle = styleAt(0);
  if (kdtMappings_Entry* defaults = MappingEntry(0, category)) {
    defaults->RemoveName(format);
    defaults->AddSorted(format, std::make_shared<vString>(defaultsStyle));
  }
  entry->RemoveItem(current);
  entry->AddSorted(format, std::make_shared<vString>(styleAt(1)));
  // The same re-mapping in the template as loaded, for Save Mappings.
  const kdtFile* stored = stored_ && stored_->files() ? stored_->files()->file(0) : nullptr;
  if (kdtMappings_Entry* kept = stored && stored->mappings() ? stored->mappings()->entry(category)
                                                             : nullptr) {
    kept->RemoveName(format);
    kept->AddSorted(format, std::make_shared<vString>(defaultsStyle));
    // Set only when the stored template has an entry for this category, as otherwise nothing that
    // Save Mappings would write has changed.
    unsaved_ = true;
  }

  // Looked up again because sorted insertion may put the format at another index than `current`.
  // Inserting the row at that same index keeps rows and entry items in step.
  const int at = entry->position(format);
  entry->setIndex(at);
  filling_ = true;
  mappings_->insertItem(at, text(entry->line(static_cast<std::size_t>(at))));
  filling_ = false;
  // Must come before SyncSelection, which redraws the preview at once when the window is visible.
  preview_.Invalidate();
  SyncSelection();
}

void frameMainWindow::OpenMoreInfo() {
  frameShowInformationDocument(frameMoreInfoDocument(fmHome_));
}

void frameMainWindow::OpenHelp() {
  frameShowInformationDocument(frameHelpDocument(fmHome_));
}

// Writes the stored template with the user's changes over the file it was loaded from, keeping the
// previous content under the same name plus ".bak". If the copy fails, the template file is not
// touched.
bool frameMainWindow::SaveMappings(std::string* error) {
  if (!stored_) {
    *error = "no template is loaded";
    return false;
  }
  const std::string path = templateFile_.fullPath().str();
  const std::string backup = path + ".bak";
  const std::string bytes = kdtTemplateText(*stored_);
  // The previous file is kept before the new one replaces it in one step.
  vFileSystem::removeFile(backup);
  if (!vFileSystem::copyExclusive(path, backup)) {
    *error = "the previous template could not be kept as `" + backup + "': " +
             std::strerror(errno);
    return false;
  }
  if (!vFileSystem::replaceContent(path, bytes)) {
    *error = "the template file `" + path + "' could not be written: " + std::strerror(errno);
    return false;
  }
  // Cleared only after the file has been replaced; each failure above returns with the changes
  // still marked as unsaved.
  unsaved_ = false;
  return true;
}

void frameMainWindow::SaveMappingsCommand() {
  frameBusyScope busy;
  std::string error;
  if (SaveMappings(&error)) {
    vMessageSink::status("Mappings saved to " + templateFile_.fullPath().str());
  } else {
    vMessageSink::error("The mappings could not be saved: " + error +
                        ".\nThe changed mappings stay in effect until the converter exits.");
  }
}

// Renders the selected format's paragraphs with the mappings now in effect. When there is nothing
// to render, the title says why and both views are emptied, so no output of an earlier selection
// stays behind.
void frameMainWindow::UpdatePreview() {
  // Reset before the checks, so a preview that ends in an explanation also counts as up to date.
  previewStale_ = false;
  const int category = Category();
  kdtMappings_Entry* entry = MappingEntry(1, category);
  auto clear = [this](const QString& title) {
    previewTitle_->setText(title);
    previewView_->clear();
    previewSource_->clear();
  };
  if (!preview_.HasDocument()) return clear("Preview: no document is loaded.");
  if (category != kdtTok::Paragraphs && category != kdtTok::Characters) {
    return clear("Preview: paragraph and character formats only.");
  }
  if (!entry || entry->index() < 0) return clear("Preview: choose a format.");
  const std::string format = entry->nameAt(static_cast<std::size_t>(entry->index())).str();
  std::vector<std::string> texts;
  std::string error;
  {
    // The inner block limits the busy cursor to the rendering and also ends it on the error
    // return.
    frameBusyScope busy;
    if (!preview_.Paragraphs(*fileSet_, category, format, &texts, &error)) {
      return clear(text("Preview not available: " + error));
    }
  }
  // An empty result without an error means that the format isn't used in the body of the document.
  if (texts.empty()) return clear(text("No body paragraph of this document uses `" + format + "'."));
  std::string joined;
  for (const std::string& t : texts) joined += t + "\n";
  previewTitle_->setText(text("What the mapping writes for the first paragraphs using `" + format +
                              "':"));
  previewView_->setHtml(text(joined));
  // Both tabs get the same joined text, rendered in the first and as plain source here.
  previewSource_->setPlainText(text(joined));
}

void frameMainWindow::ShowWindow() {
  // On the trace log, so scripts and tests can tell the window came up without a display.
  vLogCategory("frameMainWindow") << "The window is shown." << std::endl;
  show();
  raise();
  activateWindow();
}

void frameMainWindow::PostQuit(int code) {
  // Kept as well as passed on, because QCoreApplication::exit has no effect when no event loop is
  // running.
  quitCode_ = code;
  QCoreApplication::exit(code);
}

void frameMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  styles_->setMaxVisibleItems(16);
}

void frameMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Catches up on selections, mappings and documents that changed while the window was hidden.
  if (previewStale_) UpdatePreview();
}
