// The trace log's sink selection from VLOG, its category filter from VLOG_REGEXP, the
// discarding error log, and assertion failure.
#include "support/vLog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/vPath.h"
#include "support/vPattern.h"
#include "support/vString.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The process-wide sink state of the trace log.
bool sinkChosen = false;
bool fileSink = false;
bool stdoutSink = false;
std::unique_ptr<std::FILE, FileCloser> logFile;
bool filterSuppress = false;

// Takes the VLOG decision for `vlog` (nullptr: unset). A file that cannot be opened still
// selects the file sink; its output is then lost without a report.
void chooseSink(const char* vlog) {
  sinkChosen = true;
  fileSink = false;
  stdoutSink = false;
  logFile.reset();
  if (vlog == nullptr) return;
  if (std::string_view(vlog) == "stdout") {
    stdoutSink = true;
    return;
  }
  fileSink = true;
  // Named as a file object names a file: references expanded, separators normalised, a
  // relative name taken from the current directory.
  vString name(vlog);
  vPath::expandEnvironment(name);
  if (name.empty()) return;  // the current directory, which cannot be appended to
  vPath::normaliseSeparators(name);
  if (vPath::isRelative(name)) {
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    if (error) return;
    name = vPath::resolve(cwd, name);
  }
  // "e": the descriptor is not inherited by the programs the converter starts.
  logFile.reset(std::fopen(name.c_str(), "ae"));
}

}  // namespace

// The error log is defined first: it is constructed before the trace log.
vLogStream vErrorLog(vLogStream::Kind::kError);
vLogStream vLog(vLogStream::Kind::kTrace);

vLogStream::Buffer::Buffer(vLogStream& owner) : owner_(owner) {
  setp(data_.data(), data_.data() + data_.size());
}

void vLogStream::Buffer::deliver() {
  const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
  setp(data_.data(), data_.data() + data_.size());
  if (count == 0 || owner_.kind_ == Kind::kError || filterSuppress || owner_.bad()) return;
  if (fileSink) {
    if (logFile) {
      std::fwrite(data_.data(), 1, count, logFile.get());
      std::fflush(logFile.get());
    }
  } else {
    std::fwrite(data_.data(), 1, count, stdout);
    std::fflush(stdout);
  }
}

vLogStream::Buffer::int_type vLogStream::Buffer::overflow(int_type c) {
  deliver();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int vLogStream::Buffer::sync() {
  deliver();
  return 0;
}

vLogStream::vLogStream(Kind kind) : std::ostream(nullptr), kind_(kind), buffer_(*this) {
  start();
}

void vLogStream::start() {
  rdbuf(&buffer_);  // also clears the state
  if (kind_ == Kind::kError) {
    setstate(std::ios::badbit);
    return;
  }
  if (!sinkChosen) chooseSink(std::getenv("VLOG"));
  if (!fileSink && !stdoutSink) setstate(std::ios::badbit);
}

vLogStream::~vLogStream() {
  if (kind_ == Kind::kTrace && good()) {
    flush();
    if (fileSink) {
      logFile.reset();
      fileSink = false;
    } else if (stdoutSink) {
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
  }
  rdbuf(nullptr);
}

void vLogRestart(const char* vlog) {
  // Whatever is still buffered belongs to the old setting and is dropped with it.
  vLog.buffer_.discard();
  chooseSink(vlog);
  filterSuppress = false;
  vLog.start();
}

vLogStream& vLogCategory(std::string_view category) {
  if (vLog.bad()) return vLog;
  const char* expression = std::getenv("VLOG_REGEXP");
  if (expression == nullptr) {
    filterSuppress = true;
    return vLog;
  }
  if (vPattern(expression).search(category, 0).found()) {
    filterSuppress = false;
    vLog << "***Filtering on \"" << category << "\"***\n";
  } else {
    filterSuppress = true;
  }
  return vLog;
}

vLogStream& vLogCategory(const char* category) {
  return vLogCategory(std::string_view(category == nullptr ? "" : category));
}

vLogStream& vLogCategory(const std::string& category) {
  return vLogCategory(std::string_view(category));
}

vLogStream& vLogCategory(const vString& category) {
  return vLogCategory(category.view());
}

void vAssertFailed(const char* expression, const char* file, int line) {
  vErrorLog << '"' << file << '"' << ", line: " << line << ", assertion of " << '"' << expression
            << '"' << " failed." << std::endl;
  std::exit(-1);
}
