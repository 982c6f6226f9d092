// The token pipe between the scanner's thread and its reader.
#include "mif/frameMifTokenPipe.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace {

// Four chunks of up to 2048 tokens (or 64 KiB of token text): the scanner runs up to three ahead
// while the reader takes the fourth, and hands them over a chunk at a time, not a token at a time.
constexpr std::size_t kChunks = 4;
constexpr std::size_t kChunkTokens = 2048;
constexpr std::size_t kChunkText = 64 * 1024;
// A chunk that had to hold a very long token gives its room back once it is read.
constexpr std::size_t kKeptText = 1 << 20;

}  // namespace

frameMifTokenPipe::frameMifTokenPipe(frameMifScanner& scanner, bool threaded)
    : scanner_(scanner), threaded_(threaded) {
  for (std::size_t i = 0; i < (threaded ? kChunks : 1); ++i) {
    auto chunk = std::make_unique<Chunk>();
    chunk->tokens.resize(kChunkTokens);
    chunk->text.resize(threaded ? kChunkText + 256 : 4096);
    empty_.push_back(chunk.get());
    chunks_.push_back(std::move(chunk));
  }
  scanner_.CaptureMessages(&captured_);
  changesSeen_ = scanner_.Changes();
  if (!threaded) return;
  thread_ = std::thread([this] { Run(); });
#if defined(__linux__)
  // Named, so that profilers and process lists tell the scanner's thread from the parser's.
  pthread_setname_np(thread_.native_handle(), "mifscan");
#endif
}

frameMifTokenPipe::~frameMifTokenPipe() {
  Stop();
}

void frameMifTokenPipe::Stop() {
  stopped_ = true;
  current_ = nullptr;
  tokens_ = nullptr;
  count_ = next_ = 0;
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    freed_.notify_all();
    thread_.join();
  }
  scanner_.CaptureMessages(nullptr);
}

void frameMifTokenPipe::Run() {
  for (;;) {
    Chunk* chunk;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      freed_.wait(lock, [this] { return stop_ || !empty_.empty(); });
      if (stop_) return;
      chunk = empty_.front();
      empty_.pop_front();
    }
    FillOrFail(*chunk);
    const bool last = chunk->last;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      full_.push_back(chunk);
    }
    ready_.notify_one();
    if (last) return;
  }
}

void frameMifTokenPipe::FillOrFail(Chunk& chunk) {
  try {
    Fill(chunk);
  } catch (...) {
    chunk.failure = std::current_exception();
    chunk.last = true;
  }
}

void frameMifTokenPipe::Fill(Chunk& chunk) {
  chunk.count = 0;
  chunk.textSize = 0;
  chunk.events.clear();
  chunk.last = false;
  chunk.failure = nullptr;
  Token* const tokens = chunk.tokens.data();
  std::size_t count = 0, used = 0;
  // A failure keeps the tokens read before it, so that it stands exactly where the next would.
  try {
    while (count < kChunkTokens && used < kChunkText) {
      const int code = scanner_.GetToken();
      const std::string_view text = scanner_.TokenText();
      if (chunk.text.size() - used < text.size()) {
        chunk.text.resize(std::max(chunk.text.size() * 2, used + text.size()));
      }
      if (!text.empty()) std::memcpy(chunk.text.data() + used, text.data(), text.size());
      used += text.size();
      std::uint32_t events = 0;
      // Most tokens change nothing else: one test for all of it.
      bool atEnd = false;
      if (scanner_.Changes() != changesSeen_) [[unlikely]] {
        changesSeen_ = scanner_.Changes();
        events = NoteEvents(chunk, scanner_.TakeReopened());
        atEnd = scanner_.AtEnd();
      }
      tokens[count++] = {code, scanner_.TokenLine(), static_cast<std::uint32_t>(text.size()),
                         events};
      if (atEnd) {
        chunk.last = true;
        break;
      }
    }
  } catch (...) {
    chunk.count = count;
    chunk.textSize = used;
    throw;
  }
  chunk.count = count;
  chunk.textSize = used;
}

std::uint32_t frameMifTokenPipe::NoteEvents(Chunk& chunk, int reopened) {
  const std::size_t before = chunk.events.size();
  for (std::string& message : captured_) {
    chunk.events.push_back({EventKind::kMessage, 0, std::move(message)});
  }
  captured_.clear();
  const std::vector<std::uint32_t>& strays = scanner_.StrayLines();
  for (; straysSeen_ < strays.size(); ++straysSeen_) {
    chunk.events.push_back({EventKind::kStray, strays[straysSeen_], {}});
  }
  if (scanner_.NulLine() != nulSeen_) {
    nulSeen_ = scanner_.NulLine();
    chunk.events.push_back({EventKind::kNul, nulSeen_, {}});
  }
  if (reopened != 0) {
    chunk.events.push_back({EventKind::kReopened, static_cast<std::uint32_t>(reopened), {}});
  }
  if (scanner_.AtEnd()) {
    chunk.events.push_back({EventKind::kEndedOpen, scanner_.EndedInsideStatement() ? 1u : 0u, {}});
  }
  return static_cast<std::uint32_t>(chunk.events.size() - before);
}

void frameMifTokenPipe::TakeChunk() {
  if (!threaded_) {
    // The reader's own thread fills the one chunk whenever it has been read.
    current_ = nullptr;
    count_ = next_ = 0;
    if (stopped_) return;
    FillOrFail(*chunks_.front());
    Use(chunks_.front().get());
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_) {
    if (current_->text.size() > kKeptText) {
      current_->text = std::string(kChunkText + 256, '\0');
    }
    empty_.push_back(current_);
    current_ = nullptr;
    tokens_ = nullptr;
    count_ = next_ = 0;
    freed_.notify_one();
  }
  // A stopped thread fills nothing more: what it left is all there is.
  if (full_.empty() && !thread_.joinable()) return;
  ready_.wait(lock, [this] { return !full_.empty(); });
  Chunk* chunk = full_.front();
  full_.pop_front();
  Use(chunk);
}

void frameMifTokenPipe::Use(Chunk* chunk) {
  // A chunk filled on another core lies in that core's cache: ask for all of it at once, so that
  // the reader finds it near instead of waiting at every line.
  if (threaded_) {
    const char* tokens = reinterpret_cast<const char*>(chunk->tokens.data());
    const std::size_t tokenBytes = chunk->count * sizeof(Token);
    for (std::size_t at = 0; at < tokenBytes; at += 64) __builtin_prefetch(tokens + at);
    for (std::size_t at = 0; at < chunk->textSize; at += 64) {
      __builtin_prefetch(chunk->text.data() + at);
    }
  }
  current_ = chunk;
  tokens_ = chunk->tokens.data();
  count_ = chunk->count;
  next_ = 0;
  textAt_ = chunk->text.data();
  nextEvent_ = 0;
}

int frameMifTokenPipe::NextChunk() {
  text_ = {};
  if (finished_ || stopped_) return 0;
  while (next_ == count_) {
    if (current_ && current_->last) {
      // The failure the scanner's thread met stands where its next token would.
      finished_ = true;
      ended_ = true;
      if (current_->failure) std::rethrow_exception(current_->failure);
      return 0;
    }
    TakeChunk();
    if (!current_) {
      finished_ = ended_ = true;
      return 0;
    }
  }
  return GetToken();
}

void frameMifTokenPipe::TakeEvents(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    Event& event = current_->events[nextEvent_++];
    switch (event.kind) {
      case EventKind::kMessage:
        scanner_.WriteMessage(event.text);
        break;
      case EventKind::kStray:
        strayLines_.push_back(event.value);
        break;
      case EventKind::kNul:
        nulLine_ = event.value;
        break;
      case EventKind::kReopened:
        reopened_ = static_cast<int>(event.value);
        break;
      case EventKind::kEndedOpen:
        ended_ = true;
        endedOpen_ = event.value != 0;
        finished_ = true;
        break;
    }
  }
}
