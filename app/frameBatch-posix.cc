// A batch over POSIX processes. Each unit converts in a child forked from this process, so it
// starts from exactly the state the units before it left: the child of unit k is forked only when
// unit k-1 has settled the names of its pages (after its scans), and those names are taken here
// first. A child sends its messages, those names and its result back through a pipe, as records;
// it asks, through a second pipe, for the macro errors told already when it must tell its own,
// and is answered once every unit before it has ended. The messages of the first unit not yet
// told are shown as they come; those of the units after it wait their turn.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "app/frameBatch.h"
#include "app/frameConverter.h"
#include "passes/frameMacroErrors.h"
#include "passes/framePassBase.h"
#include "support/vMessageSink.h"
#include "support/vSet.h"
#include "template/kdtFileSet.h"

namespace {

// ---- records: a type byte, a 32-bit length, the payload

enum Record : char {
  kMessage = 'M',  // kind byte, text
  kNames = 'N',    // the names of the unit's documents
  kAskTold = 'T',  // (empty) the child waits for the macro errors told before it
  kEnd = 'E',      // converted, failed, pages, documents, the macro errors told up to its end
};

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutString(std::string& out, std::string_view text) {
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads what PutU32 and PutString wrote; a short or damaged payload makes `ok` false.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  std::uint32_t U32() {
    if (data_.size() < 4) return Fail();
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[i])) << (8 * i);
    data_.remove_prefix(4);
    return value;
  }
  std::string String() {
    const std::uint32_t size = U32();
    if (!ok_ || data_.size() < size) return Fail(), std::string();
    std::string text(data_.substr(0, size));
    data_.remove_prefix(size);
    return text;
  }
  bool ok() const { return ok_; }

 private:
  std::uint32_t Fail() {
    ok_ = false;
    data_ = {};
    return 0;
  }
  std::string_view data_;
  bool ok_ = true;
};

std::string EncodeNames(const std::vector<frameDocumentNames>& documents) {
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(documents.size()));
  for (const frameDocumentNames& document : documents) {
    PutString(out, document.document);
    PutU32(out, static_cast<std::uint32_t>(document.names.size()));
    for (const auto& [regular, dos] : document.names) {
      PutString(out, regular);
      PutString(out, dos);
    }
    PutString(out, document.firstPage.first);
    PutString(out, document.firstPage.second);
  }
  return out;
}

std::vector<frameDocumentNames> DecodeNames(Reader& in) {
  std::vector<frameDocumentNames> documents(in.U32());
  for (frameDocumentNames& document : documents) {
    if (!in.ok()) break;
    document.document = in.String();
    document.names.resize(in.U32());
    for (auto& [regular, dos] : document.names) {
      regular = in.String();
      dos = in.String();
    }
    document.firstPage.first = in.String();
    document.firstPage.second = in.String();
  }
  return documents;
}

void PutStrings(std::string& out, const std::set<std::string>& texts) {
  PutU32(out, static_cast<std::uint32_t>(texts.size()));
  for (const std::string& text : texts) PutString(out, text);
}

std::set<std::string> GetStrings(Reader& in) {
  std::set<std::string> texts;
  for (std::uint32_t n = in.U32(); in.ok() && n > 0; --n) texts.insert(in.String());
  return texts;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadAll(int fd, char* into, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SendRecord(int fd, Record type, std::string_view payload) {
  std::string out(1, static_cast<char>(type));
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
  return WriteAll(fd, out);
}

// The macro errors the run has told: the set the convert pass keeps in the template.
std::set<std::string> ToldStyles(kdtFileSet& fileSet) {
  std::set<std::string> told;
  auto record = framePassBase::Record<vSet>(fileSet.runtime(), frameMacroErrorsKey);
  for (const auto& member : *record)
    if (const auto* text = dynamic_cast<const vString*>(member.get())) told.insert(text->str());
  return told;
}

void SetToldStyles(kdtFileSet& fileSet, const std::set<std::string>& told) {
  auto record = framePassBase::Record<vSet>(fileSet.runtime(), frameMacroErrorsKey);
  for (const std::string& text : told) record->insert(std::make_shared<vString>(text));
}

// ---- the child

// Sends every message to the parent instead of showing it.
class ChildMessages : public vMessageSink {
 public:
  explicit ChildMessages(int fd) : fd_(fd) {}
  void show(vMessageKind kind, std::string_view text) override {
    std::string payload(1, static_cast<char>(kind));
    payload.append(text);
    if (!SendRecord(fd_, kMessage, payload)) ::_exit(1);  // the parent is gone
  }

 private:
  int fd_;
};

[[noreturn]] void RunChild(frameConverter& converter, const frameUnitRun& run, std::size_t index,
                           int out, int in) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
  ChildMessages messages(out);
  vMessageSink::install(&messages);
  bool namesSent = false;
  auto sendNames = [&] {
    if (namesSent) return;
    namesSent = true;
    if (!SendRecord(out, kNames, EncodeNames(converter.LoadedNames()))) ::_exit(1);
  };
  bool toldKnown = false;
  auto fetchTold = [&] {
    if (toldKnown) return;
    toldKnown = true;
    char head[4];
    if (!SendRecord(out, kAskTold, {}) || !ReadAll(in, head, 4)) ::_exit(1);
    Reader sizeReader(std::string_view(head, 4));
    std::string payload(sizeReader.U32(), '\0');
    if (!ReadAll(in, payload.data(), payload.size())) ::_exit(1);
    Reader reader(payload);
    SetToldStyles(converter.FileSet(), GetStrings(reader));
  };
  converter.SetRunHooks(sendNames, fetchTold);
  const frameUnitResult result = run(index);
  sendNames();
  std::string end;
  for (int value : {result.converted, result.failed, result.pages, result.documents})
    PutU32(end, static_cast<std::uint32_t>(value));
  PutStrings(end, ToldStyles(converter.FileSet()));
  SendRecord(out, kEnd, end);
  // Nothing of the parent's is to be flushed or destroyed twice.
  ::_exit(0);
}

// ---- the parent

// The end of this process on SIGINT, SIGTERM or SIGHUP, noticed by the loop through a pipe.
int gSignalPipe = -1;
extern "C" void NoteSignal(int sig) {
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe, &byte, 1);
  errno = saved;
}

struct Unit {
  pid_t pid = -1;
  int from = -1;                                               // the child's records
  int to = -1;                                                 // answers to the child
  std::string pending;                                         // bytes of records not yet whole
  std::vector<std::pair<vMessageKind, std::string>> messages;  // waiting their turn
  bool started = false;
  bool namesTaken = false;
  bool askedTold = false;
  bool ended = false;  // its end record came
  bool reaped = false;
  int documents = 0;
  std::set<std::string> told;
  frameUnitResult result;
  int waitStatus = 0;
};

class Batch {
 public:
  Batch(frameConverter& converter, const std::vector<std::string>& names, const frameUnitRun& run,
        int jobs)
      : converter_(converter), names_(names), run_(run), jobs_(jobs), units_(names.size()) {}

  frameUnitResult Run();

 private:
  bool CanStart(std::size_t k) const {
    return k < units_.size() && running_ < jobs_ && (k == 0 || units_[k - 1].namesTaken);
  }
  bool Start(std::size_t k);
  void Read(std::size_t k);
  void Handle(std::size_t k, Record type, std::string_view payload);
  void Reap(std::size_t k);
  void Show(std::size_t k, vMessageKind kind, std::string text);
  void Advance();
  void AnswerTold();
  void EndAll(int sig);

  frameConverter& converter_;
  const std::vector<std::string>& names_;
  const frameUnitRun& run_;
  const int jobs_;
  std::vector<Unit> units_;
  std::size_t next_ = 0;  // the next unit to start
  std::size_t head_ = 0;  // the first unit whose messages are not all shown
  int running_ = 0;
  std::set<std::string> told_;  // by the units before head_
  frameUnitResult total_;
};

bool Batch::Start(std::size_t k) {
  Unit& unit = units_[k];
  int records[2], answers[2];
  if (::pipe(records) != 0) return false;
  if (::pipe(answers) != 0) {
    ::close(records[0]);
    ::close(records[1]);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {records[0], records[1], answers[0], answers[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // A child that outlives its parent would write pages nobody waits for.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::close(records[0]);
    ::close(answers[1]);
    ::close(gSignalPipe);
    // The pipes of the other children: holding them would hide their ends.
    for (const Unit& other : units_) {
      if (other.from >= 0) ::close(other.from);
      if (other.to >= 0) ::close(other.to);
    }
    RunChild(converter_, run_, k, records[1], answers[0]);
  }
  ::close(records[1]);
  ::close(answers[0]);
  unit.pid = pid;
  unit.from = records[0];
  unit.to = answers[1];
  unit.started = true;
  ++running_;
  return true;
}

void Batch::Show(std::size_t k, vMessageKind kind, std::string text) {
  if (k == head_) {
    vMessageSink::current().show(kind, text);
  } else {
    units_[k].messages.emplace_back(kind, std::move(text));
  }
}

void Batch::Handle(std::size_t k, Record type, std::string_view payload) {
  Unit& unit = units_[k];
  Reader in(payload);
  switch (type) {
    case kMessage:
      if (!payload.empty())
        Show(k, static_cast<vMessageKind>(payload[0]), std::string(payload.substr(1)));
      break;
    case kNames:
      if (!unit.namesTaken) {
        const std::vector<frameDocumentNames> documents = DecodeNames(in);
        if (in.ok()) converter_.TakeNames(documents);
        unit.documents = static_cast<int>(documents.size());
        unit.namesTaken = true;
      }
      break;
    case kAskTold:
      unit.askedTold = true;
      break;
    case kEnd: {
      unit.result.converted = static_cast<int>(in.U32());
      unit.result.failed = static_cast<int>(in.U32());
      unit.result.pages = static_cast<int>(in.U32());
      unit.result.documents = static_cast<int>(in.U32());
      unit.told = GetStrings(in);
      unit.ended = in.ok();
      break;
    }
  }
}

void Batch::Read(std::size_t k) {
  Unit& unit = units_[k];
  char buffer[65536];
  const ssize_t n = ::read(unit.from, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    Reap(k);
    return;
  }
  unit.pending.append(buffer, static_cast<std::size_t>(n));
  std::size_t at = 0;
  while (unit.pending.size() - at >= 5) {
    Reader sizeReader(std::string_view(unit.pending).substr(at + 1, 4));
    const std::size_t size = sizeReader.U32();
    if (unit.pending.size() - at - 5 < size) break;
    Handle(k, static_cast<Record>(unit.pending[at]),
           std::string_view(unit.pending).substr(at + 5, size));
    at += 5 + size;
  }
  unit.pending.erase(0, at);
}

void Batch::Reap(std::size_t k) {
  Unit& unit = units_[k];
  ::close(unit.from);
  ::close(unit.to);
  unit.from = unit.to = -1;
  while (::waitpid(unit.pid, &unit.waitStatus, 0) < 0 && errno == EINTR) {
  }
  unit.reaped = true;
  --running_;
  // The units after it must not wait for names that never come.
  unit.namesTaken = true;
  if (unit.ended) return;
  std::string how = "it ended with status " + std::to_string(WEXITSTATUS(unit.waitStatus));
  if (WIFSIGNALED(unit.waitStatus)) {
    const int sig = WTERMSIG(unit.waitStatus);
    how = std::string("it was ended by signal ") + std::to_string(sig) + " (" + ::strsignal(sig) +
          (sig == SIGKILL ? "; out of memory?" : "") + ")";
  }
  Show(k, vMessageKind::kError,
       "docweave convert: the conversion of `" + names_[k] + "' stopped: " + how +
           ". Its documents are counted as not converted; pages it wrote may be missing.");
  unit.result = frameUnitResult();
  unit.result.documents = std::max(unit.documents, 1);
  unit.result.failed = unit.result.documents;
}

void Batch::AnswerTold() {
  if (head_ >= units_.size()) return;
  Unit& unit = units_[head_];
  if (!unit.askedTold || unit.to < 0) return;
  unit.askedTold = false;
  std::string payload;
  PutStrings(payload, told_);
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  out += payload;
  WriteAll(unit.to, out);  // a child that is gone is noticed by its pipe
}

void Batch::Advance() {
  while (head_ < units_.size() && units_[head_].reaped) {
    Unit& unit = units_[head_];
    total_ += unit.result;
    told_.insert(unit.told.begin(), unit.told.end());
    unit.messages.clear();
    ++head_;
    if (head_ < units_.size()) {
      for (auto& [kind, text] : units_[head_].messages) vMessageSink::current().show(kind, text);
      units_[head_].messages.clear();
    }
  }
  AnswerTold();
}

void Batch::EndAll(int sig) {
  for (Unit& unit : units_)
    if (unit.started && !unit.reaped) ::kill(unit.pid, SIGTERM);
  for (Unit& unit : units_) {
    if (!unit.started || unit.reaped) continue;
    while (::waitpid(unit.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    unit.reaped = true;
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

frameUnitResult Batch::Run() {
  int signals[2];
  if (::pipe2(signals, O_CLOEXEC | O_NONBLOCK) != 0) return {};
  gSignalPipe = signals[1];
  struct sigaction act {
  }, old[3];
  act.sa_handler = NoteSignal;
  sigemptyset(&act.sa_mask);
  const int caught[] = {SIGINT, SIGTERM, SIGHUP};
  for (int i = 0; i < 3; ++i) ::sigaction(caught[i], &act, &old[i]);
  struct sigaction ignore {
  }, oldPipe;
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &oldPipe);

  while (head_ < units_.size()) {
    while (CanStart(next_)) {
      if (Start(next_)) {
        ++next_;
        continue;
      }
      // No process to be had: once the units before it are told, this one converts here.
      if (running_ > 0) break;
      Unit& unit = units_[next_];
      converter_.SetRunHooks(nullptr, [this] { SetToldStyles(converter_.FileSet(), told_); });
      unit.result = run_(next_);
      unit.told = ToldStyles(converter_.FileSet());
      unit.started = unit.reaped = unit.namesTaken = true;
      converter_.SetRunHooks(nullptr, nullptr);
      ++next_;
      Advance();
    }
    if (head_ >= units_.size()) break;
    std::vector<pollfd> polled = {{signals[0], POLLIN, 0}};
    std::vector<std::size_t> which = {units_.size()};
    for (std::size_t k = head_; k < next_; ++k) {
      if (units_[k].from < 0) continue;
      polled.push_back({units_[k].from, POLLIN, 0});
      which.push_back(k);
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (polled[0].revents & POLLIN) {
      char sig = 0;
      if (::read(signals[0], &sig, 1) == 1) EndAll(sig);
    }
    for (std::size_t i = 1; i < polled.size(); ++i)
      if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(which[i]);
    Advance();
  }

  for (int i = 0; i < 3; ++i) ::sigaction(caught[i], &old[i], nullptr);
  ::sigaction(SIGPIPE, &oldPipe, nullptr);
  gSignalPipe = -1;
  ::close(signals[0]);
  ::close(signals[1]);
  return total_;
}

}  // namespace

frameUnitResult frameConvertBatch(frameConverter& converter, const std::vector<std::string>& names,
                                  const frameUnitRun& run, int jobs) {
  if (jobs <= 1 || names.size() <= 1) {
    frameUnitResult total;
    for (std::size_t k = 0; k < names.size(); ++k) total += run(k);
    return total;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  return Batch(converter, names, run, jobs).Run();
}

int frameProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return static_cast<int>(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
}
