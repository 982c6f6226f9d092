// The MIF scanner engine. Its state is a current context, a 32-entry context stack and a few
// registers (skip depth, the contexts resumed after a skipped statement or a raw-data block), so
// that GetToken can stop anywhere - notably when the pass-through buffer is full - and resume.
#include "mif/frameMifScanner.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/vLog.h"

namespace {

constexpr int kContinue = -1;

// One table, one bit per role a byte plays. NUL is the sentinel after the buffered bytes, so the
// run loops need no bounds check; a NUL inside the input is told apart by its position.
enum : std::uint16_t {
  cNl = 1,
  cLt = 2,
  cGt = 4,
  cHash = 8,
  cBackquote = 16,
  cQuote = 32,
  cCr = 64,
  cNul = 128,
  cEq = 256,
  cDigit = 512,
  cWord = 1024,  // letters and "_": value words
  cSpace = 2048,
  cBackslash = 4096,
};

constexpr std::array<std::uint16_t, 256> MakeClasses() {
  std::array<std::uint16_t, 256> t{};
  t['\n'] = cNl | cSpace;
  t['\r'] = cCr | cSpace;
  t[' '] = t['\t'] = t['\v'] = t['\f'] = cSpace;
  t['<'] = cLt;
  t['>'] = cGt;
  t['#'] = cHash;
  t['`'] = cBackquote;
  t['\''] = cQuote;
  t[0] = cNul;
  t['='] = cEq;
  t['\\'] = cBackslash;
  for (int c = '0'; c <= '9'; ++c) t[c] = cDigit;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = cWord;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = cWord;
  t['_'] = cWord;
  return t;
}
constexpr std::array<std::uint16_t, 256> kClass = MakeClasses();

// Statement-name characters, numbered 1..63 for the keyword automaton.
constexpr std::array<std::uint8_t, 256> MakeNameClasses() {
  std::array<std::uint8_t, 256> t{};
  int n = 1;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = n++;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = n++;
  for (int c = '0'; c <= '9'; ++c) t[c] = n++;
  t['_'] = n;
  return t;
}
constexpr std::array<std::uint8_t, 256> kName = MakeNameClasses();

// A buffer position as a number, for position arithmetic that may leave the buffer.
inline std::uint64_t Address(const char* p) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

inline std::uint16_t Cls(const char* p) {
  return kClass[static_cast<unsigned char>(*p)];
}

// The first of the bytes `Stop` at or after `p`. NUL must be one of them: the NUL after the
// buffered bytes ends every search. Sixteen bytes are compared at a time, so up to fifteen bytes
// past that NUL are read; the buffer keeps kSlack bytes there.
constexpr std::size_t kSlack = 16;
template <char... Stop>
inline char* FindFirst(char* p) {
  static_assert(((Stop == '\0') || ...), "the NUL sentinel must stop the search");
#if defined(__SSE2__)
  for (;; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stop)))), ...);
    if (const int mask = _mm_movemask_epi8(hits))
      return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#else
  while (!((*p == Stop) || ...)) ++p;
  return p;
#endif
}

// The mask of the bytes `Stop` among the sixteen at `p` (bit i: p[i]); as FindFirst, it may read
// up to fifteen bytes past the NUL after the buffered bytes.
template <char... Stop>
inline unsigned StopMask(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_setzero_si128();
  if constexpr (((Stop == '<') || ...) && ((Stop == '=') || ...) && ((Stop == '>') || ...)) {
    // "<", "=" and ">" are neighbours: one range test for the three (moved so that "<" becomes
    // -128, they are the bytes below -125).
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - '<')));
    hits = _mm_cmplt_epi8(moved, _mm_set1_epi8(-125));
    ((hits = Stop == '<' || Stop == '=' || Stop == '>'
                 ? hits
                 : _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stop)))),
     ...);
  } else {
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stop)))), ...);
  }
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  unsigned mask = 0;
  for (int i = 0; i < 16; ++i) {
    if (((p[i] == Stop) || ...)) mask |= 1u << i;
  }
  return mask;
#endif
}

constexpr std::size_t kInitialBuffer = 64 * 1024;
constexpr std::size_t kFacetRun = 4096;  // facet data tokens are read and dropped: no need to grow

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

}  // namespace

struct frameMifScanner::Input {
  frameMifInput src;
  std::unique_ptr<char, FreeDeleter> buf;
  std::size_t cap = 0;
  std::size_t savedP = 0, savedLim = 0;
  // line_ and lineAt_, kept here while an included file is read (the buffer stays put).
  std::uint64_t lineAt = 0;
  std::uint32_t line = 1;
  bool eof = false;
};

frameMifScanner::frameMifScanner(const frameMifRuleSet& rules) : rules_(rules) {
  const int n = static_cast<int>(rules.contexts.size());
  bool ok = n > 0 && n <= 255 && rules.top >= 0 && rules.top < n;
  std::unordered_map<std::string_view, int> nameIndex;
  std::vector<std::string_view> names;
  for (int i = 0; ok && i < n; ++i) {
    const frameMifContext& c = rules.contexts[i];
    auto single = [&](int& slot) {
      ok = ok && slot < 0;
      slot = i;
    };
    switch (c.kind) {
      case frameMifKind::kSkip:
        single(skipContext_);
        break;
      case frameMifKind::kSkipString:
        single(skipStringContext_);
        break;
      case frameMifKind::kRaw:
        single(rawContext_);
        break;
      case frameMifKind::kRecovery:
        single(recoveryContext_);
        break;
      case frameMifKind::kStringBody:
        single(stringBodyContext_);
        break;
      case frameMifKind::kString:
        single(stringContext_);
        break;
      case frameMifKind::kFacetData:
        single(facetDataContext_);
        break;
      default:
        break;
    }
    for (const frameMifKeyword& k : c.keywords) {
      ok = ok && !k.name.empty() && k.body >= 0 && k.body < n && k.ret >= -1 && k.ret < n;
      for (char ch : k.name) ok = ok && kName[static_cast<unsigned char>(ch)] != 0;
      if (ok && nameIndex.emplace(k.name, static_cast<int>(names.size())).second) {
        names.push_back(k.name);
      }
    }
  }
  ok = ok && skipContext_ >= 0 && skipStringContext_ >= 0 && rawContext_ >= 0 &&
       recoveryContext_ >= 0 && stringBodyContext_ >= 0 && stringContext_ >= 0 &&
       (rules.facetOther < 0 ||
        (facetDataContext_ >= 0 && rules.facetReturn >= 0 && rules.facetReturn < n)) &&
       names.size() < 0x7fff;
  for (int a : rules.acceptAtEnd) ok = ok && a >= 0 && a < n;
  if (!ok) Fatal("internal error");

  names_ = names.size();
  trie_.assign(64, 0);  // the root
  terminal_.push_back(-1);
  for (std::size_t id = 0; id < names.size(); ++id) {
    std::size_t at = 0;
    for (char ch : names[id]) {
      const std::size_t edge = at + kName[static_cast<unsigned char>(ch)];
      if (trie_[edge] == 0) {
        if (trie_.size() > 0xffff) Fatal("internal error");
        trie_[edge] = static_cast<std::uint16_t>(trie_.size());
        trie_.resize(trie_.size() + 64, 0);
        terminal_.push_back(-1);
      }
      at = trie_[edge];
    }
    terminal_[at / 64] = static_cast<std::int16_t>(id);
    longestName_ = std::max(longestName_, names[id].size());
  }
  keywordOf_.assign(static_cast<std::size_t>(n) * names_, -1);
  for (int i = 0; i < n; ++i) {
    const auto& kws = rules.contexts[i].keywords;
    for (std::size_t k = 0; k < kws.size(); ++k) {
      std::int16_t& slot = keywordOf_[i * names_ + nameIndex[kws[k].name]];
      if (slot < 0) slot = static_cast<std::int16_t>(k);  // the rule listed first wins
    }
  }
  stop_.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    std::uint16_t stop = cNl | cLt | cGt | cHash | cNul | cEq;
    switch (rules.contexts[i].kind) {
      case frameMifKind::kInteger:
      case frameMifKind::kFixed:
        stop |= cDigit;
        break;
      case frameMifKind::kString:
      case frameMifKind::kArgumentList:
        stop |= cBackquote;
        break;
      case frameMifKind::kValue:
        stop |= cWord;
        // A number where a value word belongs is reported like an unknown word, not skipped (the
        // filter scanners copy it through unchanged).
        if (!rules.filter) stop |= cDigit;
        break;
      case frameMifKind::kList:
      case frameMifKind::kNone:
      case frameMifKind::kRecovery:
        break;
      default:
        stop = 0;  // read by a loop of its own
        break;
    }
    stop_[i] = stop;
  }
  for (const frameMifValue& v : rules.values) values_.emplace(v.word, v.code);
  ctx_ = rules.top;
}

frameMifScanner::~frameMifScanner() = default;

int frameMifScanner::BeginFile(const std::string& path) {
  frameMifInput src;
  bool opened = src.open(path);
  PushInput(std::move(src));
  in_->eof = !opened;
  return opened ? 1 : 0;
}

void frameMifScanner::BeginText(std::string text) {
  frameMifInput src;
  src.openText(std::move(text));
  PushInput(std::move(src));
}

void frameMifScanner::PushInput(frameMifInput src) {
  if (static_cast<int>(files_.size()) + (in_ ? 1 : 0) >= kMaxFiles) {
    Fatal("too many nested include files");
  }
  if (in_) {
    in_->savedP = static_cast<std::size_t>(p_ - in_->buf.get());
    in_->savedLim = static_cast<std::size_t>(lim_ - in_->buf.get());
    in_->line = line_;
    in_->lineAt = lineAt_;
    files_.push_back(std::move(in_));
  }
  auto in = std::make_unique<Input>();
  in->src = std::move(src);
  in->cap = kInitialBuffer;
  in->buf.reset(static_cast<char*>(std::malloc(in->cap + 1 + kSlack)));
  if (!in->buf) Fatal("out of memory");
  std::memset(in->buf.get() + in->cap + 1, 0, kSlack);
  p_ = lim_ = in->buf.get();
  *lim_ = 0;
  line_ = 1;
  lineAt_ = Address(p_);
  if (!in_) endedOpen_ = false;  // a new outermost input
  in_ = std::move(in);
  ended_ = false;
  inComment_ = false;
}

void frameMifScanner::CloseFile() {
  if (!in_) {
    std::string what = "file stack underflow (too many calls of ";
    what += rules_.prefix;
    what += "_CloseFile)";
    Fatal(what.c_str());
  }
  in_.reset();
  p_ = lim_ = nullptr;
  if (!files_.empty()) {
    in_ = std::move(files_.back());
    files_.pop_back();
    p_ = in_->buf.get() + in_->savedP;
    lim_ = in_->buf.get() + in_->savedLim;
    line_ = in_->line;
    lineAt_ = in_->lineAt;
  }
}

void frameMifScanner::BeginScanner() {
  depth_ = 0;
  ctx_ = rules_.top;
  skipDepth_ = 0;
  endedOpen_ = false;
  inComment_ = false;
  valuePending_ = false;
  passThru_.clear();
  strayLines_.clear();
  nulLine_ = 0;
  openTopCode_ = closedTopCode_ = reopened_ = 0;
  openTopBody_ = closedTopBody_ = -1;
}

std::size_t frameMifScanner::GetWord(std::string& out) const {
  out.assign(token_);
  return token_.size();
}

int frameMifScanner::FilterToken() {
  int code = Scan<true>();
  // A full buffer stands where copying stopped; a value word whose code is also 1 keeps its own.
  if (code == kMifBufferFull && !valueWord_ && in_) StartToken(p_);
  return code;
}

// ---- buffer ----

bool frameMifScanner::Refill() {
  Input& in = *in_;
  char* buf = in.buf.get();
  const char* from = mark_ && mark_ < p_ ? mark_ : p_;
  std::size_t drop = static_cast<std::size_t>(from - buf);
  std::size_t kept = static_cast<std::size_t>(lim_ - from);
  if (drop > 0) {
    std::memmove(buf, from, kept);
    p_ -= drop;
    lim_ -= drop;
    lineAt_ -= drop;
    if (mark_) mark_ -= drop;
    *lim_ = 0;
  }
  if (in.eof) return false;
  if (in.cap - kept < in.cap / 8) {
    std::size_t cap = in.cap * 2;
    std::ptrdiff_t p = p_ - buf, lim = lim_ - buf, mark = mark_ ? mark_ - buf : -1;
    const std::uint64_t lineAt = lineAt_ - Address(buf);
    char* grown = static_cast<char*>(std::realloc(buf, cap + 1 + kSlack));
    if (!grown) Fatal("out of memory");
    std::memset(grown + cap + 1, 0, kSlack);
    (void)in.buf.release();
    in.buf.reset(grown);
    in.cap = cap;
    p_ = grown + p;
    lim_ = grown + lim;
    lineAt_ = Address(grown) + lineAt;
    if (mark >= 0) mark_ = grown + mark;
  }
  std::size_t n = in.src.read(lim_, in.cap - kept);
  if (n == 0) in.eof = true;
  lim_ += n;
  *lim_ = 0;
  return n > 0;
}

std::size_t frameMifScanner::Ensure(std::size_t n) {
  while (static_cast<std::size_t>(lim_ - p_) < n && Refill()) {
  }
  return static_cast<std::size_t>(lim_ - p_);
}

bool frameMifScanner::AtLineStart() const {
  return Address(p_) == lineAt_;
}

void frameMifScanner::NewLine(const char* afterNewline) {
  ++line_;
  lineAt_ = Address(afterNewline);
}

void frameMifScanner::StartToken(const char* at) {
  tokenLine_ = line_;
  std::uint64_t column = Address(at) - lineAt_ + 1;
  tokenColumn_ = column > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(column);
}

int frameMifScanner::Token(int code, const char* begin, const char* end) {
  token_ = std::string_view(begin, static_cast<std::size_t>(end - begin));
  return code;
}

// ---- contexts ----

bool frameMifScanner::Push(int context) {
  if (depth_ >= kStackSize) return false;
  stack_[depth_++] = static_cast<std::uint8_t>(context);
  return true;
}

bool frameMifScanner::Pop(int* context) {
  if (depth_ == 0) return false;
  *context = stack_[--depth_];
  return true;
}

bool frameMifScanner::Underflow() {
  Message("******** STACK UNDERFLOW ********",
          "Unbalanced <>s found at line " + std::to_string(tokenLine_));
  strayLines_.push_back(tokenLine_);
  ++changes_;
  // The stack is empty only in the file's body: a ">" too many there is dropped and the body
  // goes on, so every later statement is still read.
  if (ctx_ == rules_.top || IsBodyContext(ctx_)) return false;
  ctx_ = recoveryContext_;
  return true;
}

bool frameMifScanner::IsBodyContext(int context) const {
  for (int a : rules_.acceptAtEnd) {
    if (a == context && a != skipContext_) return true;
  }
  return false;
}

void frameMifScanner::NoteNul() {
  if (nulLine_ == 0) {
    nulLine_ = in_ ? line_ : 1;
    ++changes_;
  }
}

void frameMifScanner::Message(std::string_view first, std::string_view second) {
  std::string text;
  text.reserve(first.size() + second.size() + 2);
  text.append(first).push_back('\n');
  if (!second.empty()) text.append(second).push_back('\n');
  ++changes_;
  if (captured_) {
    captured_->push_back(std::move(text));
  } else {
    WriteMessage(text);
  }
}

void frameMifScanner::WriteMessage(std::string_view text) const {
  std::ostream* also[] = {&vLog, &vErrorLog, messages_};
  for (std::ostream* out : also) {
    if (!out) continue;
    *out << text;
    out->flush();
  }
}

void frameMifScanner::EnterSkip(int returnTo) {
  skipReturn_ = returnTo;
  skipDepth_ = 1;
  ctx_ = skipContext_;
}

void frameMifScanner::EnterRaw() {
  rawReturn_ = ctx_;
  ctx_ = rawContext_;
}

bool frameMifScanner::Accepting() const {
  for (int a : rules_.acceptAtEnd) {
    if (a == ctx_) return true;
  }
  return false;
}

void frameMifScanner::Fatal(const char* what) const {
  std::fprintf(stderr, "%4d,%3d", static_cast<int>(tokenLine_), static_cast<int>(tokenColumn_));
  std::fprintf(stderr, ": %s: %s\n", rules_.prefix, what);
  std::fflush(stderr);
  std::exit(1);
}

// ---- scanning ----

template <bool Filter>
void frameMifScanner::Append(const char* from, const char* to) {
  if constexpr (Filter) passThru_.append(from, static_cast<std::size_t>(to - from));
}

template <bool Filter>
int frameMifScanner::Scan() {
  for (;;) {
    if (p_ == lim_) {
      mark_ = nullptr;
      if (!Refill()) {
        int r = EndOfInput<Filter>();
        if (r != kContinue) return r;
        continue;
      }
    }
    int r;
    if (inComment_) {
      r = Comment<Filter>();
    } else if (stop_[ctx_] != 0) {  // a statement body or an argument, the usual case
      r = ListOrArgument<Filter>();
    } else {
      switch (rules_.contexts[ctx_].kind) {
        case frameMifKind::kStringBody:
          r = StringBody<Filter>();
          break;
        case frameMifKind::kSkip:
          r = Skip<Filter>();
          break;
        case frameMifKind::kSkipString:
          r = SkipString<Filter>();
          break;
        case frameMifKind::kRaw:
          r = Raw<Filter>();
          break;
        case frameMifKind::kFacetData:
          r = FacetData();
          break;
        default:  // every other kind has its stop classes
          Fatal("internal error");
      }
    }
    if (r != kContinue) return r;
  }
}

template <bool Filter>
int frameMifScanner::ListOrArgument() {
  // After an argument's ">", a skipped statement or a comment the body of the statement around
  // them goes on: read on here rather than through another round of the scan loop.
  for (;;) {
    int r = ListOrArgumentStep<Filter>(rules_.contexts[ctx_], stop_[ctx_]);
    if (r != kContinue || p_ == lim_ || inComment_ || stop_[ctx_] == 0) return r;
  }
}

template <bool Filter>
inline int frameMifScanner::ListOrArgumentStep(const frameMifContext& c, std::uint16_t stop) {
  char* run = p_;
  for (;;) {
    while (!(Cls(p_) & stop)) ++p_;
    if (p_ == lim_) {
      Append<Filter>(run, p_);
      if constexpr (Filter) {
        if (p_ != run && passThru_.size() >= kPassThruChunk) return kMifBufferFull;
      }
      return kContinue;
    }
    std::uint16_t k = Cls(p_);
    if (k & cNl) {
      ++p_;
      NewLine(p_);
      while (*p_ == ' ') ++p_;  // the next line's indentation, the usual run here
      continue;
    }
    if ((k & cEq) && AtLineStart()) {
      Append<Filter>(run, p_);
      if (c.facets && rules_.facetOther >= 0) return FacetLine();
      EnterRaw();
      return kContinue;
    }
    if (k & (cNul | cEq)) {  // a NUL inside the input, or "=" within a line
      if (k & cNul) NoteNul();
      ++p_;
      continue;
    }
    Append<Filter>(run, p_);
    if constexpr (Filter) {
      if (p_ != run && passThru_.size() >= kPassThruChunk) return kMifBufferFull;
    }
    if (k & cLt) return Statement<Filter>(c);
    if (k & cGt) {
      return Close<Filter>(c.kind == frameMifKind::kList || c.kind == frameMifKind::kRecovery ||
                           c.kind == frameMifKind::kArgumentList);
    }
    if (k & cHash) {
      inComment_ = true;
      return Comment<Filter>();  // what the scan loop would run next
    }
    if (k & cBackquote) {
      Append<Filter>(p_, p_ + 1);
      ++p_;
      // After the string: the argument context, or the statement body it stands in.
      stringReturn_ = c.kind == frameMifKind::kArgumentList ? ctx_ : stringContext_;
      ctx_ = stringBodyContext_;
      return kContinue;
    }
    if ((k & cWord) || c.kind == frameMifKind::kValue) return Value<Filter>();
    // Digits: the integer or the fixed-point lexeme.
    mark_ = p_;
    StartToken(p_);
    char* s = p_;
    auto extend = [&](std::uint16_t bits) {
      for (;;) {
        while (Cls(s) & bits) ++s;
        if (s < lim_) return;
        std::size_t off = static_cast<std::size_t>(s - p_);
        if (!Refill()) {
          s = lim_;
          return;
        }
        s = p_ + off;
      }
    };
    extend(cDigit);
    int code = rules_.integerCode;
    if (c.kind == frameMifKind::kFixed) {
      code = rules_.fixedCode;
      std::size_t off = static_cast<std::size_t>(s - p_);
      if (Ensure(off + 2) >= off + 2 && p_[off] == '.' && (Cls(p_ + off + 1) & cDigit)) {
        s = p_ + off + 1;
        extend(cDigit);
      } else {
        s = p_ + off;
      }
    }
    mark_ = nullptr;
    char* begin = p_;
    p_ = s;
    return Token(code, begin, s);
  }
}

template <bool Filter>
int frameMifScanner::Statement(const frameMifContext& c) {
  if (static_cast<std::size_t>(lim_ - p_) < longestName_ + 2) {
    mark_ = p_;
    Ensure(longestName_ + 2);
    mark_ = nullptr;
  }
  // The walk needs no bounds check: the NUL at lim_ is no name character, and no node has a
  // successor for a byte that is none (class 0).
  const char* s = p_ + 1;
  std::size_t at = 0;
  while (const std::uint16_t next = trie_[at + kName[static_cast<unsigned char>(*s)]]) {
    at = next;
    ++s;
  }
  const int node = static_cast<int>(at / 64);
  int kw = -1;
  const char* end = s;
  if (terminal_[node] >= 0 && kName[static_cast<unsigned char>(*s)] == 0) {
    kw = keywordOf_[static_cast<std::size_t>(ctx_) * names_ + terminal_[node]];
    if (kw >= 0 && !(c.keywords[kw].flags & kMifNoSpace)) {
      if (Cls(s) & cSpace) {
        end = s + 1;
      } else {
        kw = -1;
      }
    }
  }
  StartToken(p_);
  if constexpr (!Filter) {
    if (depth_ == 0 && kw < 0 && closedTopBody_ >= 0 && terminal_[node] >= 0 &&
        (ctx_ == rules_.top || IsBodyContext(ctx_))) {
      // A statement of the body of the statement just closed, at file level: a ">" too many
      // closed that statement early. Open it again and read the statement in it.
      const int name = terminal_[node];
      const int inner = keywordOf_[static_cast<std::size_t>(closedTopBody_) * names_ + name];
      if (inner >= 0 && Push(ctx_)) {
        ctx_ = closedTopBody_;
        openTopCode_ = reopened_ = closedTopCode_;
        ++changes_;
        openTopBody_ = closedTopBody_;
        closedTopBody_ = -1;
        return Statement<Filter>(rules_.contexts[ctx_]);
      }
    }
    if (depth_ == 0 && kw >= 0) closedTopBody_ = -1;
  }
  if (kw >= 0) {
    const frameMifKeyword& k = c.keywords[kw];
    int ret = k.ret >= 0 ? k.ret : ctx_;
    bool pushed = (k.flags & kMifSkipStatement) || Push(ret);
    if (pushed) {
      if (end[-1] == '\n') NewLine(end);
      if (!(k.flags & kMifNoCopy)) Append<Filter>(p_, end);
      char* begin = p_;
      p_ = const_cast<char*>(end);
      if (k.flags & kMifSkipStatement) {
        EnterSkip(ret);
      } else {
        ctx_ = k.body;
        if (depth_ == 1) {
          openTopCode_ = k.code;
          openTopBody_ = k.body;
        }
        if (rules_.contexts[k.body].kind == frameMifKind::kValue) valueGiven_ = false;
      }
      valuePending_ = false;
      tokenCopied_ = rules_.filter && !(k.flags & kMifNoCopy);
      return Token(k.code, begin, end);
    }
    Message("******** CONTEXT STACK FULL ********",
            "Statement nested deeper than 32 skipped at line " + std::to_string(tokenLine_));
  }
  // Not a statement this context knows: skip it whole.
  Append<Filter>(p_, p_ + 1);
  ++p_;
  EnterSkip(ctx_);
  if constexpr (Filter) {
    if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
  }
  return Skip<Filter>();  // what the scan loop would run next
}

template <bool Filter>
int frameMifScanner::Close(bool list) {
  StartToken(p_);
  char* begin = p_;
  Append<Filter>(p_, p_ + 1);
  ++p_;
  int to;
  const int closing = ctx_;
  if (Pop(&to)) {
    ctx_ = to;
    if (depth_ == 0 && list) {
      closedTopCode_ = openTopCode_;
      closedTopBody_ = openTopBody_;
    }
  } else if (!Underflow()) {
    list = false;  // dropped: no token
  }
  valuePending_ = false;
  if (!Filter && rules_.contexts[closing].kind == frameMifKind::kValue && !valueGiven_ &&
      ctx_ != recoveryContext_) {
    // A value statement without its word: code 0, as for a word the table does not hold.
    Message("************ Found an unknown MIF keyword", {});
    valueWord_ = true;
    return Token(0, p_, p_);
  }
  if (list) {
    tokenCopied_ = rules_.filter;
    return Token(rules_.endCode, begin, p_);
  }
  if constexpr (Filter) {
    if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
  }
  return kContinue;
}

template <bool Filter>
int frameMifScanner::Value() {
  if (Filter && rules_.valueFollowsCode >= 0 && !valuePending_) {
    valuePending_ = true;
    StartToken(p_);
    return Token(rules_.valueFollowsCode, p_, p_);
  }
  valuePending_ = false;
  mark_ = p_;
  StartToken(p_);
  char* s = p_ + 1;
  const std::uint16_t wordBits = rules_.filter ? cWord : (cWord | cDigit);
  for (;;) {
    while (Cls(s) & wordBits) ++s;
    if (s < lim_) break;
    std::size_t off = static_cast<std::size_t>(s - p_);
    if (!Refill()) {
      s = lim_;
      break;
    }
    s = p_ + off;
  }
  mark_ = nullptr;
  char* begin = p_;
  p_ = s;
  auto it = values_.find(std::string_view(begin, static_cast<std::size_t>(s - begin)));
  valueWord_ = true;
  valueGiven_ = true;
  if (it != values_.end()) return Token(it->second, begin, s);
  Message("************ Found an unknown MIF keyword", {});
  // The word is consumed (its text stays the token's, for the reader's report) and the value
  // context stays in force up to its ">".
  return Token(0, begin, s);
}

template <bool Filter>
int frameMifScanner::StringBody() {
  mark_ = p_;
  char* s = p_;
  for (;;) {
    s = FindFirst<'\'', '\n', '\r', '\0'>(s);
    if (s == lim_) {
      std::size_t off = static_cast<std::size_t>(s - mark_);
      if (!Refill()) {  // the input ends inside the string
        Append<Filter>(mark_, lim_);
        p_ = lim_;
        mark_ = nullptr;
        return kContinue;
      }
      s = mark_ + off;
      continue;
    }
    if (*s == '\0') {
      NoteNul();
      ++s;
      continue;
    }
    if (*s == '\'') {
      char* begin = mark_;
      mark_ = nullptr;
      StartToken(begin);
      p_ = s + 1;
      ctx_ = stringReturn_ >= 0 ? stringReturn_ : stringContext_;
      stringReturn_ = -1;
      return Token(rules_.stringCode, begin, p_);
    }
    // A string cannot span lines: the text of this line is skipped.
    ++s;
    if (s[-1] == '\n') NewLine(s);
    Append<Filter>(mark_, s);
    p_ = s;
    mark_ = s;
    if constexpr (Filter) {
      if (passThru_.size() >= kPassThruChunk) {
        mark_ = nullptr;
        return kMifBufferFull;
      }
    }
  }
}

template <bool Filter>
int frameMifScanner::Skip() {
  char* run = p_;
  for (;;) {
    // The bytes that matter here are searched sixteen at a time and then taken in order from
    // the block's mask; a stop that moves the read position elsewhere searches anew from there.
    char* const block = p_;
    unsigned stops = StopMask<'\n', '<', '>', '#', '`', '\0', '='>(block);
    bool moved = false;
    while (stops != 0 && !moved) {
      p_ = block + std::countr_zero(stops);
      stops &= stops - 1;
      if (p_ == lim_) {
        Append<Filter>(run, p_);
        if constexpr (Filter) {
          if (p_ != run && passThru_.size() >= kPassThruChunk) return kMifBufferFull;
        }
        return kContinue;
      }
      // The usual stops first, without the jump of a switch.
      const char stop = *p_;
      if (stop == '\n') {
        ++p_;
        NewLine(p_);
      } else if (stop == '>') {
        ++p_;
        if (--skipDepth_ == 0) {
          ctx_ = skipReturn_;
          Append<Filter>(run, p_);
          if constexpr (Filter) {
            if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
          }
          return kContinue;
        }
      } else if (stop == '<') {
        ++p_;
        ++skipDepth_;
      } else {
        switch (stop) {
          case '`':
            ++p_;
            if constexpr (Filter) {
              ctx_ = skipStringContext_;
              Append<Filter>(run, p_);
              return kContinue;
            } else {
              // The string up to its quote, here unless the buffered bytes end first.
              for (;;) {
                p_ = FindFirst<'\'', '\n', '\0'>(p_);
                if (p_ == lim_) {
                  ctx_ = skipStringContext_;
                  return kContinue;
                }
                const char c = *p_++;
                if (c == '\n') NewLine(p_);
                if (c == '\'') break;
              }
              moved = true;
            }
            break;
          case '#':
            Append<Filter>(run, p_);
            inComment_ = true;
            if constexpr (Filter) {
              return Comment<Filter>();
            } else {
              Comment<Filter>();
              if (inComment_ || p_ == lim_) return kContinue;
              moved = true;
            }
            break;
          case '=':
            if (AtLineStart()) {
              Append<Filter>(run, p_);
              EnterRaw();
              return kContinue;
            }
            ++p_;
            break;
          default:  // NUL inside the input
            NoteNul();
            ++p_;
            break;
        }
      }
      if constexpr (Filter) {
        if (p_ - run >= 64) {  // hand the text over in pieces close to 1024
          Append<Filter>(run, p_);
          run = p_;
          if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
        }
      }
    }
    if (!moved) p_ = block + 16;
  }
}

template <bool Filter>
int frameMifScanner::SkipString() {
  char* run = p_;
  for (;;) {
    p_ = FindFirst<'\'', '\n', '\0'>(p_);
    if (p_ == lim_) {
      Append<Filter>(run, p_);
      if constexpr (Filter) {
        if (p_ != run && passThru_.size() >= kPassThruChunk) return kMifBufferFull;
      }
      return kContinue;
    }
    char c = *p_++;
    if (c == '\n') NewLine(p_);
    if (c == '\'') {
      ctx_ = skipContext_;
      Append<Filter>(run, p_);
      if constexpr (Filter) {
        if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
      }
      return kContinue;
    }
  }
}

template <bool Filter>
int frameMifScanner::Raw() {
  for (;;) {
    if (AtLineStart()) {
      mark_ = p_;
      Ensure(9);
      mark_ = nullptr;
      if (lim_ - p_ >= 9 && std::memcmp(p_, "=EndInset", 9) == 0) {
        Append<Filter>(p_, p_ + 9);
        p_ += 9;
        ctx_ = rawReturn_;
        return kContinue;
      }
    }
    char* nl = static_cast<char*>(std::memchr(p_, '\n', static_cast<std::size_t>(lim_ - p_)));
    char* end = nl ? nl + 1 : lim_;
    Append<Filter>(p_, end);
    p_ = end;
    if (nl) NewLine(p_);
    if constexpr (Filter) {
      if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
    }
    if (p_ == lim_) return kContinue;
  }
}

template <bool Filter>
int frameMifScanner::Comment() {
  char* run = p_;
  p_ = FindFirst<'\n', '\r', '\0'>(p_);
  bool nul = p_ < lim_ && *p_ == '\0';
  if (nul) ++p_;
  if (p_ == lim_ || nul) {  // the comment goes on
    Append<Filter>(run, p_);
    if constexpr (Filter) {
      if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
    }
    return kContinue;
  }
  if (*p_ == '\r') {
    ++p_;
    Append<Filter>(run, p_);
    Ensure(1);  // may move the buffer
    run = p_;
    if (p_ < lim_ && *p_ == '\n') ++p_;
  } else {
    ++p_;
  }
  Append<Filter>(run, p_);
  NewLine(p_);  // "#" to the end of the line counts one line
  inComment_ = false;
  if constexpr (Filter) {
    if (passThru_.size() >= kPassThruChunk) return kMifBufferFull;
  }
  return kContinue;
}

int frameMifScanner::FacetLine() {
  // At "=" at the start of a line in an imported object: a facet name or its end.
  mark_ = p_;
  Ensure(longestName_ + 16);
  char* s = p_ + 1;
  auto extendName = [&]() {
    for (;;) {
      while (kName[static_cast<unsigned char>(*s)] != 0) ++s;
      if (s < lim_) return;
      std::size_t off = static_cast<std::size_t>(s - p_);
      if (!Refill()) {
        s = lim_;
        return;
      }
      s = p_ + off;
    }
  };
  extendName();
  mark_ = nullptr;
  std::string_view name(p_, static_cast<std::size_t>(s - p_));
  bool space = s < lim_ && (Cls(s) & cSpace);
  bool inData = rules_.contexts[ctx_].kind == frameMifKind::kFacetData;
  int code = rules_.facetOther;
  char* end = s;
  if (space && name == "=EndInset" && inData) {
    code = rules_.facetEnd;
  } else if (space && name == "=FrameImage") {
    code = rules_.facetFrameImage;
  } else if (space && name == "=GIF") {
    code = rules_.facetGif;
  }
  if (code != rules_.facetOther) {
    end = s + 1;
  }
  StartToken(p_);
  char* begin = p_;
  p_ = end;
  if (end[-1] == '\n') NewLine(end);
  if (code == rules_.facetEnd) {
    ctx_ = rules_.facetReturn;
  } else {
    ctx_ = facetDataContext_;
  }
  return Token(code, begin, end);
}

int frameMifScanner::FacetData() {
  for (;;) {
    if (p_ == lim_) return kContinue;
    const bool lineStart = AtLineStart();
    if (lineStart && *p_ == '=') return FacetLine();
    if (lineStart && *p_ == '&') {
      ++p_;
      continue;
    }
    if (*p_ == '\n') {
      ++p_;
      NewLine(p_);
      continue;
    }
    if (*p_ == '\r') {
      ++p_;
      continue;
    }
    if (*p_ == '\\') {
      mark_ = p_;
      Ensure(2);
      mark_ = nullptr;
      StartToken(p_);
      char* begin = p_;
      if (lim_ - p_ >= 2 && (p_[1] == 'x' || p_[1] == '\\')) {
        p_ += 2;
        return Token(p_[-1] == 'x' ? rules_.facetHex : rules_.facetBackslashes, begin, p_);
      }
      ++p_;
      return Token(rules_.facetData, begin, p_);
    }
    // A run of data characters, read on across a refill so that it does not depend on where a
    // block ends; capped so that a huge line never has to be held whole.
    StartToken(p_);
    std::size_t len = 0;
    for (;;) {
      const char* s = p_ + len;
      while (s < lim_ && len < kFacetRun && *s != '\n' && *s != '\r' && *s != '\\') {
        ++s;
        ++len;
      }
      if (s < lim_ || len >= kFacetRun) break;
      mark_ = p_;
      bool more = Refill();
      mark_ = nullptr;
      if (!more) break;
    }
    char* begin = p_;
    p_ += len;
    return Token(rules_.facetData, begin, p_);
  }
}

template <bool Filter>
int frameMifScanner::EndOfInput() {
  inComment_ = false;  // the end of input ends a comment
  if (!files_.empty()) {
    CloseFile();
    return kContinue;
  }
  StartToken(p_);
  CloseFile();
  // The skip context is an accepted end state, yet a skipped statement (its strings and raw-data
  // blocks included) is open as long as its depth is above zero.
  endedOpen_ = !Accepting() || skipDepth_ > 0;
  if (!Accepting()) {
    Message("Error: File ended while in a non-standard end state.",
            "       End state was " + std::to_string(ctx_));
  }
  ended_ = true;
  ++changes_;
  token_ = {};
  return 0;
}

template int frameMifScanner::Scan<true>();
template int frameMifScanner::Scan<false>();
