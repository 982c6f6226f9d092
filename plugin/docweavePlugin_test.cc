// The plug-in's commands on a fake host that records every call: the menu it adds, the MIF path
// rule, the alerts, the untitled document's save, starting the converter and what reaches a
// converter listening in a scratch runtime directory.
#include "plugin/docweavePlugin.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "channel/CommandChannel.h"
#include "channel/channelSocket.h"
#include "tests/support/vTestScratch.h"

// Runs the plug-in against a table of host operations that writes what it is asked into lists, so
// a test can compare whole call sequences and alerts. Tests that need a receiver add a real
// command channel served on its own thread, and wait for its texts before comparing. The interface
// header only names this parameter type, so the test supplies a definition, a plain map that the
// fake save and open can read back.
struct dwParams {
  std::map<int, int> values;
};

namespace {

// Document 7 is the active one by default. A path of nullopt makes GetStringProperty fail with
// null, while "" stands for a document never saved; the plug-in treats the two differently.
struct FakeHost {
  dwObject active = 7;
  std::map<dwObject, std::optional<std::string>> paths{{7, "/docs/report.fm"}};
  std::string home = "/nowhere/";
  std::optional<std::string> saveAs;  // the interactive save's answer; none: cancelled
  std::vector<std::string> calls, alerts;
  dwParams params;

  dwHostSession session() {
    dwHostSession s{};
    s.size = sizeof(s);
    // The table points back at this object, so the fake must stay in place for as long as the
    // session is used. The lambdas capture nothing, which lets them convert to plain C function
    // pointers; they reach their state through this pointer.
    s.host = this;
    s.GetIdProperty = [](void* h, dwObject o, int p) -> dwObject {
      return o == 0 && p == dwPropActiveDocument ? self(h).active : 0;
    };
    s.GetStringProperty = [](void* h, dwObject o, int p) -> char* {
      FakeHost& f = self(h);
      std::optional<std::string> v;
      if (o == 0 && p == dwPropHomeDirectory) v = f.home;
      if (o != 0 && p == dwPropPathName && f.paths.count(o)) v = f.paths[o];
      // The copy comes from strdup because FreeString below releases it with free.
      return v ? ::strdup(v->c_str()) : nullptr;
    };
    s.FreeString = [](void*, char* t) { std::free(t); };
    s.GetNamedObject = [](void* h, int type, const char* name) -> dwObject {
      self(h).calls.push_back("named " + std::to_string(type) + " " + name);
      return type == dwObjectMenu ? 100 : 101;
    };
    s.AddCommandToMenu = [](void* h, dwObject m, dwObject i) {
      self(h).calls.push_back("add " + std::to_string(m) + " " + std::to_string(i));
    };
    s.DefineAndAddCommand = [](void* h, int n, dwObject m, const char* tag, const char* label,
                               const char* key) -> dwObject {
      self(h).calls.push_back("define " + std::to_string(n) + " " + std::to_string(m) + " " + tag +
                              " " + label + " " + key);
      return 200 + n;
    };
    s.RequestNotification = [](void* h, int n, int on) {
      self(h).calls.push_back("notify " + std::to_string(n) + " " + std::to_string(on));
    };
    s.SimpleSave = [](void* h, dwObject d, const char* name, int interactive) -> dwObject {
      FakeHost& f = self(h);
      f.calls.push_back(std::string("simple-save \"") + name + "\" " + std::to_string(interactive));
      if (!f.saveAs) return 0;
      // The saved document gets identifier 9 rather than 7, so a test can see whether the plug-in
      // goes on with the returned object.
      f.paths[9] = *f.saveAs;
      return 9;
    };
    // Save and open share one parameter set, which is a member; that is why FreeParams does
    // nothing. Values stay in it from one call to the next.
    s.GetSaveDefaultParams = [](void* h) { return &self(h).params; };
    s.GetOpenDefaultParams = [](void* h) { return &self(h).params; };
    s.SetParam = [](void*, dwParams* p, int k, int v) { p->values[k] = v; };
    s.FreeParams = [](void*, dwParams*) {};
    s.Save = [](void* h, dwObject d, const char* path, const dwParams* p) -> dwObject {
      // `at` throws if no save format was ever set, so a save without one cannot be recorded as
      // normal.
      self(h).calls.push_back("save " + std::to_string(d) + " " + path + " format " +
                              std::to_string(p->values.at(dwSaveFormat)));
      return d;
    };
    s.Open = [](void* h, const char* path, const dwParams* p) -> dwObject {
      std::string values;
      // The map yields its keys in ascending order, so the recorded text lists parameters by
      // number and not in the order they were set.
      for (auto [k, v] : p->values) values += " " + std::to_string(k) + "=" + std::to_string(v);
      self(h).calls.push_back(std::string("open ") + path + values);
      return 1;
    };
    s.Alert = [](void* h, const char* text, int type) {
      // A wrong alert type changes the recorded text, so the plain text comparisons in the tests
      // check the type too.
      self(h).alerts.push_back(text + std::string(type == dwAlertWarning ? "" : " (type?)"));
    };
    return s;
  }
  static FakeHost& self(void* h) { return *static_cast<FakeHost*>(h); }
};

// A converter's channel served on a thread, recording the command texts.
class Converter {
 public:
  // The channel is opened before the thread starts, so a plug-in can connect as soon as the
  // constructor returns. The handler stores texts under the mutex because the test thread reads
  // the same list.
  Converter()
      : channel_(channelApplication, channelTopic, channelConverterSocket,
                 [this](const std::string& text) {
                   std::lock_guard<std::mutex> lock(mutex_);
                   texts_.push_back(text);
                   return 0;
                 }) {
    std::string error;
    EXPECT_EQ(channel_.Open(&error), CommandChannel::OpenResult::kOpen) << error;
    thread_ = std::thread([this] {
      std::vector<int> clients;
      while (!stop_) {
        // The list is rebuilt each round from the listening descriptor and the current clients.
        // The loop below walks this copy, so adding to or erasing from `clients` does not disturb
        // it.
        std::vector<pollfd> fds{{channel_.ListenFd(), POLLIN, 0}};
        for (int fd : clients) fds.push_back({fd, POLLIN, 0});
        // The 20 ms limit lets the loop look at `stop_` again even when nothing arrives.
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        for (const pollfd& p : fds) {
          if (!p.revents) continue;
          if (p.fd == channel_.ListenFd()) {
            if (int fd = channel_.Accept(); fd >= 0) clients.push_back(fd);
          } else if (!channel_.Serve(p.fd)) {
            std::erase(clients, p.fd);
          }
        }
      }
    });
  }
  ~Converter() {
    // The flag must be set before the join, which would otherwise wait forever. Joining here also
    // ends the thread's use of the channel before the members are destroyed.
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  CommandChannel channel_;
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class docweavePluginTest : public testing::Test {
 protected:
  // Relies on the member order: `host_` exists before its session is made, and `session_` before
  // the plug-in, which keeps a reference to it.
  docweavePluginTest() : session_(host_.session()), plugin_(session_, Quick()) {}
  static SendOptions Quick() {
    SendOptions o;
    // Two rounds of 10 ms keep a test of a failed delivery short.
    o.rounds = 2;
    o.roundMs = 10;
    o.answerMs = 2000;
    return o;
  }
  // Waits for the converter to have `n` texts.
  std::vector<std::string> Received(Converter& c, std::size_t n) {
    // Waits at most 200 times 10 ms, about 2 seconds, then returns whatever has arrived, so
    // missing texts show up as a failed comparison and not as a hang.
    for (int i = 0; i < 200 && c.texts().size() < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return c.texts();
  }

  vScratchDirectory runtime_, profile_;
  // Declared after `runtime_`, whose path it needs, and set before any test body opens a channel.
  vScopedEnvironment xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
  FakeHost host_;
  dwHostSession session_;
  docweavePlugin plugin_;
};

TEST(docweaveMifPath, ReplacesTheFileNamesExtensionOrAppendsOne) {
  const std::string deep = "/d/" + std::string(2000, 'x') + "/chapter.fm";
  const struct {
    std::string document, mif;
  } cases[] = {
      {"C:\\docs\\report.fm", "C:\\docs\\report.mif"},
      {"C:\\docs\\report", "C:\\docs\\report.mif"},
      {"C:\\my.docs\\report", "C:\\my.docs\\report.mif"},
      {"/my.docs/report", "/my.docs/report.mif"},
      {"/docs/x.mif", "/docs/x.mif"},
      {"/docs/a.b.fm", "/docs/a.b.mif"},
      {"/docs/report.", "/docs/report.mif"},
      {"report.fm", "report.mif"},
      {deep, "/d/" + std::string(2000, 'x') + "/chapter.mif"},  // no length limit
  };
  for (const auto& c : cases) EXPECT_EQ(docweaveMifPath(c.document), c.mif) << c.document;
}

TEST_F(docweavePluginTest, InitialisingAddsTheSeparatorThreeCommandsAndTheQuitNotification) {
  plugin_.Initialize(2);  // only the first initialisation does anything
  EXPECT_TRUE(host_.calls.empty());
  plugin_.Initialize(1);
  const std::vector<std::string> expected{"named 55 UtilitiesMenu",
                                          "named 57 Separator1",
                                          "add 100 101",
                                          "define 1 100 HTMLMappings HTML Mappings... \\!ftm",
                                          "define 2 100 HTMLConvert HTML Convert \\!ftn",
                                          "define 3 100 HTMLInfo HTML Info... \\!fti",
                                          "notify 27 1"};
  EXPECT_EQ(host_.calls, expected);
}

TEST_F(docweavePluginTest, EveryCommandNeedsAnOpenDocument) {
  host_.active = 0;
  for (int command : {docweaveMappings, docweaveConvert, docweaveInfo}) {
    host_.alerts.clear();
    plugin_.Command(command);
    EXPECT_EQ(host_.alerts, std::vector<std::string>{docweaveNoDocument}) << command;
  }
  // Stays empty although the plug-in did ask for the active document, because the fake does not
  // record property reads.
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(docweavePluginTest, CommandsThatStopBeforeSavingSayWhy) {
  const struct {
    std::optional<std::string> path;
    const char* alert;
  } cases[] = {
      {std::nullopt, docweaveNoName},
      {"", docweaveNotSaved},  // untitled, and the save dialog is cancelled
      {"/docs/two\nlines.fm", docweaveBadPath},
  };
  for (const auto& c : cases) {
    // `saveAs` is left unset, so the untitled case gets 0 from the interactive save, as if
    // cancelled.
    host_.paths[7] = c.path;
    host_.alerts.clear();
    host_.calls.clear();
    plugin_.Command(docweaveConvert);
    EXPECT_EQ(host_.alerts, std::vector<std::string>{c.alert});
    // Only calls that begin with "save " are ruled out; the untitled case may still record its
    // "simple-save".
    for (const std::string& call : host_.calls) EXPECT_NE(call.rfind("save ", 0), 0u) << call;
  }
}

TEST_F(docweavePluginTest, AnUntitledDocumentIsSavedFirstAndAConverterThatCannotStartIsReported) {
  host_.paths[7] = "";
  host_.saveAs = "/docs/new.fm";
  plugin_.Command(docweaveMappings);
  // The MIF save names document 9 and the new path, which shows that both were taken from the
  // interactive save.
  const std::vector<std::string> expected{"simple-save \"\" 1", "save 9 /docs/new.mif format 1"};
  EXPECT_EQ(host_.calls, expected);
  // The home directory holds no docweave.
  EXPECT_EQ(host_.alerts, std::vector<std::string>{docweaveCantStart});
}

TEST_F(docweavePluginTest, ARunningConverterGetsTheThreeLinesEveryTime) {
  Converter converter;
  plugin_.Command(docweaveConvert);
  plugin_.Command(docweaveConvert);
  // A document already named .mif yields the same path twice, so the second and third lines of its
  // command are equal.
  host_.paths[7] = "/docs/x.mif";
  plugin_.Command(docweaveMappings);
  const std::vector<std::string> expected{"convert\n/docs/report.fm\n/docs/report.mif",
                                          "convert\n/docs/report.fm\n/docs/report.mif",
                                          "mapping\n/docs/x.mif\n/docs/x.mif"};
  EXPECT_EQ(Received(converter, 3), expected);
  EXPECT_TRUE(host_.alerts.empty());  // nobody tried to start a second converter
}

TEST_F(docweavePluginTest, APathTooLongForTheChannelIsSavedButReportedNotCut) {
  Converter converter;
  // Each path fits the channel alone, but the command does not: 8 characters for "convert" and its
  // line break, 616 for the document, 1 line break and 617 for the MIF path make 1242, over the
  // 1023 named in the alert.
  const std::string dir = "/docs/" + std::string(600, 'd');
  host_.paths[7] = dir + "/report.fm";
  plugin_.Command(docweaveConvert);
  EXPECT_EQ(host_.calls.back(), "save 7 " + dir + "/report.mif format 1");
  ASSERT_EQ(host_.alerts.size(), 1u);
  EXPECT_EQ(host_.alerts[0].rfind(docweaveNotDelivered, 0), 0u) << host_.alerts[0];
  EXPECT_NE(host_.alerts[0].find("1023"), std::string::npos) << host_.alerts[0];
  EXPECT_TRUE(converter.texts().empty());
}

TEST_F(docweavePluginTest, QuittingTellsOnlyARunningConverter) {
  plugin_.Notify(dwNotifyQuit);  // none runs: nothing is started or said
  EXPECT_TRUE(host_.alerts.empty());
  Converter converter;
  plugin_.Notify(12);  // not the quit notification
  plugin_.Notify(dwNotifyQuit);
  EXPECT_EQ(Received(converter, 1), std::vector<std::string>{"exiting"});
}

TEST_F(docweavePluginTest, InfoOpensTheMoreInfoDocumentWithTheSevenParameters) {
  plugin_.Command(docweaveInfo);
  // The fake home already ends in a slash, so none is added; the last check covers a home without
  // one.
  EXPECT_EQ(host_.calls, std::vector<std::string>{"open /nowhere/fminit/docweave/moreinfo.doc "
                                                  "14=0 15=0 17=0 20=1 21=10 24=11 25=1"});
  EXPECT_EQ(docweaveBelowHome("/h", "docweave"), "/h/docweave");
}

TEST(docweaveEntryPoints, CheckTheVersionAndTheSession) {
  EXPECT_EQ(ApiClientVersionValidate(1, 0), 0);
  EXPECT_EQ(ApiClientVersionValidate(1, 7), 0);
  EXPECT_EQ(ApiClientVersionValidate(1, -1), -1);
  EXPECT_EQ(ApiClientVersionValidate(2, 0), -1);
  EXPECT_EQ(ApiClientStartup(nullptr), -1);
  dwHostSession small{};
  // One byte short of the full table is enough to be refused. Nothing is kept after either failed
  // start, so initialising gives -1, and shutting down with nothing loaded still returns 0.
  small.size = sizeof(small) - 1;
  EXPECT_EQ(ApiClientStartup(&small), -1);
  EXPECT_EQ(ApiClientInitialize(1), -1);  // no session
  EXPECT_EQ(ApiClientShutdown(), 0);
}

}  // namespace
