// The windowed converter driven through its real widgets offscreen: start-up and the timer, the
// template's error box, "mapping" filling the lists, categories, a re-mapping used by the next
// "convert", the preview, the busy cursor, F1 and the information documents, Save Mappings.
// Boxes never wait for a click: the tests take over the step that runs them.
#include "app/frameMainWindow-qt.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <thread>

#include "app/frameApp-qt.h"
#include "app/frameBusy.h"
#include "app/frameCommandHandler.h"
#include "app/frameInfoDocuments.h"
#include "channel/channelFrame.h"
#include "channel/SendCommand.h"
#include "channel/channelSocket.h"
#include "tests/support/vTestScratch.h"
#include "template/kdtFileSet.h"
#include "template/kdtTemplateFile.h"

namespace {

namespace fs = std::filesystem;

// What a message box showed, copied out while the box still exists, because the runner gets the
// box by reference only for the length of its call. The owner is compared by address and not
// followed.
struct Box {
  std::string title;
  QMessageBox::Icon icon;
  std::string text;
  QWidget* owner;
};

// Body, a heading and an emphasised word, on one body page.
std::string mifText(const std::string& words) {
  return "<MIFFile 5.00>\n<Units Uin>\n<Page <PageType BodyPage> <TextRect <ID 7>>>\n"
         "<TextFlow\n"
         " <Para <PgfTag `Heading1'> <ParaLine <TextRectID 7> <String `Title of " + words +
         "'>>>\n"
         " <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Plain " + words +
         " '> <Font <FTag `Emphasis'>> <String `stressed'> <Font <FTag `'>>>>\n"
         ">\n# End of MIFFile\n";
}

// A listener on the host's socket that answers one conversation, for the help buttons.
class HostListener {
 public:
  // Binds and listens before the thread starts, so a client that connects right after construction
  // waits in the backlog, even if the thread has not reached accept yet.
  explicit HostListener(bool accept) {
    std::string dir, error;
    EXPECT_TRUE(channelRuntimeDirectory(&dir, &error)) << error;
    path_ = dir + "/" + channelHostSocket;
    ::unlink(path_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path that does not fit into sun_path and still terminates it, so a long
    // scratch path cannot write past the address.
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path_.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    // The thread captures this, so the listener must stay where it was built until the destructor
    // has joined the thread.
    thread_ = std::thread([this, accept] { Serve(accept); });
  }
  // Shutting the socket down first wakes an accept that no client ever reached; without it the
  // join would wait for good in a test whose request never arrives.
  ~HostListener() {
    ::shutdown(fd_, SHUT_RDWR);
    // Joined before the descriptor is closed, so the thread cannot be left using a number that has
    // been closed or handed out again.
    thread_.join();
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // The names of the initiate and the text of the execute.
  std::string names, command;

 private:
  // Plays the host for a single client: acknowledges the initiate with the same names, then
  // answers one execute. A failed or unexpected frame ends the conversation early and leaves the
  // later strings empty, which the test's comparisons then show.
  void Serve(bool accept) {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    channelConnection connection(client);
    channelFrame frame;
    std::string error;
    if (connection.Receive(&frame, 5000, &error) && frame.type == channelType::kInitiate) {
      names = frame.payload;
      connection.Send({channelType::kAck, 0, 0, frame.payload}, &error);
      if (connection.Receive(&frame, 5000, &error) && frame.type == channelType::kExecute) {
        // Stored before the acknowledgement goes out, because the tests read the command as soon
        // as the key press or click returns, while the thread may still be running.
        command = frame.payload;
        // A refusal is an acknowledgement too, only without the accepted flag; the connection
        // itself works in both cases.
        connection.Send({channelType::kAck, accept ? channelAccepted : 0, 0, ""}, &error);
      }
    }
  }
  std::string path_;
  int fd_ = -1;
  std::thread thread_;
};

// Gives each test its own profile, runtime and FMHome folders, so the channel socket and the
// template it changes are not shared with another test or with an installed converter.
class frameMainWindowTest : public testing::Test {
 protected:
  frameMainWindowTest()
      : profile_("KORVANE_PROFILE_DIR", profileDir_.path()),
        runtime_("XDG_RUNTIME_DIR", runtimeDir_.path()) {
    const fs::path built = fs::path(DOCWEAVE_BINARY_DIR) / "fmhome" / "fminit";
    // fs::copy makes the docweave folder itself but not its parents, so fminit has to exist first.
    fs::create_directories(fs::path(fmHome_.path()) / "fminit");
    // A copy, because tests delete, damage and overwrite the template; the built one must stay
    // whole for the next test.
    fs::copy(built / "docweave", fs::path(fmHome_.path()) / "fminit" / "docweave",
             fs::copy_options::recursive);
    // Points FMHome at the copy. It has to be written before the window starts, since Start()
    // loads the default template from below FMHome.
    profileDir_.write("win.ini", "[FrameMaker5]\nFMHome=" + fmHome_.path() + "\n");
  }
  // The window goes before the rest of the fixture: its box runner writes to boxes_, and its
  // folders and environment should still be there while it closes.
  ~frameMainWindowTest() override { window_.reset(); }

  std::string templatePath() const { return fmHome_ / "fminit/docweave/vintner.kdt"; }

  // Starts the window with a short timer and no notice; every box is recorded, none is run.
  bool start(int delayMs = 60000, bool notice = false) {
    // True for a running window only, so an unusable template and a channel that is already taken
    // both count as false.
    return startResult(delayMs, notice) == frameStart::kRunning;
  }
  // The default delay of 60000 ms keeps the timer from showing the window in the middle of a test
  // that checks visibility itself.
  frameStart startResult(int delayMs = 60000, bool notice = false) {
    // On a second call the new window is built first, then the assignment destroys the old one.
    // Both happen before Start(), so the old window has put back what it replaced when the new one
    // installs its own.
    window_ = std::make_unique<frameMainWindow>(frameWindowOptions{delayMs, notice});
    // Set before Start(), which can already show a box when the template is unusable; a real box
    // would wait for a click and hang the run.
    window_->Messages().SetBoxRunner([this](QMessageBox& box) {
      boxes_.push_back({box.windowTitle().toStdString(), box.icon(), box.text().toStdString(),
                        box.parentWidget()});
    });
    return window_->Start();
  }
  // Hands the command text straight to the handler, past the socket: the word, the document and
  // its MIF file, one to a line.
  void command(const std::string& word, const std::string& document, const std::string& mif) {
    window_->Handler().HandleCommand(word + "\n" + document + "\n" + mif);
  }
  // The rows of list 101.
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    for (int i = 0; i < window_->MappingList()->count(); ++i) {
      lines.push_back(window_->MappingList()->item(i)->text().toStdString());
    }
    return lines;
  }
  // Finds a row by the text before its first space, so "Body" matches a row whatever its target
  // is, and also a row with no space at all. A format name that itself contains a space is not
  // found. Gives -1 when there is no such row.
  int rowOf(const std::string& format) const {
    const auto lines = rows();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].substr(0, lines[i].find(' ')) == format) return static_cast<int>(i);
    }
    return -1;
  }
  // Chooses `style` in list 106 as a user would.
  void chooseStyle(const std::string& style) {
    QComboBox* styles = window_->StyleList();
    const int at = styles->findText(QString::fromStdString(style));
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the old style and fails at its own checks.
    ASSERT_GE(at, 0) << style;
    styles->setCurrentIndex(at);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the signal is sent by hand.
    Q_EMIT styles->activated(at);
  }

  // Declared before the environment overrides, which are built from the folders' paths, and so
  // destroyed after them.
  vScratchDirectory profileDir_, runtimeDir_, fmHome_, docs_;
  vScopedEnvironment profile_, runtime_;
  std::vector<Box> boxes_;
  std::unique_ptr<frameMainWindow> window_;
};

TEST_F(frameMainWindowTest, StartsHiddenAndTheTimerShowsIt) {
  ASSERT_TRUE(start(50, true));
  EXPECT_EQ(window_->windowTitle().toStdString(), frameWindowTitle);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(window_->ShowTimer().isSingleShot());
  // The notice: the image's size, the OK button 40 px in and 40 px above the bottom edge.
  frameNoticeWindow* notice = window_->App()->notice();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->windowTitle().toStdString(), "Copyright Notice");
  ASSERT_FALSE(frameNoticeImage().isNull());
  EXPECT_FALSE(window_->windowIcon().isNull());
  EXPECT_EQ(notice->size(), frameNoticeImage().size());
  const QRect ok = notice->okButton()->geometry();
  EXPECT_EQ(ok.left(), 40);
  // QRect's bottom() is the last row inside the rectangle, hence the - 1: in a notice 300 px high,
  // a button ending at row 259 leaves 300 - 259 - 1 = 40 px.
  EXPECT_EQ(notice->height() - ok.bottom() - 1, 40);
  // Turns the width from pixels into millimetres at 25.4 to the inch. At 96 dpi, 151 px come to
  // 39.95 mm; the tolerance allows for rounding to whole pixels.
  EXPECT_NEAR(ok.width() * 25.4 / notice->logicalDpiX(), 40.0, 0.5);
  QTest::mouseClick(notice->okButton(), Qt::LeftButton);
  EXPECT_FALSE(notice->isVisible());

  // The timer can fire only while events are processed, which qWaitFor does; it returns as soon as
  // the window shows, and 5000 ms is just the limit.
  EXPECT_TRUE(QTest::qWaitFor([this] { return window_->isVisible(); }, 5000));
  QTest::mouseClick(window_->DoneButton(), Qt::LeftButton);
  EXPECT_FALSE(window_->isVisible()) << "Done hides the window";
  // The lists are filled from the empty document entry at start-up.
  EXPECT_EQ(window_->CategoryList()->count(), 2);
  EXPECT_EQ(window_->CategoryList()->itemText(0).toStdString(), "Paragraph Styles");
}

TEST_F(frameMainWindowTest, TheDefaultTemplateMustBeUsable) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"another type", "just some text\n"},
      {"tagged but broken", "veltrane-kdt-fileset-95\n<<< not a file set"},
  };
  for (const Case& c : cases) {
    // copy_file refuses a target that exists, so the template of the previous case has to go
    // first. For the missing case this removal is the whole set-up.
    fs::remove(templatePath());
    if (c.content) docs_.write("t", c.content), fs::copy_file(docs_ / "t", templatePath());
    // The list belongs to the fixture and outlives each window, so the box of the previous case
    // would otherwise be counted again.
    boxes_.clear();
    EXPECT_FALSE(start()) << c.name;
    ASSERT_EQ(boxes_.size(), 1u) << c.name;
    EXPECT_EQ(boxes_[0].title, "Error Dialog");
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes_[0].owner, window_.get());
    EXPECT_EQ(boxes_[0].text, "Nonexistent or invalid default style set\n" + templatePath() +
                                  " specified.  Exiting.")
        << c.name;
  }
}

TEST_F(frameMainWindowTest, MappingShowsTheDocumentsFormatsAndDeletesTheCopy) {
  ASSERT_TRUE(start());
  const std::string mif = docs_.write("report.mif", mifText("one"));
  // The document is named .fm and its MIF file is another path, which marks the MIF file as a copy
  // that may be deleted.
  command("mapping", docs_ / "report.fm", mif);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(fs::exists(mif)) << "the MIF copy of a document is released";
  // Sorted, in the fixed-pitch font, each format with its target.
  const auto lines = rows();
  ASSERT_GE(rowOf("Body"), 0);
  ASSERT_GE(rowOf("Heading1"), 0);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return kdtCompareNames(a, b) < 0;
  }));
  EXPECT_EQ(lines[rowOf("Body")], "Body                  Body");
  // The names are padded with spaces so that the targets form a column, which lines up only in a
  // fixed-pitch font.
  EXPECT_EQ(window_->MappingList()->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
  EXPECT_EQ(window_->StyleList()->maxVisibleItems(), 16);

  // Choosing a format selects its style; the preview shows what it writes, from the private
  // copy, although the command deleted the document's MIF file.
  window_->MappingList()->setCurrentRow(rowOf("Body"));
  EXPECT_EQ(window_->StyleList()->currentText().toStdString(), "Body");
  EXPECT_TRUE(window_->StyleList()->isEnabled());
  const std::string source = window_->PreviewSource()->toPlainText().toStdString();
  EXPECT_NE(source.find("<p id="), std::string::npos) << source;
  EXPECT_NE(source.find("Plain one"), std::string::npos) << source;
  // The heading's text must be absent: the preview holds the paragraphs of the selected format,
  // not the whole document.
  EXPECT_EQ(source.find("Title of one"), std::string::npos) << source;
  EXPECT_NE(window_->PreviewView()->toPlainText().toStdString().find("Plain one"),
            std::string::npos);
}

TEST_F(frameMainWindowTest, ACategoryChangeAppliesToBothFileEntries) {
  ASSERT_TRUE(start());
  command("mapping", docs_ / "report.mif", docs_.write("report.mif", mifText("one")));
  window_->CategoryList()->setCurrentIndex(1);
  kdtSelection_Files& files = *window_->FileSet().files();
  // Entry 0 holds the defaults and entry 1 the document. Both must move together, or the next
  // document would open in another category than the one shown.
  EXPECT_EQ(files.file(0)->mappings()->selection()->index(), 1);
  EXPECT_EQ(files.file(1)->mappings()->selection()->index(), 1);
  EXPECT_GE(rowOf("Emphasis"), 0);
  EXPECT_LT(rowOf("Body"), 0);
  // The character format's preview shows the paragraph that uses it.
  window_->MappingList()->setCurrentRow(rowOf("Emphasis"));
  // Emphasis is used inside the Body paragraph, so that paragraph is filed under the character
  // format as well.
  EXPECT_NE(window_->PreviewSource()->toPlainText().toStdString().find("stressed"),
            std::string::npos);
}

// What a conversion worked round is told in its result box, below the result.
TEST_F(frameMainWindowTest, WarningsAreShownWithTheResult) {
  ASSERT_TRUE(start());
  std::string text = mifText("one");
  text.resize(text.find("# End"));
  const std::string mif = docs_.write("cut.mif", text);
  command("convert", mif, mif);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Info Dialog");
  EXPECT_EQ(boxes_[0].text, "HTML conversion complete.\n\n" + mif +
                                ":8: warning: the file does not end with \"# End of MIFFile\" as "
                                "saved MIF files do: it may be truncated\n");
}

TEST_F(frameMainWindowTest, ARemappingAppliesToTheNextDocumentConverted) {
  ASSERT_TRUE(start());
  const std::string first = docs_.write("first.mif", mifText("one"));
  command("mapping", first, first);
  EXPECT_TRUE(fs::exists(first)) << "a document that is its own MIF file is kept";
  window_->MappingList()->setCurrentRow(rowOf("Body"));
  chooseStyle("Quote");
  EXPECT_EQ(rows()[rowOf("Body")], "Body                  Quote");
  EXPECT_EQ(window_->MappingList()->currentRow(), rowOf("Body"));
  // Both entries carry it, and the preview follows at once.
  for (int file : {0, 1}) {
    // The document entry drives the list and the preview, while the defaults entry is what the
    // next document's entry is made from; a change in only one would show now or apply later, but
    // not both.
    const auto* entry = window_->FileSet().files()->file(file)->mappings()->entry(kdtTok::Paragraphs);
    EXPECT_EQ(entry->valueAs("Body")->str(), "Quote") << file;
  }
  const std::string preview = window_->PreviewSource()->toPlainText().toStdString();
  EXPECT_NE(preview.find("<blockquote"), std::string::npos) << preview;

  const std::string second = docs_.write("second.mif", mifText("two"));
  command("convert", second, second);
  // The one box comes from "convert"; "mapping" and the choice of a style showed none.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Info Dialog");
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes_[0].text, "HTML conversion complete.");
  // The heading starts a page of its own.
  const std::string html = vScratchDirectory::read(docs_ / "second.htm") +
                           vScratchDirectory::read(docs_ / "second1.htm");
  const auto body = html.find("Plain two");
  ASSERT_NE(body, std::string::npos) << html;
  // Searches backwards from the paragraph's text, so only a quote opened before it counts.
  EXPECT_NE(html.rfind("<blockquote", body), std::string::npos) << html;
  EXPECT_NE(html.find("<h1"), std::string::npos) << "other formats keep their mapping";
}

TEST_F(frameMainWindowTest, CommandsArriveOverTheChannelFromTheEventLoop) {
  ASSERT_TRUE(start());
  const std::string mif = docs_.write("report.mif", mifText("one"));
  std::atomic<bool> done = false;
  SendResult result = SendResult::kRefused;
  std::string error;
  // SendCommand waits for the answer, and the window answers from this thread's event loop. Called
  // here directly, it would wait for a reply that this thread was not free to give.
  std::thread plugin([&] {
    SendOptions options;
    options.wait = true;
    result = SendCommand("mapping\n" + mif + "\n" + mif, options, &error);
    // Set last, after the result and the error; the join below then makes both safe to read here.
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
  plugin.join();
  EXPECT_EQ(result, SendResult::kDelivered) << error;
  EXPECT_TRUE(window_->isVisible());
  EXPECT_GE(rowOf("Heading1"), 0);
  // A second window of the same run finds the channel taken.
  frameMainWindow second(frameWindowOptions{60000, false});
  second.Messages().SetBoxRunner([](QMessageBox&) {});
  EXPECT_EQ(second.Start(), frameStart::kAnswered);
}

TEST_F(frameMainWindowTest, BusyCursorAndStatusLine) {
  ASSERT_TRUE(start());
  vMessageSink::status("Processing External Files ...");
  EXPECT_EQ(window_->statusBar()->currentMessage().toStdString(), "Processing External Files ...");
  frameBusy::On();
  frameBusy::On();
  // The busy state is counted: two On and one Off leave one, so the wait cursor stays until the
  // second Off brings the count to zero.
  frameBusy::Off();
  EXPECT_EQ(window_->cursor().shape(), Qt::WaitCursor);
  frameBusy::Off();
  EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
}

// A warning (a graphic a page cannot show) must not hold up the conversion with a box.
TEST_F(frameMainWindowTest, AWarningGoesToTheStatusLineNotABox) {
  ASSERT_TRUE(start());
  vMessageSink::warning("Warning: `d.mif': the graphic `g.eps' is missing.");
  EXPECT_EQ(window_->statusBar()->currentMessage().toStdString(),
            "Warning: `d.mif': the graphic `g.eps' is missing.");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(frameMainWindowTest, HelpAndMoreInfoOpenTheirDocumentsInTheHost) {
  ASSERT_TRUE(start());
  window_->ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  {
    // Each host lives in its own block, since the next one binds the same socket path; the end of
    // the block joins the thread and removes the path.
    HostListener host(true);
    QTest::keyClick(window_.get(), Qt::Key_F1);
    EXPECT_TRUE(boxes_.empty());
    // The two names are separated by a zero byte, so the length is given: 5 + 1 + 6 = 12. Without
    // it the string would end after "frame".
    EXPECT_EQ(host.names, std::string("frame\0system", 12));
    EXPECT_EQ(host.command, "[FileOpen(" + (fmHome_ / "fminit/docweave/vintner.toc") + ")]");
  }
  {
    HostListener host(true);
    QTest::mouseClick(window_->MoreInfoButton(), Qt::LeftButton);
    EXPECT_EQ(host.command, "[FileOpen(" + (fmHome_ / "fminit/docweave/moreinfo.doc") + ")]");
  }
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(frameBusy::Count(), 0);
}

TEST_F(frameMainWindowTest, InformationDocumentFailures) {
  ASSERT_TRUE(start());
  // No host listening: the document exists, the request cannot be made.
  QTest::mouseClick(window_->HelpButton(), Qt::LeftButton);
  {
    // A host that refuses the command.
    HostListener host(false);
    QTest::mouseClick(window_->HelpButton(), Qt::LeftButton);
  }
  // No host listens any more at this point either, yet the third box speaks of locating the file:
  // a missing document is reported ahead of an unreachable host.
  fs::remove(fmHome_ / "fminit/docweave/moreinfo.doc");
  QTest::mouseClick(window_->MoreInfoButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0].text, "Unable to load information file!");
  EXPECT_EQ(boxes_[1].text, "Unable to load information file!");
  EXPECT_EQ(boxes_[2].text, "Unable to locate information file!");
  for (const Box& box : boxes_) {
    EXPECT_EQ(box.title, "Error Dialog");
    EXPECT_EQ(box.owner, window_.get()) << "owned by the window while it is hidden";
  }
}

TEST_F(frameMainWindowTest, SaveMappingsWritesOnlyTheRemappings) {
  ASSERT_TRUE(start());
  const std::string before = vScratchDirectory::read(templatePath());
  const std::string mif = docs_.write("doc.mif", mifText("one"));
  command("mapping", mif, mif);
  window_->MappingList()->setCurrentRow(rowOf("Body"));
  chooseStyle("Quote");
  EXPECT_TRUE(window_->HasUnsavedMappings());

  // A backup that cannot be written (a folder in its place): nothing changes, nothing is lost.
  fs::create_directory(templatePath() + ".bak");
  window_->ShowWindow();
  // Qt gives a shortcut only to the active window, so Ctrl+S has to wait until this one is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Error Dialog");
  EXPECT_NE(boxes_[0].text.find(templatePath() + ".bak"), std::string::npos) << boxes_[0].text;
  EXPECT_EQ(vScratchDirectory::read(templatePath()), before);
  EXPECT_TRUE(window_->HasUnsavedMappings());
  // The folder is empty, so a plain remove is enough; it must go for the second save to write its
  // backup there.
  fs::remove(templatePath() + ".bak");

  std::string error;
  ASSERT_TRUE(window_->SaveMappings(&error)) << error;
  EXPECT_FALSE(window_->HasUnsavedMappings());
  EXPECT_EQ(vScratchDirectory::read(templatePath() + ".bak"), before);
  kdtLoadResult saved = kdtLoadTemplate(vString(templatePath()));
  kdtLoadResult original = kdtLoadTemplateText(before);
  ASSERT_TRUE(saved.fileSet) << saved.error;
  // The re-mapping is in; the start-up normalisation is not.
  const kdtFile& defaults = *saved.fileSet->files()->file(0);
  EXPECT_EQ(defaults.mappings()->entry(kdtTok::Paragraphs)->valueAs("Body")->str(), "Quote");
  // The document entry that "mapping" filled belongs to the session, so the saved file must hold
  // no more entries than the original.
  EXPECT_EQ(saved.fileSet->files()->count(), original.fileSet->files()->count());
  EXPECT_EQ(saved.fileSet->options()->stringField(kdtTok::LineEndings).str(),
            original.fileSet->options()->stringField(kdtTok::LineEndings).str());
  // Put back, the one changed mapping is the whole difference.
  kdtMappings_Entry* paragraphs = defaults.mappings()->entry(kdtTok::Paragraphs);
  paragraphs->RemoveName("Body");
  paragraphs->AddSorted("Body", std::make_shared<vString>("Body"));
  // The entry's selected position is copied as well, so that the whole-text comparison cannot
  // differ over which row was current.
  paragraphs->setIndex(original.fileSet->files()->file(0)->mappings()->entry(kdtTok::Paragraphs)->index());
  // Compared inside EXPECT_TRUE, so a failure does not print two whole templates.
  EXPECT_TRUE(kdtTemplateText(*saved.fileSet) == kdtTemplateText(*original.fileSet));
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt picks its platform when the application object is built, so the variable is set before it.
  // The 0 passed to setenv keeps a value already present, which lets the tests run on a real
  // screen.
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Tests register themselves before main is entered, so this one runs although it stands below it.
TEST_F(frameMainWindowTest, InferredMappingsAreMarkedAsSuch) {
  ASSERT_TRUE(start());
  // "Big" says nothing by its name: its catalog entry makes it a heading; "Body" is mapped.
  const std::string mif = docs_.write(
      "looks.mif",
      "<MIFFile 7.00>\n<FontCatalog <Font <FTag `Stress'> <FWeight `Bold'>>>\n"
      "<PgfCatalog\n <Pgf <PgfTag `Body'> <PgfFont <FSize 10.0 pt>>>\n"
      " <Pgf <PgfTag `Big'> <PgfSpBefore 12.0 pt> <PgfFont <FSize 14.0 pt> <FWeight `Bold'>>>\n>\n"
      "<Page <PageType BodyPage> <TextRect <ID 7>>>\n<TextFlow\n"
      " <Para <PgfTag `Big'> <ParaLine <TextRectID 7> <String `Start'>>>\n"
      " <Para <PgfTag `Body'> <ParaLine <TextRectID 7> <String `Text '> <Font <FTag `Stress'>>"
      " <String `here'> <Font <FTag `'>>>>\n>\n# End of MIFFile\n");
  command("mapping", docs_ / "looks.fm", mif);
  ASSERT_GE(rowOf("Big"), 0);
  EXPECT_EQ(rows()[rowOf("Big")], "Big                   Heading2 (inferred)");
  EXPECT_EQ(rows()[rowOf("Body")], "Body                  Body");
  const QString why = window_->MappingList()->item(rowOf("Big"))->toolTip();
  EXPECT_NE(why.toStdString().find("larger than the body text (14 > 10)"), std::string::npos)
      << why.toStdString();

  // Its style shows in the style list; a format the user maps is no longer inferred.
  window_->MappingList()->setCurrentRow(rowOf("Body"));
  EXPECT_EQ(window_->StyleList()->currentText().toStdString(), "Body");
  window_->MappingList()->setCurrentRow(rowOf("Big"));
  EXPECT_EQ(window_->StyleList()->currentText().toStdString(), "Heading2");
  chooseStyle("Heading3");
  // The mark has gone along with the old target: the mapping is now the user's own choice.
  EXPECT_EQ(rows()[rowOf("Big")], "Big                   Heading3");

  window_->CategoryList()->setCurrentIndex(1);  // Character Styles
  ASSERT_GE(rowOf("Stress"), 0) << rows().size();
  EXPECT_EQ(rows()[rowOf("Stress")], "Stress                Bold (inferred)");

  // For looking at: DOCWEAVE_INFER_SCREENSHOT=FILE.png grabs the window with the corpus bill.
  const fs::path bill =
      fs::path(DOCWEAVE_SHARED_DIR) / "corpus/files/robertbrook__miffy__ChannelTunnelClauses.mif";
  // Does nothing in a normal run: both the variable and the corpus file must be there.
  if (const char* shot = std::getenv("DOCWEAVE_INFER_SCREENSHOT"); shot && fs::exists(bill)) {
    window_->CategoryList()->setCurrentIndex(0);
    // The command below names the document bill.fm, so it deletes the MIF file it is given; the
    // shared corpus file must therefore be copied first.
    fs::copy_file(bill, fs::path(docs_.path()) / "bill.mif");
    command("mapping", docs_ / "bill.fm", docs_ / "bill.mif");
    window_->MappingList()->setCurrentRow(rowOf("ClauseTitle"));
    window_->resize(900, 720);
    window_->grab().save(QString::fromUtf8(shot));
  }
}
