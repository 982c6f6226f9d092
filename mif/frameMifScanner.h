// The engine shared by the four MIF scanners: a context-sensitive, table-driven tokenizer that
// reads one statement rule set (frameMifRules.h). It touches each input byte once on its way
// (statement names are walked through a keyword automaton, runs of uninteresting bytes through
// one character-class table), skips statements its reader does not know, and in the filter
// scanners hands every byte it does not return as an argument to the pass-through buffer.
#ifndef DOCWEAVE_MIF_FRAMEMIFSCANNER_H_
#define DOCWEAVE_MIF_FRAMEMIFSCANNER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mif/frameMifInput.h"
#include "mif/frameMifRules.h"

class frameMifScanner {
 public:
  static constexpr int kStackSize = 32;  // context stack entries
  static constexpr int kMaxFiles = 16;   // file stack entries
  static constexpr std::size_t kPassThruChunk = 1024;

  // Builds the keyword automaton of `rules`; an inconsistent rule set is the fatal internal error.
  explicit frameMifScanner(const frameMifRuleSet& rules);
  ~frameMifScanner();
  frameMifScanner(const frameMifScanner&) = delete;
  frameMifScanner& operator=(const frameMifScanner&) = delete;

  // Pushes the current input and opens `path` (line counter 1). Returns 0 when the file cannot be
  // opened; the scanner then reads it as empty, so the end of input still closes it.
  int BeginFile(const std::string& path);
  // The same over bytes held in memory (tests and fuzzing).
  void BeginText(std::string text);
  // Closes the current input and restores the one pushed by BeginFile.
  void CloseFile();
  // Empties the context stack and makes the top context current.
  void BeginScanner();
  void CloseScanner() {}
  // The next token code; 0 at the end of input (and from then on), and for a value word that the
  // value table does not hold (AtEnd tells the two apart).
  int GetToken() {
    token_ = {};
    tokenCopied_ = false;
    valueWord_ = false;
    if (ended_ || !in_) {
      if (!ended_) ++changes_;
      ended_ = true;
      return 0;
    }
    return rules_.filter ? FilterToken() : Scan<false>();
  }
  // Counts the changes of state beyond the read position and the token: each message, each
  // unbalanced ">", the first zero byte, each statement opened again and the end of input. A
  // reader that compares it after each token knows when to look at the rest.
  std::uint32_t Changes() const { return changes_; }
  // Copies the last token's text into `out`; returns its length.
  std::size_t GetWord(std::string& out) const;
  // The last token's text, valid until the next GetToken.
  std::string_view TokenText() const { return token_; }
  // Position of the last token's first character; columns count from 1.
  std::uint32_t TokenLine() const { return tokenLine_; }
  std::uint32_t TokenColumn() const { return tokenColumn_; }

  // Filter scanners: whether the last token's text is already in the pass-through buffer (a
  // copied keyword, a ">"). A reader that writes the buffer at every token, then the text of each
  // token not copied, reproduces the input.
  bool TokenCopied() const { return tokenCopied_; }
  // Filter scanners: the text copied so far; the reader writes it out and empties it.
  std::string& PassThru() { return passThru_; }
  // Whether the last token is a value word, whatever its code (a value's code may equal the
  // code of a full buffer or of "value follows").
  bool ValueWord() const { return valueWord_; }
  // True once the outermost input has ended (GetToken returns 0 for good).
  bool AtEnd() const { return ended_; }
  // True once the outermost input has ended while a statement was still open: in a context in
  // which the input may not end (that end is also reported on the logs), or inside a skipped
  // statement, its string or its raw-data block (an end the logs accept silently). Either means
  // the input is cut short or damaged. False before the end and after a clean end.
  bool EndedInsideStatement() const { return endedOpen_; }
  // The lines of the unbalanced ">"s met so far in this scan (each also reported on the logs). In
  // the file's body such a ">" is dropped and scanning goes on there.
  const std::vector<std::uint32_t>& StrayLines() const { return strayLines_; }
  // The line of the first zero byte outside raw-data blocks (0: none). MIF is text: a zero byte
  // means binary data or damage.
  std::uint32_t NulLine() const { return nulLine_; }
  // frameMifscan: the statement code of a file-level statement that was opened again (0: none),
  // cleared by the call. When a ">" too many closes a file-level statement early, the statements
  // of its body that follow would stand at file level and be skipped; the scanner instead opens
  // the statement again and returns the first of them, so the reader resumes that statement.
  int TakeReopened() {
    int r = reopened_;
    reopened_ = 0;
    return r;
  }
  // Open inputs, the current one included.
  int FileDepth() const { return static_cast<int>(files_.size()) + (in_ ? 1 : 0); }
  // Scanner messages go to the trace log and the error log, and also to `also` when set.
  void SetMessageStream(std::ostream* also) { messages_ = also; }
  // While set, messages are appended to `into` (one entry each: its lines, each ended by a line
  // feed) instead of being written; a reader on another thread writes them when it takes the
  // token they came with.
  void CaptureMessages(std::vector<std::string>* into) { captured_ = into; }
  // Writes one captured message as Message would have.
  void WriteMessage(std::string_view text) const;
  // Set by a reader while it scans with this scanner, so that scans never overlap.
  bool scanInProgress = false;
  // The current context (its index in the rule set) and the context stack depth.
  int Context() const { return ctx_; }
  int StackDepth() const { return depth_; }
  const frameMifRuleSet& Rules() const { return rules_; }

 private:
  struct Input;
  int FilterToken();
  template <bool Filter>
  int Scan();
  template <bool Filter>
  int ListOrArgument();
  template <bool Filter>
  int ListOrArgumentStep(const frameMifContext& c, std::uint16_t stop);
  template <bool Filter>
  int Statement(const frameMifContext& c);
  template <bool Filter>
  int Close(bool list);
  template <bool Filter>
  int StringBody();
  template <bool Filter>
  int Skip();
  template <bool Filter>
  int SkipString();
  template <bool Filter>
  int Raw();
  template <bool Filter>
  int Comment();
  template <bool Filter>
  int Value();
  int FacetLine();
  int FacetData();
  template <bool Filter>
  int EndOfInput();

  // Makes at least `n` bytes available from the read position unless the input ends first.
  // Returns the number available.
  std::size_t Ensure(std::size_t n);
  // Reads the next block; bytes from the read position (or from mark_, when set and earlier) on
  // are kept, the buffer doubling when less than an eighth of it would be free. False at the end.
  bool Refill();
  void PushInput(frameMifInput src);
  template <bool Filter>
  void Append(const char* from, const char* to);
  // Whether the read position is the first byte of a line.
  bool AtLineStart() const;
  void NewLine(const char* afterNewline);
  void StartToken(const char* at);
  int Token(int code, const char* begin, const char* end);
  bool Push(int context);
  bool Pop(int* context);
  // Reports an unbalanced ">"; true when the scanner went to the recovery context, false when
  // the ">" was dropped in the file's body.
  bool Underflow();
  bool IsBodyContext(int context) const;
  void NoteNul();
  // Writes one or two lines to the trace log, the error log and the message stream.
  void Message(std::string_view first, std::string_view second);
  void EnterSkip(int returnTo);
  // Enters the raw-data block at the read position ("=" at a line start); the current context
  // resumes after it.
  void EnterRaw();
  [[noreturn]] void Fatal(const char* what) const;
  bool Accepting() const;

  const frameMifRuleSet& rules_;
  // Keyword automaton over statement names: one row of 64 entries per node, entry (name character
  // class) -> the successor's row offset (node * 64; 0: none), so that a step is one addition.
  std::vector<std::uint16_t> trie_;
  std::vector<std::int16_t> terminal_;   // node -> name index, -1
  std::vector<std::int16_t> keywordOf_;  // context * names + name -> keyword index, -1
  // Context -> the character classes that end a run of ignored bytes in it; 0 for the contexts
  // that ListOrArgument does not read.
  std::vector<std::uint16_t> stop_;
  std::size_t names_ = 0;
  std::size_t longestName_ = 0;
  std::unordered_map<std::string_view, int> values_;
  int skipContext_ = -1, skipStringContext_ = -1, rawContext_ = -1, recoveryContext_ = -1;
  int stringBodyContext_ = -1, stringContext_ = -1, facetDataContext_ = -1;
  int stringReturn_ = -1;  // the context a string body returns to

  // Current input (saved on the file stack by BeginFile).
  std::unique_ptr<Input> in_;
  std::vector<std::unique_ptr<Input>> files_;
  char* p_ = nullptr;     // read position
  char* lim_ = nullptr;   // end of the bytes read; *lim_ is a NUL sentinel
  char* mark_ = nullptr;  // start of a lexeme in progress, kept across refills
  // The current input's line counter, and the address its line's first byte has in the buffer
  // (moved with the bytes at every refill, below the buffer once that byte is dropped), so that
  // a column is one subtraction. Unsigned: the arithmetic wraps and stays exact.
  std::uint32_t line_ = 1;
  std::uint64_t lineAt_ = 0;

  int ctx_ = 0;
  std::array<std::uint8_t, kStackSize> stack_{};
  int depth_ = 0;
  std::uint64_t skipDepth_ = 0;
  int skipReturn_ = 0;  // context resumed when a skipped statement ends
  int rawReturn_ = 0;   // context resumed after a raw-data block
  bool inComment_ = false;
  bool valuePending_ = false;  // filter scanners: code "value follows" given, the word is next
  bool valueWord_ = false;     // the last token is a value word (its code may equal another's)
  bool ended_ = true;
  bool endedOpen_ = false;  // the outermost input ended with a statement open
  bool valueGiven_ = true;  // the current value context has returned its word
  std::vector<std::uint32_t> strayLines_;
  std::uint32_t nulLine_ = 0;
  // The file-level statement open now and the one closed last (its code and body context), for
  // opening it again; reopened_ is the code handed to the reader.
  int openTopCode_ = 0, closedTopCode_ = 0, reopened_ = 0;
  int openTopBody_ = -1, closedTopBody_ = -1;
  std::string passThru_;
  std::ostream* messages_ = nullptr;
  std::vector<std::string>* captured_ = nullptr;
  std::uint32_t changes_ = 0;

  std::string_view token_;
  bool tokenCopied_ = false;
  std::uint32_t tokenLine_ = 0, tokenColumn_ = 0;
};

#endif  // DOCWEAVE_MIF_FRAMEMIFSCANNER_H_
