// Test equipment for output that fails half-way: while one of these lives, no file of the
// process may grow beyond a few bytes, so a write past them fails as on a full disk.
#ifndef DOCWEAVE_TESTS_SUPPORT_FRAMETESTFILESIZELIMIT_H_
#define DOCWEAVE_TESTS_SUPPORT_FRAMETESTFILESIZELIMIT_H_

#include <signal.h>
#include <sys/resource.h>

class frameTestFileSizeLimit {
 public:
  explicit frameTestFileSizeLimit(rlim_t bytes) {
    // Without this the first write past the limit ends the process instead of failing.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~frameTestFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  frameTestFileSizeLimit(const frameTestFileSizeLimit&) = delete;
  frameTestFileSizeLimit& operator=(const frameTestFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

#endif  // DOCWEAVE_TESTS_SUPPORT_FRAMETESTFILESIZELIMIT_H_
