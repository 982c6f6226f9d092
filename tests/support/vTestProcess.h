// Test equipment for the tests that run built programs: a started program with its standard
// streams in files (standard input from a file or the null device), waited for with a limit and
// killed by its id if it still runs when the object goes.
#ifndef DOCWEAVE_TESTS_SUPPORT_VTESTPROCESS_H_
#define DOCWEAVE_TESTS_SUPPORT_VTESTPROCESS_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/vTestScratch.h"

struct Finished {
  int status = -1;  // exit status, or -1 when it had to be killed
  std::string out, err;
};

class Process {
 public:
  // Runs `args` with exactly the environment `env`; output files go to `dir`.
  Process(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& dir, const std::string& input = "/dev/null")
      : out_(dir + "/out." + std::to_string(counter_)),
        err_(dir + "/err." + std::to_string(counter_)) {
    ++counter_;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(::open(input.c_str(), O_RDONLY), 0);
      ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      ::dup2(::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      std::vector<char*> argv, envp;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~Process() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to `limit` for the program to end.
  Finished Wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    Finished run;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.out = vScratchDirectory::read(out_);
    run.err = vScratchDirectory::read(err_);
    return run;
  }

 private:
  static inline int counter_ = 0;
  pid_t pid_ = -1;
  std::string out_, err_;
};

#endif  // DOCWEAVE_TESTS_SUPPORT_VTESTPROCESS_H_
