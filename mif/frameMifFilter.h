// The reader side shared by the three MIF-to-MIF filters (frameMifCond, frameMifPrep,
// frameMifPass): a token loop over one filter scanner with one token of look-back, the sink that
// copied text goes to (the output, or the statement being collected), and the reading of
// integer, string and value arguments with the text the scanner copied in front of them.
// A filter that sends every token through Copy() writes its input unchanged; the filters depart
// from that only where they rewrite or drop a statement.
#ifndef DOCWEAVE_MIF_FRAMEMIFFILTER_H_
#define DOCWEAVE_MIF_FRAMEMIFFILTER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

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

  // Runs Body() over `input` into `out`: true when the body ends at the end of input, after the
  // rest of the pass-through buffer is written. Otherwise the "Should never reach the `where`
  // default case" lines go to the error log. Asserts that the scanner is free.
  bool Run(const vFile& input, std::ostream& out, const char* where);
  // The body loop: returns the code it stopped on.
  virtual int Body() = 0;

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
  // `text` without its closing quote.
  bool ReadString(std::string* prefix, std::string* text);
  // `code` is the value table's code, 0 for a word the table lacks.
  bool ReadValue(std::string* prefix, std::string* word, int* code);
  // For a token that a statement handler has no rule for: a full buffer is written and true
  // returned (read on); the end code is copied and false returned (the statement is over); any
  // other token is reported and put back for the caller, and false returned.
  bool CopyUntilEnd();
  void Unexpected();
  // After an unbalanced ">" at the top level no statement is recognised any more: copies the
  // rest of the input unchanged.
  void CopyRest();

  frameMifScanner& scanner_;

 private:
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
