// What the whole-program benchmarks share: running a program in a child process and measuring it
// (CPU and wall time, peak memory), the largest files of the MIF corpus, and the synthetic file
// made by repeating the text flows of one of them.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

// What one child run cost: its CPU time (user and system), its wall time from start to end and its
// peak resident memory (ru_maxrss), in KiB.
struct benchChildCost {
  double cpuSeconds = 0, wallSeconds = 0;
  long peakKb = 0;
};

// The folder of the running benchmark program.
inline std::filesystem::path benchSelfDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Runs `argv` (argv[0] a path) to its end, in `dir` when one is given. With `out`, its standard
// output is read into `out` and its error output stays the harness's; without, both go to the
// null device. True when it ended with status 0; `cost` is filled when it ran.
inline bool benchRunChild(const std::vector<std::string>& argv, benchChildCost* cost,
                          std::string* out = nullptr, const std::filesystem::path& dir = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  if (out != nullptr && pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out != nullptr) {
    close(pipeFds[1]);
    if (rc == 0) {
      char buf[4096];
      for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) out->append(buf, n);
    }
    close(pipeFds[0]);
  }
  if (rc != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cost->wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost->cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost->peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The paths of the `count` largest ".mif" files in `corpus`, largest first; none when it is absent.
inline std::vector<std::string> benchLargestFiles(const std::filesystem::path& corpus,
                                                  std::size_t count) {
  std::error_code ec;
  std::vector<std::pair<std::uint64_t, std::string>> bySize;
  for (const auto& e : std::filesystem::directory_iterator(corpus, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".mif") {
      bySize.emplace_back(e.file_size(), e.path().string());
    }
  }
  std::sort(bySize.rbegin(), bySize.rend());
  std::vector<std::string> files;
  for (std::size_t i = 0; i < bySize.size() && i < count; ++i) files.push_back(bySize[i].second);
  return files;
}

// Writes `to`: the text of `from` with its text flows repeated until it holds `atLeast` bytes.
// False when `from` has no text flow or the writing failed.
inline bool benchWriteSynthetic(const std::string& from, const std::string& to,
                                std::uint64_t atLeast) {
  std::ifstream in(from, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t flows = text.find("\n<TextFlow ");
  if (flows == std::string::npos) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << text.substr(0, flows);
  const std::string_view body = std::string_view(text).substr(flows);
  for (std::uint64_t n = flows; n < atLeast; n += body.size()) out << body;
  return static_cast<bool>(out);
}
