// INI profile reading and editing.
#include "support/vProfile.h"

#include "support/vFileSystem.h"
#include "support/vString.h"

namespace {

// Profiles are small; anything larger than this is not a profile and is read as empty.
constexpr std::size_t kMaxProfileBytes = 16u << 20;

// Strips only blanks and tabs, so any other control character stays part of the text. A string of
// nothing but blanks gives an empty view. The result points into the argument's storage and is
// valid only as long as that storage is.
std::string_view trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A value enclosed in a matching pair of double or single quotes is read without them, as the
// platform's profile reader does (so a value may keep blanks at its ends).
std::string_view unquote(std::string_view v) {
  // The size check keeps a lone quote character as a value of its own, since its front and back
  // are the same character. Only one pair is removed: ""x"" reads as "x".
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
    return v.substr(1, v.size() - 2);
  return v;
}

// What one line of a profile says.
struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
  // Offset into the stored line, not into `value`, so that value() and set() can cut the line
  // there. It points at an opening quote if there is one, and is meaningful only for kKey.
  std::size_t valueBegin = 0;
};

Line classify(std::string_view raw, bool first) {
  std::size_t shift = 0;
  if (first && raw.starts_with("\xEF\xBB\xBF")) {
    raw.remove_prefix(3);
    // The mark is dropped from the view but stays in the stored line, so offsets found in the view
    // are moved by 3. With the mark before "k=v" the value is found at 2 in the view and at 5 in
    // the line.
    shift = 3;
  }
  Line line;
  std::string_view t = trim(raw);
  if (t.empty() || t[0] == ';' || t[0] == '#') return line;
  if (t[0] == '[') {
    std::string_view inner = t.substr(1);
    // Text after "]" is ignored. Without a "]" find() gives npos and substr() takes the rest, so
    // "[Fonts" still opens section Fonts.
    inner = inner.substr(0, inner.find(']'));
    line.kind = Line::kSection;
    line.name = trim(inner);
    return line;
  }
  // Searches `raw` and not the trimmed text, so that positions count the leading blanks. The first
  // "=" separates; later ones belong to the value.
  std::size_t eq = raw.find('=');
  if (eq == std::string_view::npos) return line;
  line.name = trim(raw.substr(0, eq));
  if (line.name.empty()) return line;
  line.kind = Line::kKey;
  std::size_t begin = raw.find_first_not_of(" \t", eq + 1);
  // For "  a =  b" the "=" is at 4 and the value at 7. When nothing but blanks follows the "=",
  // the value begins at the end of the line, where set() can append.
  line.valueBegin = shift + (begin == std::string_view::npos ? raw.size() : begin);
  // Trimming comes first so that the quotes stand at the ends; blanks inside them then survive.
  line.value = unquote(trim(raw.substr(eq + 1)));
  return line;
}

bool hasBreakOrZero(std::string_view s) {
  // The explicit length 3 is needed because a view made from the plain literal would end before
  // its zero byte.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

bool vProfile::load(const std::string& path) {
  // Asking for one byte more than the limit tells a file of exactly the limit, which is accepted,
  // from a larger one.
  auto content = vFileSystem::readPrefix(path, kMaxProfileBytes + 1);
  if (!content || content->size() > kMaxProfileBytes) {
    // Drops the lines of an earlier load, so lookups after a failure give their fallbacks and not
    // stale values.
    parse({});
    return false;
  }
  parse(*content);
  return true;
}

// A final line without a line feed counts as a line, and a final line feed adds no empty one:
// "a\nb" gives two lines, "a\n" one.
void vProfile::parse(std::string_view text) {
  lines_.clear();
  crlf_ = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      // The first line alone decides the ending that text() writes after each line; a CR at the
      // end of later lines is removed without changing that choice.
      if (lines_.empty()) crlf_ = true;
    }
    lines_.emplace_back(line);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
  }
}

// `section` and `key` must already be trimmed, because they are compared with names classify() has
// trimmed. `where` may be null, and is left untouched when the key is not found.
bool vProfile::find(std::string_view section, std::string_view key, Located* where) const {
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line line = classify(lines_[i], i == 0);
    if (line.kind == Line::kSection) {
      // Set anew at each header, so a later header of the same name switches the search on again
      // and repeated sections read as one.
      inSection = vString::equalsIgnoreCase(line.name, section);
    } else if (inSection && line.kind == Line::kKey && vString::equalsIgnoreCase(line.name, key)) {
      if (where != nullptr) *where = {i, line.valueBegin};
      return true;
    }
  }
  return false;
}

std::string vProfile::value(std::string_view section, std::string_view key,
                            std::string_view fallback) const {
  Located where;
  if (!find(trim(section), trim(key), &where)) return std::string(fallback);
  // Located carries only positions, so the value is cut from the line again, with the same
  // trimming and unquoting as in classify().
  return std::string(unquote(trim(std::string_view(lines_[where.line]).substr(where.valueBegin))));
}

bool vProfile::contains(std::string_view section, std::string_view key) const {
  return find(trim(section), trim(key), nullptr);
}

std::vector<std::pair<std::string, std::string>> vProfile::entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  section = trim(section);
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line line = classify(lines_[i], i == 0);
    if (line.kind == Line::kSection) {
      inSection = vString::equalsIgnoreCase(line.name, section);
    } else if (inSection && line.kind == Line::kKey) {
      bool seen = false;
      // Keeps the first occurrence, so the list agrees with what value() returns for the same key.
      // Each key is compared with those already collected, which takes quadratic time in long
      // sections.
      for (const auto& e : out) seen = seen || vString::equalsIgnoreCase(e.first, line.name);
      if (!seen) out.emplace_back(std::string(line.name), std::string(line.value));
    }
  }
  return out;
}

std::size_t vProfile::sectionEnd(std::string_view section) const {
  std::size_t end = std::string::npos;
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line line = classify(lines_[i], i == 0);
    if (line.kind == Line::kSection) {
      // Any header ends the search, even one repeating the same name, so new keys never land in a
      // later repetition.
      if (inSection) return end;  // the section's first occurrence ends here
      inSection = vString::equalsIgnoreCase(line.name, section);
      // Starting at the header gives a section without lines a place for its first key, directly
      // below the header.
      if (inSection) end = i;
    } else if (inSection && !trim(lines_[i]).empty()) {
      end = i;
    }
  }
  return end;
}

bool vProfile::set(std::string_view section, std::string_view key, std::string_view value) {
  // Trimmed before the checks so that the names checked, looked up and written are the same. The
  // emptiness tests must come before key[0] is read.
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty() || hasBreakOrZero(section) || hasBreakOrZero(key) ||
      hasBreakOrZero(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key[0] == ';' || key[0] == '#' || key[0] == '[') {
    return false;
  }
  // A value that would lose blanks at its ends or a pair of enclosing quotes is written
  // inside quotes, which reading removes.
  std::string stored(value);
  // The value 'x' in single quotes is stored as "'x'", and reading takes off the outer pair only.
  // A lone quote character needs no wrapping, since unquote() leaves it alone.
  if (trim(value) != value || unquote(value) != value) stored = '"' + stored + '"';
  Located where;
  if (find(section, key, &where)) {
    std::string& line = lines_[where.line];
    // Keeps the key's spelling and the spacing around "=", and drops all that followed, trailing
    // blanks included.
    line.resize(where.valueBegin);
    line.append(stored);
    return true;
  }
  std::string entry(key);
  entry += '=';
  entry.append(stored);
  std::size_t end = sectionEnd(section);
  if (end != std::string::npos) {
    // `end` is a valid index, so end + 1 is at most size() and inserting after the last line works
    // too.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end + 1), std::move(entry));
    return true;
  }
  // Separates the new section with one blank line, unless the profile is empty or already ends in
  // a blank line.
  if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
  std::string header = "[";
  header.append(section);
  header += ']';
  lines_.push_back(std::move(header));
  lines_.push_back(std::move(entry));
  return true;
}

// Each line gets an ending, the last one included, so a file read without a final line break is
// written with one.
std::string vProfile::text() const {
  std::string out;
  const char* eol = crlf_ ? "\r\n" : "\n";
  for (const std::string& line : lines_) {
    out += line;
    out += eol;
  }
  return out;
}

bool vProfile::save(const std::string& path) const {
  return vFileSystem::replaceContent(path, text());
}

std::string vProfile::directory() {
  // A variable that is set but empty counts as unset here, and the search goes on to the next one.
  if (auto dir = vFileSystem::environment("KORVANE_PROFILE_DIR"); dir && !dir->empty()) {
    return *dir;
  }
  if (auto xdg = vFileSystem::environment("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) {
    return *xdg + "/korvane";
  }
  if (auto home = vFileSystem::environment("HOME"); home && !home->empty()) {
    return *home + "/.config/korvane";
  }
  return std::string();
}

std::string vProfile::pathOf(std::string_view fileName) {
  std::string dir = directory();
  // Stops here so that the bare file name is not returned as a path relative to the current
  // directory.
  if (dir.empty()) return dir;
  if (dir.back() != '/') dir += '/';
  return dir + std::string(fileName);
}

std::string vProfile::read(std::string_view fileName, std::string_view section,
                           std::string_view key, std::string_view fallback) {
  std::string path = pathOf(fileName);
  vProfile profile;
  // The profile is loaded afresh on each call, so changes to the file are seen at once, at the
  // price of reading it for each key.
  if (path.empty() || !profile.load(path)) return std::string(fallback);
  return profile.value(section, key, fallback);
}
