// kdtMacro: the expansion of one macro text. Argument lists nest without recursion (an explicit
// stack of open calls), so no depth of nesting in a template can exhaust the C++ stack.
#include "template/kdtMacro.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vLog.h"
#include "support/vPattern.h"
#include "support/vSlist.h"
#include "template/kdtMacroscan.h"

namespace {

// The scanner is one per process in this system's design; expansions must not overlap.
bool scanInProgress = false;

class ScanGuard {
 public:
  ScanGuard() {
    if (scanInProgress) vAssertFailed("scanInProgress==FALSE", "kdtMacro", 137);
    scanInProgress = true;
  }
  ~ScanGuard() { scanInProgress = false; }
  ScanGuard(const ScanGuard&) = delete;
  ScanGuard& operator=(const ScanGuard&) = delete;
};

std::string_view Trimmed(std::string_view s) {
  constexpr std::string_view kBlank = " \t\n\r";
  std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

using Kind = kdtMacroscanKind;

// An open call: its arguments so far and the one being collected.
struct OpenCall {
  bool silent = false;
  std::string_view name;
  vSlist arguments;
  vString current;
};

// The compiled filters of one expansion, so a filter repeated in a long text is compiled once.
// Bounded, since every distinct filter of a hostile text would otherwise stay compiled.
class FilterCache {
 public:
  const vPattern& get(const std::string& expression) {
    for (const auto& [text, pattern] : entries_) {
      if (text == expression) return pattern;
    }
    if (entries_.size() == kMaxEntries) entries_.pop_back();
    entries_.emplace_back(expression, vPattern(expression));
    return entries_.back().second;
  }

 private:
  static constexpr std::size_t kMaxEntries = 32;
  std::vector<std::pair<std::string, vPattern>> entries_;
};

class Expansion {
 public:
  Expansion(std::string_view input, kdtMacroCallback callback, void* userData, vString& output,
            std::string_view leftOut, std::vector<std::size_t>& holes)
      : input_(input),
        scanner_(input),
        callback_(callback),
        userData_(userData),
        output_(output),
        leftOut_(leftOut),
        holes_(holes) {}

  // Runs to the end of the text; returns the first error's message, or empty.
  vString run();

 private:
  // Calls the callback; its result is in result_.
  void callBack(int kind, std::string_view name, const vSlist& arguments);
  void callBack(int kind, std::string_view name) { callBack(kind, name, noArguments_); }
  bool inCall() const { return depth_ > 0; }
  OpenCall& top() { return calls_[depth_ - 1]; }
  void openCall(const kdtMacroscanToken& token);
  // Ends the current argument of the open call on top.
  void endArgument();
  // Calls the open call on top of the stack and pops it; its result is in result_.
  void finishCall();
  // Reads the filter string after "[" and appends to `into` the first match in `subject`;
  // a filter cut off by the end of the text or by an error token appends nothing. Returns the
  // token after the filter, which the caller handles next.
  kdtMacroscanToken readFilter(const vString& subject, vString& into);
  void report(const kdtMacroscanToken& token);

  std::string_view input_;
  kdtMacroscan scanner_;
  kdtMacroCallback callback_;
  void* userData_;
  vString& output_;
  std::string_view leftOut_;
  std::vector<std::size_t>& holes_;
  // calls_[0, depth_) are the open calls, innermost last; entries above are kept for reuse.
  std::vector<OpenCall> calls_;
  std::size_t depth_ = 0;
  FilterCache filters_;
  const vSlist noArguments_;
  vString name_;
  vString result_;
  vString discard_;
  vString error_;
};

void Expansion::callBack(int kind, std::string_view name, const vSlist& arguments) {
  result_.clear();
  if (callback_ == nullptr) return;
  name_.resize(0);
  name_.append(name);
  callback_(kind, name_, arguments, result_, userData_);
}

void Expansion::openCall(const kdtMacroscanToken& token) {
  if (depth_ == calls_.size()) calls_.emplace_back();
  OpenCall& call = calls_[depth_++];
  call.silent = token.kind == Kind::kSilentCall;
  call.name = token.name;
  call.arguments.clear();
  call.current.resize(0);
}

void Expansion::endArgument() {
  OpenCall& call = top();
  call.arguments.append(std::make_shared<vString>(Trimmed(call.current.view())));
  call.current.resize(0);
}

void Expansion::finishCall() {
  endArgument();
  OpenCall& call = top();
  --depth_;
  // The entry stays in place until the next openCall, so the list may be passed as it is.
  callBack(call.silent ? kdtMacroSilentCall : kdtMacroCall, call.name, call.arguments);
}

kdtMacroscanToken Expansion::readFilter(const vString& subject, vString& into) {
  std::string expression;
  kdtMacroscanToken token = scanner_.next();
  while (token.kind == Kind::kFilterText) {
    expression.append(token.text);
    token = scanner_.next();
  }
  if (token.kind == Kind::kEndOfFilter) {
    token = scanner_.next();
  } else {
    report(token);
    // Cut off by the end of the text or by a character without a rule: like an unterminated
    // call it produces nothing, so the output is what came before it.
    if (token.kind == Kind::kEnd || token.kind == Kind::kError) return token;
  }
  vMatch match = filters_.get(expression).search(subject.view(), 0);
  if (match.found()) into.append(subject.view().substr(match.start, match.length));
  return token;
}

void Expansion::report(const kdtMacroscanToken& token) {
  if (!error_.empty()) return;
  error_ = vString("Invalid macro at line: " + std::to_string(token.line) +
                   ", column: " + std::to_string(token.column));
  vLogCategory("kdtMacro") << error_.view() << std::endl;
}

vString Expansion::run() {
  kdtMacroscanToken t = scanner_.next();
  while (t.kind != Kind::kEnd) {
    // Text and references go into the argument being collected, or outside any call to the output.
    vString& into = inCall() ? top().current : output_;
    switch (t.kind) {
      case Kind::kText:
      case Kind::kEscaped:
        into.append(t.text);
        break;
      case Kind::kReference:
        if (!inCall() && !leftOut_.empty() && t.name == leftOut_) {
          holes_.push_back(output_.size());
          break;
        }
        callBack(kdtMacroReference, t.name);
        into.append(result_.view());
        break;
      case Kind::kSilentReference:
        callBack(kdtMacroSilentReference, t.name);
        break;
      case Kind::kCall:
      case Kind::kSilentCall:
        openCall(t);
        break;
      case Kind::kFilteredReference: {
        callBack(kdtMacroReference, t.name);
        vString subject = result_;
        t = readFilter(subject, into);
        continue;
      }
      case Kind::kSeparator:
        if (inCall())
          endArgument();
        else
          output_.append(t.text);
        break;
      case Kind::kEndOfCall:
      case Kind::kFilteredEndOfCall: {
        if (!inCall()) {
          if (t.kind == Kind::kEndOfCall) {
            output_.append(t.text);
            break;
          }
          // No call is open, so this is literal text; a quoted string after it is copied as
          // written, not read as a filter.
          std::size_t from = t.offset;
          scanner_.bracketMayBeText();
          do t = scanner_.next();
          while (t.kind == Kind::kFilterText);
          output_.append(input_.substr(from, t.offset - from));
          continue;
        }
        bool silent = top().silent;
        finishCall();
        vString& result = silent ? discard_ : inCall() ? top().current : output_;
        if (t.kind == Kind::kEndOfCall) {
          result.append(result_.view());
        } else {
          vString subject = result_;
          t = readFilter(subject, result);
          discard_.clear();
          continue;
        }
        discard_.clear();
        break;
      }
      case Kind::kEndOfFilter:
      case Kind::kFilterText:
        if (inCall())
          report(t);
        else
          output_.append(t.text);
        break;
      case Kind::kError:
        report(t);
        break;
      case Kind::kEnd:
        break;
    }
    t = scanner_.next();
  }
  return error_;
}

}  // namespace

std::string_view kdtMacroArgument(const vSlist& arguments, std::size_t index) {
  const vCollectable* member = arguments.at(index);
  if (member == nullptr || member->classID() != vStringID) return {};
  return static_cast<const vString*>(member)->view();
}

std::optional<kdtMacroPlan> kdtMacroPlan::Compile(std::string_view text) {
  kdtMacroPlan plan;
  kdtMacroscan scanner(text);
  std::string literal;
  auto endLiteral = [&] {
    if (literal.empty()) return;
    plan.literalSize_ += literal.size();
    plan.pieces_.push_back({0, vString(std::move(literal)), {}});
    literal.clear();
  };
  for (kdtMacroscanToken t = scanner.next(); t.kind != Kind::kEnd; t = scanner.next()) {
    switch (t.kind) {
      // Outside any call the expander copies these as they come.
      case Kind::kText:
      case Kind::kEscaped:
      case Kind::kSeparator:
      case Kind::kEndOfCall:
      case Kind::kEndOfFilter:
        literal.append(t.text);
        break;
      case Kind::kReference:
      case Kind::kSilentReference:
        endLiteral();
        plan.pieces_.push_back(
            {t.kind == Kind::kReference ? kdtMacroReference : kdtMacroSilentReference,
             vString(t.name), {}});
        break;
      case Kind::kCall:
      case Kind::kSilentCall: {
        // A call whose arguments are plain text has the same arguments at every expansion.
        endLiteral();
        Piece call{t.kind == Kind::kCall ? kdtMacroCall : kdtMacroSilentCall, vString(t.name), {}};
        std::string current;
        for (t = scanner.next();; t = scanner.next()) {
          if (t.kind == Kind::kText || t.kind == Kind::kEscaped) {
            current.append(t.text);
          } else if (t.kind == Kind::kSeparator || t.kind == Kind::kEndOfCall) {
            call.arguments.append(std::make_shared<vString>(Trimmed(current)));
            current.clear();
            if (t.kind == Kind::kEndOfCall) break;
          } else {
            return std::nullopt;  // references, calls, filters or errors inside
          }
        }
        plan.pieces_.push_back(std::move(call));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  endLiteral();
  return plan;
}

void kdtMacroPlan::Expand(kdtMacroCallback callback, void* userData, vString& text) const {
  ScanGuard guard;
  std::string out;
  out.reserve(literalSize_ + 64);
  vString result;
  for (const Piece& piece : pieces_) {
    if (piece.kind == 0) {
      out.append(piece.text.view());
      continue;
    }
    result.clear();
    if (callback == nullptr) continue;
    callback(piece.kind, piece.text, piece.arguments, result, userData);
    if (piece.kind == kdtMacroReference || piece.kind == kdtMacroCall) out.append(result.view());
  }
  text = vString(std::move(out));
}

void kdtMacro::Expand(kdtMacroCallback callback, void* userData) {
  ScanGuard guard;
  const vString input = text_;  // shares the text; the scanner reads it while text_ is rebuilt
  text_.clear();
  holes_.clear();
  Expansion expansion(input.view(), callback, userData, text_, leftOut_, holes_);
  error_ = expansion.run();
  failed_ = !error_.empty();
}
