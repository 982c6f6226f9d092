// POSIX registry of page temporaries. The signal handler may only do what is async-signal-safe:
// it walks a list whose links are lock-free atomics and calls unlink(2), sigaction(2) and
// raise(3). Every change to the list is one atomic store of a fully built node, so the handler,
// interrupting the single thread anywhere, always sees a whole list.
#include "passes/framePageTemporaries.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct Node {
  std::unique_ptr<char[]> path;
  std::atomic<Node*> next{nullptr};
};

std::atomic<Node*> head{nullptr};
static_assert(std::atomic<Node*>::is_always_lock_free);

extern "C" void RemoveAndEnd(int sig) {
  const int saved = errno;
  for (Node* n = head.load(); n; n = n->next.load()) ::unlink(n->path.get());
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  errno = saved;
  ::raise(sig);
}

void Install() {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    // A program that ignores the signal or handles it itself keeps its choice (ours included).
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = RemoveAndEnd;
    sigemptyset(&act.sa_mask);
    ::sigaction(sig, &act, nullptr);
  }
}

bool OurTemporary(std::string_view name, std::string_view base, long* pid) {
  // "." base "." digits "." eight letters or digits
  const std::string prefix = "." + std::string(base) + ".";
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 10 || name.size() - dot - 1 != 8) {
    return false;
  }
  long value = 0;
  for (char c : name.substr(0, dot)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  for (char c : name.substr(dot + 1)) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  *pid = value;
  return true;
}

}  // namespace

void framePageTemporaryAdd(const std::string& path) {
  Install();
  auto node = std::make_unique<Node>();
  node->path = std::make_unique<char[]>(path.size() + 1);
  std::memcpy(node->path.get(), path.c_str(), path.size() + 1);
  node->next.store(head.load());
  head.store(node.release());  // the list owns it until framePageTemporaryRemove
}

void framePageTemporaryRemove(const std::string& path) {
  std::atomic<Node*>* link = &head;
  for (Node* n = link->load(); n; link = &n->next, n = link->load()) {
    if (path == n->path.get()) {
      link->store(n->next.load());
      std::unique_ptr<Node> gone(n);
      return;
    }
  }
}

std::string framePageTemporaryName(std::string_view base, long pid, std::string_view random) {
  return "." + std::string(base) + "." + std::to_string(pid) + "." + std::string(random);
}

int framePageTemporaryRemoveStale(const std::string& directory, std::string_view base) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    long pid = 0;
    if (!OurTemporary(entry->d_name, base, &pid)) continue;
    // A process that still runs (or that we may not signal: another user's) keeps its file.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = directory + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
      continue;
    }
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}
