// vTextStream: the buffer that appends to its target string.
#include "support/vTextStream.h"

// Gathers stream output in a fixed array and appends it to a vString when the array is full, on a
// flush or at destruction. sync appends and then resets the put area, so no byte is appended
// twice.
vTextStream::Buffer::Buffer(vString& target) : target_(target) {
  setp(space_.data(), space_.data() + space_.size());
}

vTextStream::Buffer::~Buffer() {
  sync();
}

int vTextStream::Buffer::sync() {
  if (pptr() > pbase()) target_.append(std::string_view(pbase(), pptr() - pbase()));
  setp(space_.data(), space_.data() + space_.size());
  return 0;
}

vTextStream::Buffer::int_type vTextStream::Buffer::overflow(int_type c) {
  sync();
  // sync has just emptied the array, so the character that did not fit now has room.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

vTextStream::vTextStream() : std::ostream(nullptr), target_(&own_), buffer_(own_) {
  // The base is constructed before buffer_, so the buffer is attached only here; rdbuf also clears
  // the error state left by the null buffer.
  rdbuf(&buffer_);
}

vTextStream::vTextStream(vString& target)
    : std::ostream(nullptr), target_(&target), buffer_(target) {
  rdbuf(&buffer_);
}

vTextStream::~vTextStream() {
  buffer_.pubsync();
}

const vString& vTextStream::text() {
  buffer_.pubsync();
  return *target_;
}
