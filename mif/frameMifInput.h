// The byte source under the MIF scanners: one open file read block by block. The scanners do their
// own buffering, so this is only the system's open, read and close behind a portable header.
#ifndef DOCWEAVE_MIF_FRAMEMIFINPUT_H_
#define DOCWEAVE_MIF_FRAMEMIFINPUT_H_

#include <cstddef>
#include <string>
#include <utility>

class frameMifInput {
 public:
  frameMifInput() = default;
  ~frameMifInput();
  frameMifInput(frameMifInput&& other) noexcept;
  frameMifInput& operator=(frameMifInput&& other) noexcept;
  frameMifInput(const frameMifInput&) = delete;
  frameMifInput& operator=(const frameMifInput&) = delete;

  // Opens `path` for reading (closing what was open); false when it cannot be opened.
  bool open(const std::string& path);
  // Reads `text` instead of a file: the seam for tests and fuzzing.
  void openText(std::string text);
  // Reads up to `size` bytes; 0 at the end of the file. A read error counts as the end.
  std::size_t read(char* into, std::size_t size);
  void close();
  bool isOpen() const { return fd_ >= 0 || inText_; }

 private:
  int fd_ = -1;
  bool inText_ = false;
  std::string text_;
  std::size_t textPos_ = 0;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFINPUT_H_
