// vTextStream: an output text stream for composing messages (class 776).  Text written to it
// collects in a 1024-byte buffer; each flush appends the buffer to the target string.
// Compared by identity; stores nothing.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

#include "support/vCollectable.h"
#include "support/vString.h"

class vTextStream : public vCollectable, public std::ostream {
 public:
  // Appends to a string of its own (see text()).
  vTextStream();
  // Appends to `target`, which must outlive the stream.
  explicit vTextStream(vString& target);
  ~vTextStream() override;
  vTextStream(const vTextStream&) = delete;
  vTextStream& operator=(const vTextStream&) = delete;

  // The target string with everything written so far (flushes first).
  const vString& text();

  vClassID classID() const override { return vTextStreamID; }
  // A new empty stream with its own string: a stream's buffer is not a value.
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<vTextStream>(); }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(vString& target);
    ~Buffer() override;
    int sync() override;
    int_type overflow(int_type c) override;

   private:
    vString& target_;
    std::array<char, 1024> space_;
  };
  vString own_;
  vString* target_;
  Buffer buffer_;
};
