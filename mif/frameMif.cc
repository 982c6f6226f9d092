// The statement handlers. Each compound statement's handler is entered with its keyword as the
// lookahead, reads tokens in a loop and returns its own lookahead: after the end code, the token
// that follows; after a code it does not accept, that code (reported), which its caller either
// accepts or reports and returns in turn. Recursion is bounded by the scanner's context stack.
#include "mif/frameMif.h"

#include <charconv>
#include <fstream>
#include <string_view>

#include "mif/frameMifDiagnostics.h"
#include "mif/frameMifFacet.h"
#include "mif/frameMifscan.h"
#include "support/vLog.h"

namespace {

// The pointer refers to the optional itself, so in calls such as P(ReadInt()) it is valid until
// the pass method returns and must not be kept. A null tells the pass that the number was missing
// or too large.
const vInt* P(const std::optional<vInt>& v) {
  return v ? &*v : nullptr;
}

// Whether the token is one more argument lexeme of the statement just read (rare).
bool ExtraArgument(int token) {
  return token == t_MIFNUMBER || token == t_MIFFIXED || token == t_MIFSTRING;
}

}  // namespace

// Returns 0 only when the file fails its check, before anything is scanned. After that the result
// is 1 even for a damaged file: what went wrong is left in failure_, warnings_ and endedInside_,
// which the two Scan functions reset between them with Parse().
int frameMif::ScanMIF(framePass& pass) {
  pass_ = &pass;
  endedInside_ = false;
  file_ = pass.MifFile();
  if (!file_.check()) {
    pass_ = nullptr;
    return 0;
  }
  engine_ = &frameMifscan();
  if (engine_->scanInProgress) vAssertFailed("scanInProgress==FALSE", "frameMif", __LINE__);
  // The depth is taken before the file is opened, so that Parse() can close what this scan opened
  // and leave files that were open earlier alone.
  int depth = engine_->FileDepth();
  frameMifscan_BeginFile(file_.fullPath().str());
  const int result = Parse(depth, file_.size());
  // The end comment is looked for only when nothing worse was found and the file type is known,
  // since the expected text depends on that type.
  if (failure_.empty() && !endedInside_ && fileType_ != 0) CheckEndComment();
  return result;
}

void frameMif::CheckEndComment() {
  // Every file the host saves ends with this comment; without it a file cut short exactly
  // between two statements would pass for complete. Hand-written MIF may lack it: a warning.
  const std::string expected = fileType_ == 1 ? "# End of Book" : "# End of MIFFile";
  std::ifstream in(file_.fullPath().str(), std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg() gives -1 when the file could not be opened; there is then nothing to judge and no
  // warning is added.
  if (size < 0) return;
  // Only the last 512 bytes are searched: a file of 2000 bytes is read from offset 1488, one of
  // 300 bytes from its start.
  const std::streamoff from = size > 512 ? size - 512 : 0;
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  in.seekg(from);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  // A read that delivers fewer bytes than asked for would leave zero bytes at the end of the
  // buffer; they are cut off here.
  tail.resize(static_cast<std::size_t>(in.gcount()));
  // Stray text after the comment (a "." a tool appended) is no sign of truncation; a statement is.
  const std::size_t at = tail.rfind(expected);
  // The search for a bracket starts at the comment itself, which holds none, so only what follows
  // it counts. "# End of MIFFile" and then "." passes; the same comment followed by "<Para" gives
  // the warning.
  if (at != std::string::npos && tail.find_first_of("<>", at) == std::string::npos) return;
  warnings_.push_back({scanner_->TokenLine(), "the file does not end with \"" + expected +
                                                  "\" as saved MIF files do: it may be truncated"});
}

// Runs the same parse over text held in memory. The end comment is not checked here, so a fragment
// may stop after any complete statement.
int frameMif::ScanMIFText(framePass& pass, std::string text) {
  pass_ = &pass;
  endedInside_ = false;
  engine_ = &frameMifscan();
  if (engine_->scanInProgress) vAssertFailed("scanInProgress==FALSE", "frameMif", __LINE__);
  int depth = engine_->FileDepth();
  // The size must be taken before the text is moved into the engine; afterwards the string's
  // content is unspecified.
  const std::size_t size = text.size();
  engine_->BeginText(std::move(text));
  return Parse(depth, size);
}

// Both entry points must have set pass_ and engine_ before this runs, because Next() writes the
// token line into the pass. The scanner is started, the first statement picks the body, and the
// engine is then put back to the depth the caller measured.
int frameMif::Parse(int depth, std::uint64_t size) {
  warnings_.clear();
  failure_.clear();
  // A value of -1 means that no token is held back; 0 cannot serve for that, as it is a token code
  // that Next() may have to return.
  held_ = -1;
  strayCloses_ = 0;
  engine_->scanInProgress = true;
  frameMifscan_BeginScanner();
  // A thread pays for itself from a few hundred kilobytes on.
  scanner_ = std::make_unique<frameMifTokenPipe>(*engine_, size >= kThreadedScanBytes);

  // The reference makes the type outlive the parse: ScanMIF() reads fileType_ afterwards. It is 2
  // for a document, 1 for a book and 0 when the first statement is neither, in which case no body
  // is run.
  int& fileType = fileType_;
  fileType = 0;
  Next();
  if (tok_ == mif_MIFFile || tok_ == mif_Book) {
    fileType = tok_ == mif_MIFFile ? 2 : 1;
    Next();
    if (tok_ == t_MIFFIXED) {
      Next();
    } else {
      // The token read in its place is kept: it is the body's first statement.
      Message(": Expected t_MIFFIXED got " + std::to_string(tok_));
    }
  } else {
    Message(": Should never reach the ScanMIF() default case");
    Message("       default triggered by someToken equal to " + std::to_string(tok_), false);
  }
  int last = 0;
  if (fileType == 1) {
    last = BookBody();
  } else if (fileType == 2) {
    last = DocumentBody();
  } else {
    Message(": Should never reach the ScanMIF() default case");
    Message("       default triggered by currentFileType equal to " + std::to_string(fileType),
            false);
  }
  // A body returns the token it stopped at, and 0 stands for the end of input. Any other code
  // means that no handler on the way out accepted it. The description has to be built here, while
  // the scanner still stands on that token.
  if (fileType != 0 && last != 0) {
    Message(": Should never reach the ScanMIF() default case");
    Message("       default triggered by someToken equal to " + std::to_string(last), false);
    // Nothing after this token is read: the rest of the file would be lost.
    failure_ =
        "cannot be read past line " + std::to_string(scanner_->TokenLine()) + ": " +
        frameMifDescribeToken(scanner_->Rules(), last, scanner_->TokenText(), scanner_->AtEnd()) +
        " stands where a statement belongs.";
  }
  // An earlier failure is kept, so a zero byte is reported only when the statements themselves
  // read through.
  if (const std::uint32_t line = scanner_->NulLine(); line != 0 && failure_.empty()) {
    failure_ = "holds a zero byte at line " + std::to_string(line) +
               ": it is not MIF text (binary data or damage).";
  }
  // The scanner is ours again; what it read ahead of the last token taken is dropped.
  scanner_->Stop();
  frameMifscan_CloseScanner();
  // The flag is only ever raised here: Unexpected() may already have set it when a handler ran
  // into the end of input. It is read from the scanner after Stop(), so scanner_ has to stay alive
  // beyond that call.
  if (scanner_->EndedInsideStatement()) endedInside_ = true;
  // A parse that ended early leaves its file open; close it so that the next scan starts clean.
  while (engine_->FileDepth() > depth) frameMifscan_CloseFile();
  // The flag is cleared after the files are closed, and a later scan checks it before it starts.
  // Any new early return added above would have to clear it too, along with pass_.
  engine_->scanInProgress = false;
  pass_ = nullptr;
  return 1;
}

// Makes the pass for an index and scans with it. A factory that yields no pass, or a `ready`
// callback that refuses it, gives 0 without a scan; an empty `ready` counts as consent. The pass
// lives until this function returns, and the scan drops its pointer to it before that.
int frameMif::RunPass(int index, const PassFactory& make,
                      const std::function<bool(framePass&)>& ready) {
  if (index == 0) vAssertFailed("SomeSelected!=0", "frameMif", __LINE__);
  std::unique_ptr<framePass> pass = make(owner_, index);
  if (!pass || (ready && !ready(*pass))) return 0;
  return ScanMIF(*pass);
}

// ---- tokens and messages ----

int frameMif::Next() {
  // A token put back by TakeReopened() comes first. The scanner has not moved since it was read,
  // so its text and line still belong to it and the pass already has the line.
  if (held_ >= 0) {
    tok_ = held_;
    held_ = -1;
    return tok_;
  }
  frameMifTokenPipe& tokens = *scanner_;
  tok_ = tokens.GetToken();
  // The pass learns the line of the lookahead. Handlers that call Finish() before an end callback
  // have thus already moved this line on to the token after the statement.
  pass_->tokenLine_ = tokens.TokenLine();
  if (strayCloses_ < tokens.StrayLines().size()) [[unlikely]]
    WarnStrays();
  return tok_;
}

// strayCloses_ counts how many entries of the scanner's list have been reported. With three
// entries and a count of 1, two warnings are added and the count becomes 3. They bypass Warn()
// because each carries its own line, not that of the current token.
void frameMif::WarnStrays() {
  for (const std::vector<std::uint32_t>& stray = scanner_->StrayLines();
       strayCloses_ < stray.size(); ++strayCloses_) {
    warnings_.push_back({stray[strayCloses_], "a \">\" closes no statement; it is ignored"});
  }
}

// Only the newest warning is compared, so a repeat is dropped when it follows directly with the
// same line and text; different warnings for one line are all kept.
void frameMif::Warn(const std::string& text) {
  // A token that no handler accepts is reported by each handler it passes on its way out.
  if (!warnings_.empty() && warnings_.back().line == scanner_->TokenLine() &&
      warnings_.back().text == text) {
    return;
  }
  warnings_.push_back({scanner_->TokenLine(), text});
}

// Describes the current lookahead, so it must be called before Next() or a change of tok_.
std::string frameMif::Found() const {
  return frameMifDescribeToken(scanner_->Rules(), tok_, scanner_->TokenText(), scanner_->AtEnd());
}

std::string frameMif::In(int keyword) const {
  return "<" + std::string(frameMifStatementName(scanner_->Rules(), keyword)) + ">";
}

void frameMif::SkipExtraArguments(int keyword) {
  // An argument context returns its lexemes up to its ">": a second one (the 400 of "1e400",
  // the 5 of "1.5") belongs to the same statement, not to the statement around it.
  while (ExtraArgument(tok_)) {
    Warn(Found() + " after the value of " + In(keyword) + " is ignored");
    Next();
  }
}

// Lets a body go back into a statement that was closed too early. If the scanner names TextFlow
// while the lookahead is Para, Para is held and tok_ becomes TextFlow; the body then enters
// TextFlow(), whose first Next() hands out Para as if the extra ">" had not been there.
bool frameMif::TakeReopened() {
  const int code = scanner_->TakeReopened();
  if (code == 0) return false;
  // The warning comes before the exchange below, because Found() describes tok_ and must still see
  // the token that was actually read.
  Warn(Found() + " follows the end of its " + In(code) +
       ": a \">\" too many closed it early; it is read as part of it");
  held_ = tok_;
  tok_ = code;
  return true;
}

// Writes to the error log and, when one is set, to the messages_ stream; it adds nothing to
// warnings_. Pass false for a continuation line, which gets no "ERROR:" and line number in front.
void frameMif::Message(const std::string& text, bool located) {
  std::string line = located ? "ERROR: " + std::to_string(scanner_->TokenLine()) + text : text;
  vErrorLog << line << '\n';
  vErrorLog.flush();
  if (messages_) *messages_ << line << '\n' << std::flush;
}

// Reports the lookahead but does not consume it. Code 0 gets a log message without a warning: at
// the end of input endedInside_ records the fact instead.
void frameMif::Unexpected() {
  // The end of input where a statement handler still waits for its end code.
  if (tok_ == 0 && scanner_->AtEnd()) endedInside_ = true;
  if (tok_ != 0) Warn("unexpected " + Found());
  Message(": Encountered unexpected token " + std::to_string(tok_));
}

// The common way out of a compound statement. An end code is stepped over; any other token stays
// in tok_ for the caller. If Font() inside FNote() meets Para, for example, it reports the token
// and returns, and the loop in FNote() then takes Para as its next statement.
int frameMif::Finish() {
  if (tok_ == t_MIFEND) {
    Next();
  } else {
    Unexpected();
  }
  return tok_;
}

// Reads the string argument of the statement in tok_ and leaves the token after it as lookahead.
// The result refers to value_, which the next ReadString() or ReadFixed() overwrites, so a caller
// that needs it for longer must copy it. When there is no string the result is empty and the token
// found instead is not consumed.
const vString& frameMif::ReadString() {
  const int keyword = tok_;
  Next();
  if (tok_ != t_MIFSTRING) {
    Message(": Expected t_MIFSTRING got " + std::to_string(tok_));
    if (tok_ != 0 || !scanner_->AtEnd()) Warn(In(keyword) + " has no string; found " + Found());
    return value_.assign({});
  }
  std::string_view text = scanner_->TokenText();
  // The last character of the lexeme is not part of the value: Body' gives Body. The test for an
  // empty lexeme keeps size() - 1 from wrapping around. The text is copied before Next() moves the
  // scanner on.
  value_.assign(text.substr(0, text.empty() ? 0 : text.size() - 1));
  Next();
  if (ExtraArgument(tok_)) SkipExtraArguments(keyword);
  return value_;
}

// Returns the lexeme as text in the shared value_, under the same lifetime rule as ReadString(). A
// missing value is logged without a warning and gives an empty string, which Measure() turns into
// 0.
const vString& frameMif::ReadFixed() {
  Next();
  if (tok_ != t_MIFFIXED) {
    Message(": Expected t_MIFFIXED got " + std::to_string(tok_));
    return value_.assign({});
  }
  value_.assign(scanner_->TokenText());
  Next();
  return value_;
}

// Returns no value both for a missing number and for one beyond 32 bits. In the first case the
// token found stays as lookahead; in the second the number is consumed, so that the statement is
// still read to its end.
std::optional<vInt> frameMif::ReadInt() {
  const int keyword = tok_;
  Next();
  if (tok_ != t_MIFNUMBER) {
    Message(": Expected t_MIFNUMBER got " + std::to_string(tok_));
    if (tok_ != 0 || !scanner_->AtEnd()) Warn(In(keyword) + " has no number; found " + Found());
    return std::nullopt;
  }
  std::optional<vInt> value;
  // Leading zeros are removed only for the size check. 0002147483647 shrinks to ten digits and is
  // accepted, while 2147483648 compares greater and is dropped. Comparing as text is enough,
  // because digit strings of equal length sort in numeric order.
  std::string_view digits = scanner_->TokenText();
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Beyond 32 bits a number would be clamped into another valid one (two paragraphs would share
  // an anchor): it is dropped instead, as a missing number is.
  if (digits.size() > 10 || (digits.size() == 10 && digits > "2147483647")) {
    Warn("the number " + std::string(scanner_->TokenText()) + " in " + In(keyword) +
         " is too large; it is ignored");
  } else {
    value.emplace(scanner_->TokenText());
  }
  Next();
  if (ExtraArgument(tok_)) SkipExtraArguments(keyword);
  return value;
}

// Returns the token code of a keyword argument, or 0 for a word the scanner does not know, so
// callers must give 0 a meaning. When `word` is given it receives the lexeme, or an empty string
// for code 0.
int frameMif::ReadValue(bool isChar, vString* word) {
  const int keyword = tok_;
  Next();
  int code = tok_;
  // The lexeme is copied now because the Next() below replaces the scanner's text.
  if (word) word->assign(code != 0 ? scanner_->TokenText() : std::string_view());
  if (code == 0) {
    Message(isChar ? ": Expected a MIF keyword/string and got " + std::to_string(code)
                   : ": Expected a MIF keyword and got " + std::to_string(code));
    // At the end of input there is no word to blame, so no warning is added. tok_ is left at 0,
    // and the calling handler's Finish() then records that the input ended inside a statement.
    if (!scanner_->AtEnd()) {
      Warn(scanner_->TokenText().empty()
               ? In(keyword) + " has no value; it is ignored"
               : "`" + std::string(scanner_->TokenText()) + "' is not a value of " + In(keyword) +
                     "; it is ignored");
    }
    // The unknown word is behind us; what follows is the next statement (or the end).
    if (scanner_->AtEnd()) return 0;
  }
  Next();
  if (ExtraArgument(tok_)) SkipExtraArguments(keyword);
  return code;
}

// ---- bodies ----

int frameMif::BookBody() {
  // A token without a case here ends the body through Finish(). Parse() turns a non-zero result
  // into failure_, so a statement that the scanner starts to deliver needs a case in this switch.
  for (;;) {
    TakeReopened();
    pass_->SetStatement(tok_);
    switch (tok_) {
      case mif_BookComponent:
        BookComponent();
        break;
      case t_MIFEOF:
        return tok_;
      default:
        return Finish();
    }
  }
}

int frameMif::DocumentBody() {
  for (;;) {
    // This must come before SetStatement() and the switch, since it may replace the lookahead by
    // the statement to be resumed; the pass is then told of that statement and not of the token
    // held back.
    TakeReopened();
    pass_->SetStatement(tok_);
    switch (tok_) {
      case mif_ConditionCatalog:
        ConditionCatalog();
        break;
      case mif_PgfCatalog:
        PgfCatalog();
        break;
      case mif_TextFlow:
        TextFlow();
        break;
      case mif_FontCatalog:
        FontCatalog();
        break;
      case mif_Tbls:
        Tbls();
        break;
      case mif_AFrames:
        AFrames();
        break;
      case mif_Document:
        Document();
        break;
      case mif_BookComponent:
        BookComponent();
        break;
      case mif_InitialAutoNums:
        InitialAutoNums();
        break;
      case mif_VariableFormats:
        VariableFormats();
        break;
      case mif_XRefFormats:
        XRefFormats();
        break;
      case mif_Page:
        Page();
        break;
      case t_MIFEOF:
        return tok_;
      default:
        return Finish();
    }
  }
}

// ---- statement handlers ----

int frameMif::BookComponent() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_FileName:
        pass_->BookComponent_FileName(ReadString());
        break;
      case mif_FileNameSuffix:
      // These values are not used, but they have to be read: otherwise the argument would be the
      // next lookahead and end the component in Finish().
      case mif_DeriveTag:
        ReadString();
        break;
      case mif_DeriveType:
        // The pass is told only that the statement is present, and before its value is read; the
        // value itself is dropped.
        pass_->BookComponent_DeriveType();
        ReadValue();
        break;
      case mif_PgfNumbering:
        ReadValue();
        break;
      default:
        return Finish();
    }
  }
}

int frameMif::ConditionCatalog() {
  Next();
  for (;;) {
    if (tok_ != mif_Condition) return Finish();
    Condition();
  }
}

// Tag and state may come in either order, so both are collected and reported once at the end. A
// repeated statement replaces the earlier value, and a condition without a state counts as shown.
int frameMif::Condition() {
  Next();
  vString tag;
  int state = mifv_CShown;
  for (;;) {
    switch (tok_) {
      case mif_CTag:
        tag = ReadString();
        break;
      case mif_CState:
        state = ReadValue();
        break;
      default:
        Finish();
        pass_->ConditionCatalog_Condition(tag, state);
        return tok_;
    }
  }
}

int frameMif::PgfCatalog() {
  Next();
  for (;;) {
    if (tok_ != mif_Pgf) return Finish();
    // Each entry gets a fresh format, so nothing carries over from the one before. Pgf() reports
    // its own events while it fills the format; Pgf_End() therefore reaches the pass before
    // PgfCatalog_Format().
    frameMifFormat format;
    Pgf(&format);
    pass_->PgfCatalog_Format(format);
  }
}

namespace {

// The scanner's fixed-point lexeme, read the same in every locale, into `value` when given.
void Measure(const vString& fixed, double* value) {
  // The target is set to 0 first because from_chars leaves it untouched when it finds no number.
  // Parsing stops at the first character that does not fit, so "12.0 pt" gives 12.
  if (!value) return;
  *value = 0;
  std::string_view text = fixed.view();
  std::from_chars(text.data(), text.data() + text.size(), *value);
}

// Any other code, including the 0 that ReadValue() returns for an unknown word, becomes
// kLeftRight.
int Alignment(int value) {
  switch (value) {
    case mifv_Left:
      return frameMifFormat::kLeft;
    case mifv_Center:
      return frameMifFormat::kCenter;
    case mifv_Right:
      return frameMifFormat::kRight;
    default:
      return frameMifFormat::kLeftRight;
  }
}

}  // namespace

int frameMif::Pgf(frameMifFormat* format) {
  // A Pgf of a Para has no format to fill: its values are read and dropped.
  Next();
  for (;;) {
    switch (tok_) {
      case mif_PgfTag: {
        // The reference points into value_, so both uses must come before another string is read.
        // The pass is given the tag even when there is no format, that is, also for a Pgf inside a
        // Para.
        const vString& tag = ReadString();
        if (format) format->tag = tag.str();
        pass_->SetCatalogPgfTag(tag);
        break;
      }
      case mif_PgfAlignment: {
        const int value = ReadValue();
        if (format) format->alignment = Alignment(value);
        break;
      }
      case mif_PgfAutoNum: {
        const int value = ReadValue();
        if (format) format->autoNumber = value == mifv_Yes;
        break;
      }
      case mif_PgfCellAlignment:
        ReadValue();
        break;
      case mif_PgfSpBefore:
        Measure(ReadFixed(), format ? &format->spaceBefore : nullptr);
        break;
      case mif_PgfLIndent:
        Measure(ReadFixed(), format ? &format->leftIndent : nullptr);
        break;
      case mif_PgfFIndent:
        Measure(ReadFixed(), format ? &format->firstIndent : nullptr);
        break;
      case mif_PgfNumFormat: {
        const vString& numFormat = ReadString();
        if (format) format->numFormat = numFormat.str();
        break;
      }
      case mif_PgfFont:
        PgfFont(format);
        break;
      default:
        Finish();
        pass_->Pgf_End();
        return tok_;
    }
  }
}

int frameMif::PgfFont(frameMifFormat* format) {
  Next();
  // Each call consumes one property and leaves the next token in tok_, so the loop needs no body;
  // it stops at the first token that is not a font property.
  while (FontProperty(format, true)) {
  }
  return Finish();
}

// Reads one property common to paragraph and character fonts. It returns false without consuming
// the token, which leaves the caller free to try other cases or finish. With a null format the
// value is still read, to get past it. ofParagraph decides which of the two family callbacks the
// pass receives.
bool frameMif::FontProperty(frameMifFormat* format, bool ofParagraph) {
  switch (tok_) {
    case mif_FFamily: {
      const vString& family = ReadString();
      if (format) format->family = family.str();
      if (ofParagraph)
        pass_->SetPgfFontFamily(family);
      else
        pass_->SetFontFamily(family);
      return true;
    }
    case mif_FAngle: {
      const vString& angle = ReadString();
      if (format) format->angle = angle.str();
      return true;
    }
    case mif_FWeight: {
      const vString& weight = ReadString();
      if (format) format->weight = weight.str();
      return true;
    }
    case mif_FSize:
      Measure(ReadFixed(), format ? &format->size : nullptr);
      return true;
    case mif_FPosition: {
      int value = ReadValue();
      if (format)
        format->position = value == mifv_FSuperscript ? frameMifFormat::kSuperscript
                           : value == mifv_FSubscript ? frameMifFormat::kSubscript
                                                      : frameMifFormat::kNormal;
      return true;
    }
    case mif_FUnderlining: {
      int value = ReadValue();
      // Every known value but the explicit "no underlining" counts as underlined; an unknown word
      // arrives as 0 and does not.
      if (format) format->underline = value != 0 && value != mifv_FNoUnderlining;
      return true;
    }
    default:
      return false;
  }
}

int frameMif::TextFlow() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_TFTag:
        pass_->TextFlow_Tag(ReadString());
        break;
      case mif_TFAutoConnect:
        pass_->TextFlow_AutoConnect(ReadValue() == mifv_Yes);
        break;
      case mif_Notes:
        Notes();
        break;
      case mif_Para:
        Para();
        break;
      default:
        Finish();
        pass_->TextFlow_End();
        return tok_;
    }
  }
}

int frameMif::Notes() {
  Next();
  for (;;) {
    if (tok_ != mif_FNote) return Finish();
    FNote();
  }
}

// The note's paragraphs go through the same Para() as body text, so the pass receives their events
// between FNote_Begin() and FNote_End() and has to tell the two kinds apart by that bracket.
int frameMif::FNote() {
  Next();
  pass_->FNote_Begin();
  for (;;) {
    switch (tok_) {
      case mif_ID:
        pass_->FNote_Id(P(ReadInt()));
        break;
      case mif_Font:
        Font();
        break;
      case mif_Para:
        Para();
        break;
      default:
        Finish();
        pass_->FNote_End();
        return tok_;
    }
  }
}

int frameMif::Para() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_Pgf:
        // No format is passed, so the paragraph's own settings reach the pass only through the
        // callbacks in Pgf().
        Pgf();
        break;
      case mif_PgfTag:
        pass_->SetPgfTag(ReadString());
        break;
      case mif_PgfNumString:
        pass_->Para_PgfNumString(ReadString());
        break;
      case mif_PgfEndCond:
      case mif_PgfCondFullPgf:
        ReadValue();
        break;
      case mif_ParaLine:
        ParaLine();
        break;
      case mif_Unique:
        pass_->SetParaUnique(P(ReadInt()));
        break;
      default:
        Finish();
        // Both calls are made for each paragraph, in this order, after the end code has been read.
        pass_->Para_End();
        pass_->EndPara();
        return tok_;
    }
  }
}

// Passes the line's content on in file order, piece by piece. Strings, characters, anchors and
// condition changes are reported as they are met, so the pass can rely on a change of condition or
// font preceding the text after it.
int frameMif::ParaLine() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_TextRectID:
        pass_->SetLineTextRect(P(ReadInt()));
        break;
      case mif_String:
        pass_->ParaLine_String(ReadString());
        pass_->AfterString();
        break;
      case mif_Char: {
        // The pass gets the code and the word itself. An unknown character name arrives as code 0
        // with an empty word, and is still followed by AfterChar().
        int code = ReadValue(true, &word_);
        pass_->ParaLine_Char(code, word_);
        pass_->AfterChar();
        break;
      }
      case mif_AFrame:
        pass_->ParaLine_AFrame(P(ReadInt()));
        break;
      case mif_ATbl:
        pass_->ParaLine_ATbl(P(ReadInt()));
        break;
      case mif_FNote:
        // In a line this keyword carries a number that refers to a note; inside Notes it opens the
        // note itself, which FNote() reads.
        pass_->ParaLine_FNote(P(ReadInt()));
        break;
      case mif_Conditional:
        Conditional();
        break;
      case mif_Unconditional:
        // This statement is treated as having no argument and no end code of its own: one Next()
        // passes it. Row() makes the same two calls in the same order.
        Next();
        pass_->Unconditional();
        pass_->ClearConditionTag();
        break;
      case mif_Marker:
        Marker();
        break;
      case mif_Variable:
        Variable();
        break;
      case mif_XRef:
        XRef();
        break;
      case mif_Font:
        Font();
        break;
      case mif_XRefEnd:
        Next();
        pass_->XRefEnd();
        break;
      default:
        Finish();
        pass_->ParaLine_End();
        return tok_;
    }
  }
}

// Each tag is reported separately, so text under several conditions gives several
// SetConditionTag() calls and then one Conditional_End(). Lines and table rows share this handler.
int frameMif::Conditional() {
  Next();
  for (;;) {
    if (tok_ != mif_InCondition) {
      Finish();
      pass_->Conditional_End();
      return tok_;
    }
    pass_->SetConditionTag(ReadString());
  }
}

int frameMif::Marker() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_MType:
        pass_->SetMarkerType(P(ReadInt()));
        break;
      case mif_MText:
        pass_->SetMarkerText(ReadString());
        break;
      case mif_Unique:
        pass_->SetMarkerUnique(P(ReadInt()));
        break;
      default:
        Finish();
        // Type, text and number are reported as they come, in whatever order the file has them;
        // this is the first point at which all of them are known.
        pass_->Marker_End();
        return tok_;
    }
  }
}

// The name is reported once, at the end; it is empty when the statement holds none, and the last
// one counts when there are several.
int frameMif::Variable() {
  Next();
  vString name;
  for (;;) {
    if (tok_ != mif_VariableName) {
      Finish();
      pass_->ParaLine_Variable(name);
      return tok_;
    }
    name = ReadString();
  }
}

int frameMif::XRef() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_XRefName:
        pass_->XRef_Name(ReadString());
        break;
      case mif_XRefSrcText:
        pass_->XRef_SrcText(ReadString());
        break;
      case mif_XRefSrcFile:
        pass_->XRef_SrcFile(ReadString());
        break;
      case mif_Unique:
        pass_->SetXRefUnique(P(ReadInt()));
        break;
      default:
        Finish();
        // This ends the statement that describes the reference. The separate XRefEnd() event comes
        // later, from ParaLine(), when the closing keyword is met there.
        pass_->XRef_End();
        return tok_;
    }
  }
}

int frameMif::Font(frameMifFormat* format) {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_FTag: {
        const vString& tag = ReadString();
        if (format) format->tag = tag.str();
        pass_->Font_FTag(tag);
        pass_->SetFontTag(tag);
        break;
      }
      case mif_FUnderline:
      case mif_FDoubleUnderline:
      case mif_FNumericUnderline:
      case mif_FSupScript:
      case mif_FSubScript:
      case mif_FCase:
        ReadValue();
        break;
      default:
        // The break leaves only the switch, so a property that was read continues the loop.
        // Otherwise the token was not consumed and Finish() judges it.
        if (FontProperty(format, false)) break;
        Finish();
        pass_->Font_End();
        return tok_;
    }
  }
}

int frameMif::FontCatalog() {
  Next();
  for (;;) {
    if (tok_ != mif_Font) return Finish();
    frameMifFormat format;
    // Catalog entries also raise the font callbacks, Font_End() among them, before
    // FontCatalog_Format() is called.
    Font(&format);
    pass_->FontCatalog_Format(format);
  }
}

int frameMif::Tbls() {
  Next();
  for (;;) {
    if (tok_ != mif_Tbl) return Finish();
    Tbl();
  }
}

int frameMif::Tbl() {
  Next();
  // The identifier is kept so that a later Unique can be reported together with it. If Unique
  // comes first, or the number was dropped, the pass receives a null identifier.
  std::optional<vInt> tableId;
  pass_->Tbl_Begin();
  for (;;) {
    switch (tok_) {
      case mif_TblID:
        tableId = ReadInt();
        pass_->SetTblId(P(tableId));
        break;
      case mif_TblNumColumns:
        pass_->Tbl_NumColumns(P(ReadInt()));
        break;
      case mif_TblTag:
        pass_->Tbl_Tag(ReadString());
        break;
      case mif_TblFormat:
        TblFormat();
        break;
      case mif_TblColumnWidth:
        pass_->Tbl_ColumnWidth(ReadFixed());
        break;
      case mif_TblTitle:
        TblTitle();
        break;
      // Title content is accepted directly in the table as well as inside TblTitle; the pass sees
      // the same pair of calls around it either way.
      case mif_TblTitleContent:
        pass_->TblTitle_Begin();
        Content();
        pass_->TblTitle_End();
        break;
      case mif_TblH:
      case mif_TblBody:
      case mif_TblF:
        // The kind of rows must be taken from tok_ before Rows() is entered, as its first Next()
        // replaces the keyword.
        pass_->TblRows_Begin(tok_ == mif_TblH   ? frameRowsHeading
                             : tok_ == mif_TblF ? frameRowsFooting
                                                : frameRowsBody);
        Rows();
        pass_->TblRows_End();
        break;
      case mif_Unique:
        pass_->Tbl_Unique(P(tableId), P(ReadInt()));
        break;
      default:
        Finish();
        pass_->Tbl_End();
        return tok_;
    }
  }
}

int frameMif::TblFormat() {
  Next();
  for (;;) {
    if (tok_ != mif_TblTag) return Finish();
    pass_->Tbl_Tag(ReadString());
  }
}

int frameMif::TblTitle() {
  Next();
  for (;;) {
    if (tok_ != mif_TblTitleContent) return Finish();
    pass_->TblTitle_Begin();
    Content();
    pass_->TblTitle_End();
  }
}

// Reports nothing of its own. Table titles and cells both use it, and their callers make the calls
// that tell the pass where the paragraphs belong.
int frameMif::Content() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_Notes:
        Notes();
        break;
      case mif_Para:
        Para();
        break;
      default:
        return Finish();
    }
  }
}

int frameMif::Rows() {
  Next();
  for (;;) {
    if (tok_ != mif_Row) return Finish();
    Row();
  }
}

int frameMif::Row() {
  Next();
  pass_->Row_Begin();
  for (;;) {
    switch (tok_) {
      case mif_Cell:
        Cell();
        break;
      case mif_Conditional:
        Conditional();
        break;
      case mif_Unconditional:
        Next();
        pass_->Unconditional();
        pass_->ClearConditionTag();
        break;
      default:
        Finish();
        pass_->Row_End();
        return tok_;
    }
  }
}

int frameMif::Cell() {
  Next();
  pass_->Cell_Begin();
  for (;;) {
    switch (tok_) {
      case mif_CellColumns:
        pass_->Cell_Columns(P(ReadInt()));
        break;
      case mif_CellRows:
        pass_->Cell_Rows(P(ReadInt()));
        break;
      case mif_CellContent:
        Content();
        break;
      default:
        Finish();
        pass_->Cell_End();
        return tok_;
    }
  }
}

int frameMif::AFrames() {
  Next();
  for (;;) {
    if (tok_ != mif_Frame) return Finish();
    Frame();
  }
}

int frameMif::Frame() {
  Next();
  // Frames can be nested, and as locals these values belong to one level: after an inner frame
  // returns, the outer one still has its own numbers for the statements that follow.
  std::optional<vInt> frameId, unique;
  for (;;) {
    switch (tok_) {
      case mif_Frame:
        Frame();
        break;
      case mif_ID:
        frameId = ReadInt();
        pass_->SetFrameId(P(frameId));
        break;
      case mif_Tag:
        ReadString();
        break;
      case mif_ImportObject:
        // The handler gets what is known so far; an object that stands before the frame's ID or
        // Unique is reported with null for that number.
        ImportObject(frameId, unique);
        break;
      case mif_TextRect:
        TextRect();
        break;
      case mif_TextLine:
        TextLine(frameId);
        break;
      case mif_Unique:
        unique = ReadInt();
        pass_->Frame_Unique(P(frameId), P(unique));
        break;
      default:
        return Finish();
    }
  }
}

// The strings are joined without a separator and reported once: "ab" and "cd" arrive as "abcd".
int frameMif::TextLine(const std::optional<vInt>& frameId) {
  Next();
  vString text;
  for (;;) {
    if (tok_ != mif_String) {
      Finish();
      pass_->Frame_TextLine(P(frameId), text);
      return tok_;
    }
    text += ReadString();
  }
}

int frameMif::ImportObject(const std::optional<vInt>& frameId, const std::optional<vInt>& unique) {
  Next();
  for (;;) {
    switch (tok_) {
      // This path is read and dropped; the pass is given the one from ImportObFileDI.
      case mif_ImportObFile:
        ReadString();
        break;
      case mif_ImportObFileDI: {
        const vString& path = ReadString();
        pass_->ImportObject_FileDI(path, P(frameId), P(unique));
        break;
      }
      case mif_FacetFrameImage:
      case mif_FacetGIF:
      case mif_FacetOther:
        // Facets() has no end code to wait for. It returns with the token after the facets in
        // tok_, and the end of the object is handled by the default case below.
        Facets(frameId, unique);
        break;
      default:
        Finish();
        pass_->ImportObject_End(P(frameId), P(unique));
        return tok_;
    }
  }
}

int frameMif::Facets(const std::optional<vInt>& frameId, const std::optional<vInt>& unique) {
  // Facets follow one another up to "=EndInset"; each one's bytes are handed on as they are
  // decoded, so no facet is ever held whole.
  frameMifFacetDecoder decoder;
  std::string bytes;
  // This test and the one in the inner loop compare ranges, so the facet names and the facet data
  // tokens must each keep consecutive codes, with no other token numbered between them.
  while (tok_ >= mif_FacetFrameImage && tok_ <= mif_FacetOther) {
    // The name is taken from the scanner's text before the inner loop's first Next() moves past
    // it.
    pass_->ImportObject_Facet(vString(frameMifFacetName(scanner_->TokenText())), P(frameId),
                              P(unique));
    // The decoder serves all facets of the object; the reset keeps the state left by one facet out
    // of the next.
    decoder.Reset();
    for (Next(); tok_ >= mif_FacetBackslashes && tok_ <= mif_FacetData; Next()) {
      using Token = frameMifFacetDecoder::Token;
      Token kind = tok_ == mif_FacetData  ? Token::kData
                   : tok_ == mif_FacetHex ? Token::kHexSwitch
                                          : Token::kBackslashes;
      // The buffer is reused and emptied for each token. A token may decode to no bytes, and then
      // the pass is not called.
      bytes.clear();
      decoder.Add(kind, scanner_->TokenText(), &bytes);
      if (!bytes.empty()) pass_->ImportObject_FacetData(bytes);
    }
    pass_->ImportObject_FacetEnd();
  }
  // Without the closing line the token stays where it is, and ImportObject() decides whether it
  // belongs there.
  if (tok_ == mif_EndInset) Next();
  return tok_;
}

// Serves frames and pages alike. The identifier and the rectangle reach the pass in separate
// calls, in the order the file has them; the rectangle's call does not repeat the identifier.
int frameMif::TextRect() {
  Next();
  for (;;) {
    if (tok_ == mif_ID) {
      pass_->NoteTextRect(P(ReadInt()));
    } else if (tok_ == mif_BRect) {
      // Four lengths (left, top, width, height) in the document's unit, which they all share.
      double values[4] = {};
      int count = 0;
      Next();
      for (; tok_ == t_MIFFIXED; Next()) {
        std::string_view text = scanner_->TokenText();
        // Values beyond the fourth are counted but not stored, which keeps the index inside the
        // array. The count then shows that the list was not exactly four: three or five lengths
        // give no callback.
        if (count < 4) std::from_chars(text.data(), text.data() + text.size(), values[count]);
        ++count;
      }
      if (count == 4) pass_->TextRect_BRect(values[0], values[1], values[2], values[3]);
    } else {
      return Finish();
    }
  }
}

// None of these settings is passed on. They are listed by the kind of argument so that each is
// read with the matching function and the next statement starts at the right token.
int frameMif::Document() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_FNoteStartNum:
        ReadInt();
        break;
      case mif_DFNoteTag:
      case mif_DFNoteLabels:
      case mif_DFNoteAnchorPrefix:
      case mif_DFNoteAnchorSuffix:
      case mif_DFNoteNumberPrefix:
      case mif_DFNoteNumberSuffix:
      case mif_DTblFNoteTag:
      case mif_DTblFNoteLabels:
      case mif_DTblFNoteAnchorPrefix:
      case mif_DTblFNoteAnchorSuffix:
      case mif_DTblFNoteNumberPrefix:
      case mif_DTblFNoteNumberSuffix:
        ReadString();
        break;
      case mif_DFNoteNumStyle:
      case mif_DFNoteAnchorPos:
      case mif_DFNoteNumberPos:
      case mif_DTblFNoteNumStyle:
      case mif_DTblFNoteAnchorPos:
      case mif_DTblFNoteNumberPos:
        ReadValue();
        break;
      default:
        return Finish();
    }
  }
}

int frameMif::InitialAutoNums() {
  Next();
  for (;;) {
    if (tok_ != mif_AutoNumSeries) return Finish();
    AutoNumSeries();
  }
}

// Read for its structure only: the values are consumed and dropped, and the pass hears nothing of
// them.
int frameMif::AutoNumSeries() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_FlowTag:
      case mif_Series:
        ReadString();
        break;
      case mif_NumCounter:
        ReadInt();
        break;
      default:
        return Finish();
    }
  }
}

int frameMif::VariableFormats() {
  Next();
  for (;;) {
    if (tok_ != mif_VariableFormat) return Finish();
    VariableFormat();
  }
}

int frameMif::VariableFormat() {
  Next();
  // These have to be copies, because both strings come through the shared value_ and reading the
  // second overwrites the first. XRefFormat() works in the same way.
  vString name, definition;
  for (;;) {
    switch (tok_) {
      case mif_VariableName:
        name = ReadString();
        break;
      case mif_VariableDef:
        definition = ReadString();
        break;
      default:
        Finish();
        pass_->VariableFormat_Def(name, definition);
        return tok_;
    }
  }
}

int frameMif::XRefFormats() {
  Next();
  for (;;) {
    if (tok_ != mif_XRefFormat) return Finish();
    XRefFormat();
  }
}

int frameMif::XRefFormat() {
  Next();
  vString name, definition;
  for (;;) {
    switch (tok_) {
      case mif_XRefName:
        name = ReadString();
        break;
      case mif_XRefDef:
        definition = ReadString();
        break;
      default:
        Finish();
        pass_->XRefFormat_Def(name, definition);
        return tok_;
    }
  }
}

int frameMif::Page() {
  Next();
  for (;;) {
    switch (tok_) {
      case mif_PageType:
        // An unknown page type is passed on as 0. Text rectangles are reported as they come, so
        // the type is known for them only when it stands before them in the file.
        pass_->SetPageType(ReadValue());
        break;
      case mif_TextRect:
        TextRect();
        break;
      default:
        return Finish();
    }
  }
}
