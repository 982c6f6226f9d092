// Test equipment for the file, profile and application tests: a scratch directory removed with
// everything in it at the end of the test, and an environment variable set for one scope.
#ifndef DOCWEAVE_TESTS_SUPPORT_VTESTSCRATCH_H_
#define DOCWEAVE_TESTS_SUPPORT_VTESTSCRATCH_H_

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

// A fresh directory below the system's temporary directory.
class vScratchDirectory {
 public:
  vScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "docweave-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~vScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  vScratchDirectory(const vScratchDirectory&) = delete;
  vScratchDirectory& operator=(const vScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes `content` to `name` (relative to the directory) and returns its path.
  std::string write(std::string_view name, std::string_view content) const {
    std::string p = *this / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return p;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

// Sets (or with nullopt unsets) an environment variable and puts the old state back at the end.
class vScopedEnvironment {
 public:
  vScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~vScopedEnvironment() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  vScopedEnvironment(const vScopedEnvironment&) = delete;
  vScopedEnvironment& operator=(const vScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

#endif  // DOCWEAVE_TESTS_SUPPORT_VTESTSCRATCH_H_
