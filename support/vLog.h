// The converter's process-wide diagnostic streams: the trace log `vLog` (destination chosen once
// from VLOG, categorised output narrowed by VLOG_REGEXP), the error log `vErrorLog` (accepts the
// same output and discards it), and `vAssertFailed` for broken invariants.
#ifndef DOCWEAVE_SUPPORT_VLOG_H_
#define DOCWEAVE_SUPPORT_VLOG_H_

#include <array>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

class vString;

// An output stream over a 1024-byte buffer that it owns. Output collects in the buffer and is
// delivered to the stream's sink on flush (std::endl, std::flush) or when the buffer is full.
// A stream in the bad state performs no output at all.
class vLogStream : public std::ostream {
 public:
  enum class Kind { kTrace, kError };

  // The trace kind chooses its sink from VLOG (only the first trace stream of the process reads
  // it); the error kind is born bad and discards everything.
  explicit vLogStream(Kind kind);
  ~vLogStream() override;
  vLogStream(const vLogStream&) = delete;
  vLogStream& operator=(const vLogStream&) = delete;

  Kind kind() const { return kind_; }

 private:
  friend void vLogRestart(const char* vlog);
  // Chooses the sink (trace kind) or enters the bad state (error kind or no sink).
  void start();

  class Buffer : public std::streambuf {
   public:
    explicit Buffer(vLogStream& owner);
    // Drops what is buffered.
    void discard() { setp(data_.data(), data_.data() + data_.size()); }

   protected:
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    void deliver();
    vLogStream& owner_;
    std::array<char, 1024> data_;
  };

  Kind kind_;
  Buffer buffer_;
};

// The trace log and the error log. Both are constructed before main runs (the error log first)
// and destroyed after it returns; static constructors in other files must not write to them.
extern vLogStream vErrorLog;
extern vLogStream vLog;

// Announces a message of the given category (for example "frameCommand") and returns vLog for
// it. When vLog is active, the message is delivered only if VLOG_REGEXP is set and its pattern
// occurs in the category; a matching category first writes the line ***Filtering on "cat"***.
// Uncategorised output written afterwards follows the same decision.
vLogStream& vLogCategory(std::string_view category);
vLogStream& vLogCategory(const char* category);
vLogStream& vLogCategory(const std::string& category);
vLogStream& vLogCategory(const vString& category);

// Writes "file", line: N, assertion of "expression" failed. to vErrorLog and ends the process
// with exit status -1.
[[noreturn]] void vAssertFailed(const char* expression, const char* file, int line);

// Re-chooses the trace log's sink as if the process had started with VLOG equal to `vlog`
// (nullptr: VLOG unset) and clears the category decision. Closes a previously opened log file.
// Meant for tests, which restore the process's own setting with vLogRestart(getenv("VLOG")).
void vLogRestart(const char* vlog);

#endif  // DOCWEAVE_SUPPORT_VLOG_H_
