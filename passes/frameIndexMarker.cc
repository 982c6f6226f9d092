// Index marker texts: a small hand-written scanner, since the syntax has only escapes,
// three separators and two kinds of angle-bracket tag.
#include "passes/frameIndexMarker.h"

namespace {

// Strips spaces only, not tabs; text that is all spaces returns early because there is no first
// position to count from.
std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

class Reader {
 public:
  std::vector<frameIndexEntry> Read(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // A backslash makes the next character plain text, so "a\:b" is one level "a:b". One at the
      // very end has nothing to escape and is kept as text.
      if (c == '\\' && i + 1 < text.size()) {
        Append(text[++i]);
      } else if (c == ':') {
        EndLevel();
      } else if (c == ';' || c == '\n' || c == '\r') {
        EndEntry();
      } else if (c == '[') {
        const auto close = FindUnescaped(text, ']', i + 1);
        // A bracket that never closes is ordinary text: "unclosed [key" keeps all its words.
        if (close == std::string_view::npos) {
          Append(c);
          continue;
        }
        ReadSortKey(text.substr(i + 1, close - i - 1));
        i = close;
      } else if (c == '<') {
        const auto close = FindUnescaped(text, '>', i + 1);
        if (close == std::string_view::npos) {
          Append(c);
          continue;
        }
        // Both forms are passed on: the name to compare, and the tag with its brackets for writing
        // back an unknown block.
        Tag(text.substr(i + 1, close - i - 1), text.substr(i, close - i + 1));
        i = close;
      } else {
        Append(c);
      }
    }
    // The last entry has no separator after it, so it is closed here.
    EndEntry();
    return std::move(entries_);
  }

 private:
  // Steps over the character after a backslash, so "\]" inside a sort key does not end it.
  static std::size_t FindUnescaped(std::string_view text, char want, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == want) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  void ReadSortKey(std::string_view key) {
    // A later key in the same entry replaces the earlier one, so the last one written must hold
    // the parts for all levels, as "[Act:2]" does.
    entry_.sortKeys.clear();
    std::string part;
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (key[i] == '\\' && i + 1 < key.size()) {
        part += key[++i];
      } else if (key[i] == ':') {
        // Empty parts are kept, so that the parts after them hold their position: "[:2]" gives ""
        // and "2".
        entry_.sortKeys.push_back(Trimmed(part));
        part.clear();
      } else {
        part += key[i];
      }
    }
    entry_.sortKeys.push_back(Trimmed(part));
  }

  void Tag(std::string_view name, std::string_view written) {
    if (name == "$nopage") {
      entry_.noPage = true;
    } else if (name == "$startrange") {
      entry_.range = frameIndexEntry::Range::kStart;
    } else if (name == "$endrange") {
      entry_.range = frameIndexEntry::Range::kEnd;
    } else if (name == "$singlepage") {
      entry_.noPage = false;
    } else if (!name.empty() && name[0] == '$') {
      for (char c : written) Append(c);
    } else {
      // Any other tag sets the format for the text that follows. The default font is held as "",
      // which is also the format at the start of an entry.
      format_ = (name == "Default Para Font") ? std::string() : std::string(name);
    }
  }

  void Append(char c) {
    // A run starts only when text arrives in another format, so a tag with no text after it leaves
    // no empty run.
    if (level_.empty() || level_.back().format != format_) level_.push_back({format_, {}});
    level_.back().text += c;
  }

  void EndLevel() {
    std::string plain;
    for (const auto& run : level_) plain += run.text;
    if (!Trimmed(plain).empty()) {
      // Spaces around a separator are layout, not text, even when a format tag splits them.
      for (auto& run : level_) {
        // A run of spaces alone finds no other character and is erased whole; the loop then goes
        // on to the next run.
        run.text.erase(0, run.text.find_first_not_of(' '));
        if (!run.text.empty()) break;
      }
      for (auto it = level_.rbegin(); it != level_.rend(); ++it) {
        const auto last = it->text.find_last_not_of(' ');
        it->text.erase(last == std::string::npos ? 0 : last + 1);
        if (!it->text.empty()) break;
      }
      std::erase_if(level_, [](const frameIndexRun& r) { return r.text.empty(); });
      entry_.levels.push_back(std::move(level_));
    }
    // Needed on both paths: a blank level must not leak into the next one, and a moved vector
    // needs a known state. The format stays, so it carries across a colon.
    level_.clear();
  }

  void EndEntry() {
    EndLevel();
    if (!entry_.levels.empty()) entries_.push_back(std::move(entry_));
    // Clears range, page flag and sort keys too; without it a dropped entry such as "<$nopage>;"
    // would pass its flag on to the next.
    entry_ = {};
    format_.clear();  // a format never carries into the next entry
  }

  std::vector<frameIndexEntry> entries_;
  frameIndexEntry entry_;
  std::vector<frameIndexRun> level_;
  std::string format_;
};

}  // namespace

std::string frameIndexEntry::LevelText(std::size_t i) const {
  std::string text;
  if (i < levels.size()) {
    for (const auto& run : levels[i]) text += run.text;
  }
  return text;
}

std::vector<frameIndexEntry> frameParseIndexMarker(std::string_view text) {
  // Each marker gets a new reader, since Read moves its entries out and is meant for one call.
  return Reader().Read(text);
}
