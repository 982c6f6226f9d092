// Test equipment for the tests that run the built programs: reading and writing whole files, and
// running a program in a folder with its standard output and error captured and a time limit.
#ifndef DOCWEAVE_TESTS_TESTRUN_H_
#define DOCWEAVE_TESTS_TESTRUN_H_

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testrun {

namespace fs = std::filesystem;

constexpr unsigned kTimeLimitSeconds = 60;

inline bool readFile(const fs::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

inline bool writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// Every regular file below `dir`, by path relative to it.
inline std::map<std::string, std::string> readTree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (!item.is_regular_file()) continue;
    std::string bytes;
    readFile(item.path(), &bytes);
    files[fs::relative(item.path(), dir).generic_string()] = std::move(bytes);
  }
  return files;
}

struct RunResult {
  int status = -1;          // exit status, or -1 when the program did not exit normally
  std::string description;  // how it ended, for failure messages
  std::string out, err;
};

// Runs argv in `dir` with standard output and error captured into files of `scratch`, the given
// environment changes applied and a time limit (SIGALRM survives exec, so a hang is killed).
inline RunResult run(const std::vector<std::string>& argv, const fs::path& dir,
                     const fs::path& scratch,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  RunResult result;
  const fs::path outPath = scratch / "run.stdout";
  const fs::path errPath = scratch / "run.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    alarm(kTimeLimitSeconds);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) {
    result.description = std::string("fork failed: ") + std::strerror(errno);
    return result;
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  readFile(outPath, &result.out);
  readFile(errPath, &result.err);
  fs::remove(outPath);
  fs::remove(errPath);
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
    result.description = "exit status " + std::to_string(result.status);
  } else if (WIFSIGNALED(wstatus)) {
    result.description = std::string("killed by signal ") + std::to_string(WTERMSIG(wstatus)) +
                         (WTERMSIG(wstatus) == SIGALRM ? " (time limit)" : "");
  }
  return result;
}

}  // namespace testrun

#endif  // DOCWEAVE_TESTS_TESTRUN_H_
