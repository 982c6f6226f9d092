// Both ends of the command channel over real sockets in a scratch runtime directory: the
// conversation, waiting for a converter, two clients, the refusals and the faults that must
// close one connection and leave the converter serving.
#include "channel/CommandChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "channel/SendCommand.h"
#include "channel/channelSocket.h"
#include "tests/support/vTestScratch.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A converter's channel served on a thread of its own, as the window's event loop would: one
// message at a time. The handler records each text and may take its time.
class Converter {
 public:
  // The handler sleeps before it records, so a text shows up in texts() only once commandTime has
  // passed; the tests use this to tell an acknowledged command from one that has run. The sleep is
  // outside the lock, so texts() is not held up by a slow command.
  explicit Converter(std::chrono::milliseconds commandTime = 0ms)
      : channel_(channelApplication, channelTopic, channelConverterSocket,
                 [this, commandTime](const std::string& text) {
                   std::this_thread::sleep_for(commandTime);
                   std::lock_guard<std::mutex> lock(mutex_);
                   texts_.push_back(text);
                   return 0;
                 }) {}
  // The thread must be joined before the members go: destroying a joinable std::thread ends the
  // program, and Run uses channel_.
  ~Converter() { Stop(); }

  // The serving thread starts only when the channel is open, so a converter that was turned away
  // has no thread and Stop has nothing to join.
  CommandChannel::OpenResult Open() {
    std::string error;
    const CommandChannel::OpenResult result = channel_.Open(&error);
    if (result == CommandChannel::OpenResult::kOpen) thread_ = std::thread([this] { Run(); });
    error_ = error;
    return result;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<std::string> texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }
  std::size_t connections() const { return open_; }
  const std::string& error() const { return error_; }

 private:
  // Only this thread calls Accept and Serve, so the channel needs no lock; other threads see the
  // results through texts_ and the atomic open_.
  void Run() {
    std::set<int> clients;
    while (!stop_) {
      std::vector<pollfd> fds{{channel_.ListenFd(), POLLIN, 0}};
      for (int fd : clients) fds.push_back({fd, POLLIN, 0});
      // The 10 ms limit makes an idle loop look at stop_ again; without it Stop could wait in join
      // forever.
      if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents) {
        // Several clients may be waiting behind one wakeup, so they are taken until none is left.
        // They are polled from the next round on, because `fds` is already built.
        for (int fd = channel_.Accept(); fd >= 0; fd = channel_.Accept()) clients.insert(fd);
      }
      // Entry 0 is the listening socket. The loop walks `fds` and not `clients`, so erasing a
      // finished client does not disturb it.
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents && !channel_.Serve(fds[i].fd)) clients.erase(fds[i].fd);
      }
      open_ = clients.size();
    }
  }

  CommandChannel channel_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> open_{0};
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::string error_;
};

// A raw client for the faults: bytes as they are.
int rawClient(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  return fd;
}

// Three rounds of 10 ms give up after about 30 ms when there is no converter, while 2000 ms for an
// answer leaves ample time for the slowest handler here, which takes 200 ms.
SendOptions quick() {
  SendOptions options;
  options.rounds = 3;
  options.roundMs = 10;
  options.answerMs = 2000;
  return options;
}

// Each test gets its own runtime directory through XDG_RUNTIME_DIR. scratch_ must stay declared
// before runtime_, because members are built in that order and runtime_ needs its path.
class CommandChannelTest : public testing::Test {
 protected:
  CommandChannelTest() : runtime_("XDG_RUNTIME_DIR", scratch_.path()) {}
  std::string socketPath() const { return scratch_ / "korvane/KorvaneVintner"; }
  vScratchDirectory scratch_;
  vScopedEnvironment runtime_;
};

TEST_F(CommandChannelTest, TheRuntimeDirectoryIsThisUsersAlone) {
  std::string dir, error;
  ASSERT_TRUE(channelRuntimeDirectory(&dir, &error)) << error;
  EXPECT_EQ(dir, scratch_ / "korvane");
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);

  ::chmod(dir.c_str(), 0711);
  // Mode 0711 lets others pass through the directory without listing it, and even that is refused.
  EXPECT_FALSE(channelRuntimeDirectory(&dir, &error));
  EXPECT_NE(error.find("can be entered by other users"), std::string::npos) << error;
  fs::remove(scratch_ / "korvane");
  fs::create_directory(scratch_ / "elsewhere");
  fs::create_directory_symlink(scratch_ / "elsewhere", scratch_ / "korvane");
  // The link leads to a real directory, so this passes only if the link itself is examined.
  EXPECT_FALSE(channelRuntimeDirectory(&dir, &error));
  EXPECT_NE(error.find("is not a directory"), std::string::npos) << error;
  fs::remove(scratch_ / "korvane");
  // Giving a directory to another user needs root. The mode is set to 0700 first, so that
  // ownership is the only objection left.
  if (::getuid() == 0) {
    fs::create_directory(scratch_ / "korvane");
    ::chmod((scratch_ / "korvane").c_str(), 0700);
    ASSERT_EQ(::chown((scratch_ / "korvane").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(channelRuntimeDirectory(&dir, &error));
    EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  }
}

TEST_F(CommandChannelTest, DeliversTheTextAndReturnsBeforeOrAfterTheCommandRan) {
  Converter converter(200ms);
  ASSERT_EQ(converter.Open(), CommandChannel::OpenResult::kOpen) << converter.error();
  std::string error;
  // Fewer than three lines go as they are.
  ASSERT_EQ(SendCommand("exiting", quick(), &error), SendResult::kDelivered) << error;
  // The handler is still in its 200 ms sleep, so an empty list shows that the acknowledgement
  // alone was enough to return.
  EXPECT_TRUE(converter.texts().empty()) << "returned without waiting for the command";

  SendOptions wait = quick();
  wait.wait = true;
  int status = -1;
  ASSERT_EQ(SendCommand("convert\n/d/a.fm\n/d/a.mif", wait, &error, &status),
            SendResult::kDelivered)
      << error;
  EXPECT_EQ(status, 0);
  // One thread runs the commands in order, so once the second has been waited for, the first has
  // been recorded too.
  EXPECT_EQ(converter.texts(), (std::vector<std::string>{"exiting", "convert\n/d/a.fm\n/d/a.mif"}));
}

TEST_F(CommandChannelTest, WaitsForAConverterThatStartsLateAndGivesUpOnOneThatNeverDoes) {
  std::string error;
  auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(SendCommand("mapping", quick(), &error), SendResult::kNoConverter);
  // Three rounds of 10 ms: an earlier return would mean that rounds were skipped.
  EXPECT_GE(std::chrono::steady_clock::now() - began, 30ms);
  EXPECT_NE(error.find("no converter answered within 3 rounds"), std::string::npos) << error;

  Converter converter;
  SendOptions patient = quick();
  // 50 rounds of 10 ms allow about 500 ms, well beyond the 60 ms after which the converter opens.
  patient.rounds = 50;
  patient.wait = true;
  // Starts as a value the test does not expect, so a result that was never set fails the check. It
  // is read only after join, when the client thread no longer writes it.
  SendResult result = SendResult::kRefused;
  std::thread client([&] { result = SendCommand("mapping\na\nb", patient, &error); });
  std::this_thread::sleep_for(60ms);
  ASSERT_EQ(converter.Open(), CommandChannel::OpenResult::kOpen);
  client.join();
  EXPECT_EQ(result, SendResult::kDelivered) << error;
  EXPECT_EQ(converter.texts(), std::vector<std::string>{"mapping\na\nb"}) << "delivered once";
}

TEST_F(CommandChannelTest, TwoClientsEachGetTheirAnswerInArrivalOrder) {
  // The first command takes 150 ms and the second client starts after 50 ms, so the second has to
  // wait for about 100 ms. Both texts in order show that a running command is finished before the
  // next begins.
  Converter converter(150ms);
  ASSERT_EQ(converter.Open(), CommandChannel::OpenResult::kOpen);
  SendOptions wait = quick();
  wait.wait = true;
  SendResult first = SendResult::kRefused, second = SendResult::kRefused;
  std::string firstError, secondError;
  std::thread a([&] { first = SendCommand("convert\nfirst", wait, &firstError); });
  std::this_thread::sleep_for(50ms);  // the first command runs while the second arrives
  std::thread b([&] { second = SendCommand("convert\nsecond", wait, &secondError); });
  a.join();
  b.join();
  EXPECT_EQ(first, SendResult::kDelivered) << firstError;
  EXPECT_EQ(second, SendResult::kDelivered) << secondError;
  EXPECT_EQ(converter.texts(), (std::vector<std::string>{"convert\nfirst", "convert\nsecond"}));
}

TEST_F(CommandChannelTest, RefusesWhatTheChannelCannotCarryOrDoesNotAnswer) {
  Converter converter;
  ASSERT_EQ(converter.Open(), CommandChannel::OpenResult::kOpen);
  std::string error;
  // The command block is 1024 bytes including the terminating zero, so 1023 characters fit and
  // 1024 do not.
  EXPECT_EQ(SendCommand(std::string(1024, 'x'), quick(), &error), SendResult::kRefused);
  EXPECT_NE(error.find("at most 1023"), std::string::npos) << error;
  EXPECT_EQ(SendCommand(std::string(1023, 'x'), quick(), &error), SendResult::kDelivered) << error;

  // An initiate with other names gets no answer at all.
  channelConnection other;
  ASSERT_TRUE(other.Connect(channelConverterSocket, &error)) << error;
  ASSERT_TRUE(other.Send({channelType::kInitiate, 0, 0, channelNames("frame", "system")}, &error));
  channelFrame frame;
  // Answer returns without a word when the names differ, so the client sees its 100 ms run out.
  EXPECT_FALSE(other.Receive(&frame, 100, &error));
  EXPECT_NE(error.find("no answer"), std::string::npos) << error;
}

TEST_F(CommandChannelTest, ABadConnectionClosesAloneAndTheConverterGoesOnServing) {
  Converter converter;
  ASSERT_EQ(converter.Open(), CommandChannel::OpenResult::kOpen);
  struct Fault {
    const char* name;
    std::string bytes;
  };
  // The first 12 bytes of a valid frame are kept and the length after them replaced: 0x1388 is
  // 5000, high byte first. The explicit 4 is needed because the literal begins with zero bytes,
  // where a plain C string would end.
  const std::string overlong = channelEncode({channelType::kExecute, 0, 0, ""}).substr(0, 12) +
                               std::string("\0\0\x13\x88", 4);  // a length of 5000
  // The first two are malformed. The third stops at 20 bytes, before its payload is complete, and
  // the last is a valid frame whose sender leaves without reading the answer.
  const Fault faults[] = {
      {"garbage", "garbage that is no frame at all"},
      {"overlong", overlong},
      {"cut off", channelEncode({channelType::kExecute, 0, 0, "convert"}).substr(0, 20)},
      {"gone after the initiate",
       channelEncode({channelType::kInitiate, 0, 0, channelNames(channelApplication, channelTopic)})},
  };
  for (const Fault& fault : faults) {
    const int fd = rawClient(socketPath());
    ASSERT_EQ(::send(fd, fault.bytes.data(), fault.bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(fault.bytes.size()));
    // Only these two make the converter hang up first. The other faults show themselves when the
    // client closes, which happens below.
    if (std::string(fault.name) == "garbage" || std::string(fault.name) == "overlong") {
      // The converter closes the connection itself.
      char byte;
      pollfd wait{fd, POLLIN, 0};
      // The poll limits the wait to two seconds, so a converter that fails to close gives a failed
      // test and not a hang. A read of 0 or an error such as a reset both count as closed.
      ASSERT_EQ(::poll(&wait, 1, 2000), 1) << fault.name;
      EXPECT_LE(::recv(fd, &byte, 1, 0), 0) << fault.name;
    }
    ::close(fd);
    std::string error;
    SendOptions wait = quick();
    wait.wait = true;
    EXPECT_EQ(SendCommand(std::string("after ") + fault.name, wait, &error),
              SendResult::kDelivered)
        << fault.name << ": " << error;
  }
  // Each round sends one good command after its fault, so four faults leave four texts; a fifth
  // would mean that a fault had been run as a command.
  EXPECT_EQ(converter.texts().size(), std::size(faults)) << "no fault ran a command";
  // The serving thread notices a closed client in a later round, so it gets 50 ms, several polls,
  // to catch up before the count is read.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(converter.connections(), 0u) << "every connection was closed";
}

TEST_F(CommandChannelTest, RefusesAClientOfAnotherUser) {
  if (::getuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  Converter converter;
  ASSERT_EQ(converter.Open(), CommandChannel::OpenResult::kOpen);
  // Let the other user reach the socket, so that only the converter's own check stands.
  for (const std::string& path : {scratch_.path(), scratch_ / "korvane"}) ::chmod(path.c_str(), 0711);
  ::chmod(socketPath().c_str(), 0777);
  // The change of user happens in a child because the test process must stay root. The child
  // leaves through _exit, so it never runs the destructor of its copy of the converter, which
  // would remove the socket file the parent still serves.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: after setuid the process no longer has the right to change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath().c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) ::_exit(3);
    const std::string initiate =
        channelEncode({channelType::kInitiate, 0, 0, channelNames(channelApplication, channelTopic)});
    ::send(fd, initiate.data(), initiate.size(), MSG_NOSIGNAL);
    char byte;
    pollfd wait{fd, POLLIN, 0};
    // Closed (or reset) without a word: 0; answered: 1.
    ::_exit(::poll(&wait, 1, 2000) == 1 && ::recv(fd, &byte, 1, 0) <= 0 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status tells the failures apart: 1 is an answer or no reaction in time, 2 a failed
  // change of user, 3 a failed connection.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The client's end refuses a runtime directory that others can enter, so the 0700 mode must be
  // back before the last command is sent.
  for (const std::string& path : {scratch_.path(), scratch_ / "korvane"}) ::chmod(path.c_str(), 0700);
  std::string error;
  EXPECT_EQ(SendCommand("mapping", quick(), &error), SendResult::kDelivered) << error;
}

TEST_F(CommandChannelTest, ASecondConverterIsAnsweredAndAStaleSocketIsReplaced) {
  {
    Converter first;
    ASSERT_EQ(first.Open(), CommandChannel::OpenResult::kOpen);
    Converter second;
    EXPECT_EQ(second.Open(), CommandChannel::OpenResult::kAnswered);
    EXPECT_NE(second.error().find("running already"), std::string::npos) << second.error();
  }
  // `second` is destroyed first, but it never listened and so leaves the file alone; `first` then
  // removes it.
  EXPECT_FALSE(fs::exists(socketPath())) << "the channel removes its socket";

  // The socket file of a converter that died without removing it.
  {
    // bind creates the file and close does not remove it, which leaves what a dead converter
    // would. Nothing listens on it, so a connection is refused and Open may replace it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath().c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::exists(socketPath()));
  Converter revived;
  ASSERT_EQ(revived.Open(), CommandChannel::OpenResult::kOpen) << revived.error();
  std::string error;
  EXPECT_EQ(SendCommand("mapping", quick(), &error), SendResult::kDelivered) << error;
}

}  // namespace
