// The reader side shared by the three MIF-to-MIF filters (frameMifCond, frameMifPrep,
// frameMifPass): a token loop over one filter scanner with one token of look-back, the sink that
// copied text goes to (the output, or the statement being collected), and the reading of
// integer, string and value arguments with the text the scanner copied in front of them.
// A filter that sends every token through Copy() writes its input unchanged; the filters depart
// from that only where they rewrite or drop a statement.
#ifndef DOCWEAVE_MIF_FRAMEMIFFILTER_H_
#define DOCWEAVE_MIF_FRAMEMIFFILTER_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "mif/frameMifScanner.h"
#include "support/vFile.h"

class vSet;
class vCollectable;

class frameMifFilter {
 public:
  frameMifFilter(const frameMifFilter&) = delete;
  frameMifFilter& operator=(const frameMifFilter&) = delete;

 protected:
  // `source` names the filter in its assertion ("frameMifCond", ...).
  frameMifFilter(frameMifScanner& scanner, const char* source);
  virtual ~frameMifFilter() = default;

  // A statement handler's rule for one token (the current one), offered before anything of it
  // is written: false when it does not take it. `open` lists the statements opened inside the
  // one being read, innermost last.
  using Keyword = std::function<bool(int code, const std::vector<int>& open)>;

  // Runs the top-level loop over `input` into `out`, offering each keyword to TopKeyword(): true
  // when the loop ends at the end of input, after the rest of the pass-through buffer is
  // written. A token nobody takes stops the loop; the "Should never reach the `where` default
  // case" lines then go to the error log. Asserts that the scanner is free.
  bool Run(const vFile& input, std::ostream& out, const char* where);
  virtual bool TopKeyword(int code) = 0;

  // Reads a compound statement after its keyword up to its end code, which is copied: full
  // buffers are written; a keyword of `nested` opens a statement inside, copied up to its own
  // end; every other token goes to `keyword` (the statement's own end too, first, which it may
  // take to write it otherwise). A token that nothing takes is reported and put back.
  void Statement(std::initializer_list<int> nested, const Keyword& keyword);
  // A statement that holds statements of one kind (a catalog, AFrames, Tbls): `each` is entered
  // after each `keyword`, the text before it written (and the keyword, when the scanner copied
  // it); everything else is copied.
  void Each(int keyword, const std::function<void()>& each);

  // The next token: the one put back by Unget() first.
  int Next();
  void Unget() { reread_ = true; }
  int Code() const { return code_; }
  // The current token is the end of input (not a value word that the value table lacks).
  bool AtEof() const { return code_ == 0 && scanner_.AtEnd(); }
  // The current token only says that the pass-through buffer is full.
  bool BufferFull() const { return code_ == kMifBufferFull && !scanner_.ValueWord(); }
  std::string_view Text() const { return scanner_.TokenText(); }
  std::uint32_t Line() const { return scanner_.TokenLine(); }

  // Text to the sink: the statement being collected, or else the output.
  void Write(std::string_view text);
  // Writes the pass-through buffer to the sink and empties it.
  void Flush();
  // Empties the pass-through buffer without writing it.
  void Drop() { scanner_.PassThru().clear(); }
  // The current token as the input has it: the buffer, then the token's text when the scanner
  // did not copy it.
  void Copy();
  // Starts collecting a statement with `head`; Collected() is what has been collected since.
  void BeginCollect(std::string_view head);
  std::string TakeCollected();
  bool Collecting() const { return collecting_; }
  // The last byte written to the output (0 before the first).
  char LastWritten() const { return last_; }

  // Argument readers, called after the keyword: buffer-full tokens add the copied text to the
  // prefix (normally the white space, or the backquote of a string). On success the prefix and
  // the argument are returned, nothing written. On another token the message "Encountered
  // unexpected token" goes to the error log and the token is put back; the caller writes the
  // prefix (which the input holds) where it belongs.
  bool ReadInteger(std::string* prefix, std::string* digits, std::int32_t* value);
  // Reads an integer argument and writes it as read (prefix and digits); false when none came.
  bool CopyInteger(std::int32_t* value);
  // `text` without its closing quote.
  bool ReadString(std::string* prefix, std::string* text);
  // `code` is the value table's code, 0 for a word the table lacks.
  bool ReadValue(std::string* prefix, std::string* word, int* code);
  void Unexpected();

  frameMifScanner& scanner_;

 private:
  // Reads up to the token with `code` (an argument), adding the copied text to the prefix.
  bool ReadArgument(int code, std::string* prefix);

  const char* source_;
  std::ostream* out_ = nullptr;
  std::string collected_;
  bool collecting_ = false;
  char last_ = 0;
  int code_ = 0;
  bool reread_ = false;
};

// Writes `object` to the trace log under `category` (nesting depth at most 10000).
void frameMifLogObject(const std::string& category, const vCollectable& object);

// The decimal value of a run of digits; values beyond 32 bits are clamped.
std::int32_t frameMifDigitsValue(std::string_view digits);

#endif  // DOCWEAVE_MIF_FRAMEMIFFILTER_H_
