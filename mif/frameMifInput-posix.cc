// POSIX file access for the MIF scanners.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "mif/frameMifInput.h"

// Serves bytes from a file descriptor or from a string in memory through the same read(). One
// source is active at a time: both opening calls close the former one first. A move takes the
// descriptor over and leaves -1 behind, so a single object closes it.
frameMifInput::~frameMifInput() {
  close();
}

frameMifInput::frameMifInput(frameMifInput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      inText_(std::exchange(other.inText_, false)),
      text_(std::move(other.text_)),
      textPos_(std::exchange(other.textPos_, 0)) {}

frameMifInput& frameMifInput::operator=(frameMifInput&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    inText_ = std::exchange(other.inText_, false);
    text_ = std::move(other.text_);
    textPos_ = std::exchange(other.textPos_, 0);
  }
  return *this;
}

bool frameMifInput::open(const std::string& path) {
  close();
  // c_str() ends at the first null byte, so such a path would open a different, shorter name.
  if (path.find('\0') != std::string::npos) return false;
  do {
    // A signal can interrupt the call, which is then repeated; O_CLOEXEC keeps programs started by
    // exec from inheriting the descriptor.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

void frameMifInput::openText(std::string text) {
  close();
  inText_ = true;
  text_ = std::move(text);
  textPos_ = 0;
}

std::size_t frameMifInput::read(char* into, std::size_t size) {
  if (inText_) {
    // At the end of the text this is 0, the same answer a file gives.
    std::size_t n = std::min(size, text_.size() - textPos_);
    std::memcpy(into, text_.data() + textPos_, n);
    textPos_ += n;
    return n;
  }
  if (fd_ < 0) return 0;
  for (;;) {
    ssize_t n = ::read(fd_, into, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return 0;
  }
}

void frameMifInput::close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  inText_ = false;
  text_.clear();
  textPos_ = 0;
}
