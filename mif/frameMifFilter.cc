// The filters' shared token loop, sink and argument readers.
#include "mif/frameMifFilter.h"

#include <algorithm>
#include <limits>

#include "support/vDump.h"
#include "support/vLog.h"
#include "support/vString.h"

// Drives a filter's pass over one input: Run() pulls tokens and offers each keyword to the derived
// class, whose handlers read on through Statement(), Each() and the argument readers. Text the
// scanner has already copied waits in its pass-through buffer and has to be written before the
// current token to keep the input's order. Write() sends it to the output or, while a statement is
// collected, to a string the handler can still drop. A token that a handler refuses is put back
// and read again by the enclosing level.
std::int32_t frameMifDigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the 64-bit value small: it is at most 2147483647 before the
    // next multiplication, so a digit run of any length cannot overflow.
    if (value > std::numeric_limits<std::int32_t>::max()) {
      return std::numeric_limits<std::int32_t>::max();
    }
  }
  return static_cast<std::int32_t>(value);
}

frameMifFilter::frameMifFilter(frameMifScanner& scanner, const char* source)
    : scanner_(scanner), source_(source) {}

bool frameMifFilter::Run(const vFile& input, std::ostream& out, const char* where) {
  if (scanner_.scanInProgress) vAssertFailed("scanInProgress==FALSE", source_, __LINE__);
  out_ = &out;
  last_ = 0;
  collecting_ = false;
  collected_.clear();
  reread_ = false;
  // Remembered before BeginFile(), so the loop at the end closes just the files opened during this
  // run.
  int depth = scanner_.FileDepth();
  scanner_.BeginFile(input.fullPath().str());
  scanner_.scanInProgress = true;
  scanner_.BeginScanner();
  int code = 0;
  for (;;) {
    Next();
    if (AtEof()) break;
    if (BufferFull()) {
      Flush();
    } else if (!TopKeyword(code_)) {
      Copy();
      Unexpected();
      code = code_;
      break;
    }
  }
  // A refused token can itself have the code 0, so the code alone does not prove the end of input;
  // AtEnd() must agree.
  bool ok = code == 0 && scanner_.AtEnd();
  if (ok) {
    collecting_ = false;
    Flush();
  } else {
    vErrorLog << "ERROR: " << Line() << ": Should never reach the " << where << " default case"
              << '\n'
              << "       default triggered by someToken equal to " << code << std::endl;
  }
  // A body that stopped early leaves its input open.
  while (scanner_.FileDepth() > depth) scanner_.CloseFile();
  scanner_.CloseScanner();
  scanner_.PassThru().clear();
  scanner_.scanInProgress = false;
  out_ = nullptr;
  return ok;
}

int frameMifFilter::Next() {
  if (reread_) {
    reread_ = false;
  } else {
    // When a token is reread the scanner does not move, so Text() and Line() still belong to it.
    code_ = scanner_.GetToken();
  }
  return code_;
}

void frameMifFilter::Write(std::string_view text) {
  if (collecting_) {
    collected_.append(text);
  } else if (!text.empty()) {
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    // Collected text does not count here; it sets the last byte only once it is written to the
    // output.
    last_ = text.back();
  }
}

void frameMifFilter::Flush() {
  std::string& buffer = scanner_.PassThru();
  Write(buffer);
  buffer.clear();
}

void frameMifFilter::Copy() {
  Flush();
  // A token the scanner copied is already in the buffer just flushed; writing its text too would
  // double it.
  if (!BufferFull() && !scanner_.TokenCopied()) Write(Text());
}

void frameMifFilter::BeginCollect(std::string_view head) {
  collecting_ = true;
  collected_.assign(head);
}

std::string frameMifFilter::TakeCollected() {
  collecting_ = false;
  std::string out;
  out.swap(collected_);
  return out;
}

void frameMifFilter::Unexpected() {
  vErrorLog << "ERROR: " << Line() << ": Encountered unexpected token " << code_ << std::endl;
}

bool frameMifFilter::ReadArgument(int code, std::string* prefix) {
  prefix->clear();
  for (;;) {
    Next();
    prefix->append(scanner_.PassThru());
    Drop();
    if (BufferFull()) continue;
    // Value words have codes of their own that may equal a token code, so they are ruled out
    // first.
    if (code_ == code && !scanner_.ValueWord()) return true;
    Unexpected();
    Unget();
    return false;
  }
}

bool frameMifFilter::ReadInteger(std::string* prefix, std::string* digits, std::int32_t* value) {
  if (!ReadArgument(scanner_.Rules().integerCode, prefix)) return false;
  digits->assign(Text());
  *value = frameMifDigitsValue(*digits);
  return true;
}

bool frameMifFilter::CopyInteger(std::int32_t* value) {
  std::string prefix, digits;
  bool read = ReadInteger(&prefix, &digits, value);
  Write(prefix);
  // After a failed read the digits are still empty, so just the prefix is written and `value`
  // keeps what the caller put there.
  Write(digits);
  return read;
}

bool frameMifFilter::ReadString(std::string* prefix, std::string* text) {
  if (!ReadArgument(scanner_.Rules().stringCode, prefix)) return false;
  std::string_view t = Text();
  // The test for an empty token keeps size() - 1 from wrapping round.
  text->assign(t.substr(0, t.empty() ? 0 : t.size() - 1));
  return true;
}

bool frameMifFilter::ReadValue(std::string* prefix, std::string* word, int* code) {
  if (!ReadArgument(scanner_.Rules().valueFollowsCode, prefix)) return false;
  // The word itself comes next; a word the table lacks has the code 0.
  Next();
  if (!scanner_.ValueWord()) {
    Unexpected();
    Unget();
    return false;
  }
  word->assign(Text());
  *code = code_;
  return true;
}

void frameMifFilter::Statement(std::initializer_list<int> nested, const Keyword& keyword) {
  // Tracks nested statements so that their ends are not taken for this one's. With a Para and a
  // ParaLine open inside a TextFlow, the first end pops ParaLine, the second Para, and the third
  // finds the list empty and returns.
  std::vector<int> open;
  const int end = scanner_.Rules().endCode;
  for (;;) {
    Next();
    if (BufferFull()) {
      Flush();
    } else if (code_ == end && !scanner_.ValueWord()) {
      if (open.empty() && keyword(code_, open)) return;
      Copy();
      if (open.empty()) return;
      open.pop_back();
    } else if (std::find(nested.begin(), nested.end(), code_) != nested.end()) {
      Copy();
      open.push_back(code_);
    } else if (!keyword(code_, open)) {
      Unexpected();
      // The enclosing Statement() or Run() gets this token next; if nobody there takes it either,
      // the run stops with an error.
      Unget();
      return;
    }
  }
}

void frameMifFilter::Each(int keyword, const std::function<void()>& each) {
  Statement({}, [&](int code, const std::vector<int>&) {
    if (code != keyword) return false;
    // Written before `each` starts collecting, so this text stays in the output even if the
    // statement is dropped.
    Flush();
    each();
    return true;
  });
}

void frameMifLogObject(const std::string& category, const vCollectable& object) {
  vDump::dump(vString(category), &object, 10000);
}
