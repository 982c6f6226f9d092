// frameMifTokenPipe: runs a MIF scanner on a thread of its own, ahead of the parser that reads its
// tokens, so that reading and tokenizing the file overlap with parsing it and calling the pass
// back. The reader sees exactly what it would see calling the scanner itself: the same tokens with
// their texts and lines, and the scanner's state as it stood after each token (its unbalanced ">"s,
// its first zero byte, the statement it opened again, how its input ended). The scanner's messages
// are written when the reader takes the token they came with, so they stand where they always did
// among the parser's own. Tokens travel in a few fixed chunks, so the scanner runs at most that
// far ahead and the memory they take does not grow with the file.
#ifndef DOCWEAVE_MIF_FRAMEMIFTOKENPIPE_H_
#define DOCWEAVE_MIF_FRAMEMIFTOKENPIPE_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mif/frameMifScanner.h"

class frameMifTokenPipe {
 public:
  // Starts reading `scanner`, whose input is open and which BeginScanner has reset. Until Stop
  // (or the destructor) only the pipe's thread touches the scanner. Not `threaded`, the reader's
  // own thread fills one chunk whenever it has read it (small inputs: no thread to start), with
  // the same result.
  explicit frameMifTokenPipe(frameMifScanner& scanner, bool threaded = true);
  ~frameMifTokenPipe();
  frameMifTokenPipe(const frameMifTokenPipe&) = delete;
  frameMifTokenPipe& operator=(const frameMifTokenPipe&) = delete;

  // As frameMifScanner::GetToken. Rethrows what the scanner's thread threw.
  int GetToken() {
    if (next_ < count_) {
      const Token& token = tokens_[next_++];
      text_ = std::string_view(textAt_, token.textSize);
      textAt_ += token.textSize;
      line_ = token.line;
      if (token.events != 0) TakeEvents(token.events);
      return token.code;
    }
    return NextChunk();
  }
  std::string_view TokenText() const { return text_; }
  std::uint32_t TokenLine() const { return line_; }
  const frameMifRuleSet& Rules() const { return scanner_.Rules(); }
  bool AtEnd() const { return ended_; }
  bool EndedInsideStatement() const { return endedOpen_; }
  const std::vector<std::uint32_t>& StrayLines() const { return strayLines_; }
  std::uint32_t NulLine() const { return nulLine_; }
  int TakeReopened() {
    const int r = reopened_;
    reopened_ = 0;
    return r;
  }
  // Ends the scanner's thread (what it read ahead is dropped, messages included); the scanner is
  // the caller's again. The reader's view above stays as it was; GetToken gives 0 from then on.
  void Stop();

 private:
  struct Token {
    int code;
    std::uint32_t line;
    std::uint32_t textSize;  // its text follows the previous token's in the chunk
    std::uint32_t events;    // how many of the chunk's events follow this token
  };
  enum class EventKind : std::uint8_t { kMessage, kStray, kNul, kReopened, kEndedOpen };
  struct Event {
    EventKind kind;
    std::uint32_t value = 0;
    std::string text;
  };
  // Chunks lie a cache line apart: the one being filled changes at every token, the one being
  // read must not share a line with it.
  struct alignas(64) Chunk {
    std::vector<Token> tokens;  // room for a chunk's tokens; the first `count` are filled
    std::size_t count = 0;
    std::string text;  // the tokens' texts in its first textSize bytes
    std::size_t textSize = 0;
    std::vector<Event> events;
    bool last = false;  // holds the token at the end of input, or the failure
    std::exception_ptr failure;
  };

  void Run();
  void Fill(Chunk& chunk);
  // Fill, a failure kept in the chunk for the reader to meet at its place.
  void FillOrFail(Chunk& chunk);
  // Makes `chunk` the one the reader takes its tokens from.
  void Use(Chunk* chunk);
  // Records what changed in the scanner's state with the token just read; the number of events.
  std::uint32_t NoteEvents(Chunk& chunk, int reopened);
  // The reader's next chunk: blocks until the scanner's thread has one.
  void TakeChunk();
  // GetToken at the end of the current chunk.
  int NextChunk();
  void TakeEvents(std::uint32_t count);

  frameMifScanner& scanner_;
  const bool threaded_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::mutex mutex_;
  std::condition_variable ready_;  // a chunk was filled, or the thread was asked to stop
  std::condition_variable freed_;  // a chunk was handed back
  std::deque<Chunk*> full_, empty_;
  bool stop_ = false;
  std::thread thread_;

  // The scanner's thread only (a cache line apart from the reader's state, which would otherwise
  // travel between the two cores at every token).
  alignas(64) std::vector<std::string> captured_;
  std::size_t straysSeen_ = 0;
  std::uint32_t changesSeen_ = 0;
  std::uint32_t nulSeen_ = 0;

  // The reader only.
  alignas(64) Chunk* current_ = nullptr;
  const Token* tokens_ = nullptr;  // current_'s tokens, and how many
  std::size_t count_ = 0;
  std::size_t next_ = 0;          // next token of current_
  const char* textAt_ = nullptr;  // its text
  std::size_t nextEvent_ = 0;     // next event of current_
  bool finished_ = false;         // the token at the end of input was taken
  bool stopped_ = false;          // Stop was called
  std::string_view text_;
  std::uint32_t line_ = 0;
  bool ended_ = false;
  bool endedOpen_ = false;
  std::vector<std::uint32_t> strayLines_;
  std::uint32_t nulLine_ = 0;
  int reopened_ = 0;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFTOKENPIPE_H_
