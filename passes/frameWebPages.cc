// Links of a page to itself, and navigation that leads nowhere.
#include "passes/frameWebPages.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "support/vSlist.h"
#include "template/kdtMacroFiles.h"

namespace {

bool StartsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view what) {
  if (text.size() - at < what.size()) return false;
  for (std::size_t i = 0; i < what.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != what[i]) return false;
  }
  return true;
}

// `what` is in lower case.
std::size_t FindIgnoreCase(std::string_view text, std::string_view what, std::size_t from) {
  if (!what.empty() && !(what[0] >= 'a' && what[0] <= 'z')) {
    // A first character that is no letter matches only itself: only the places that hold it
    // are tried.
    for (std::size_t at = from; (at = text.find(what[0], at)) != std::string_view::npos; ++at)
      if (StartsWithIgnoreCase(text, at, what)) return at;
    return std::string_view::npos;
  }
  for (std::size_t at = from; at < text.size(); ++at)
    if (StartsWithIgnoreCase(text, at, what)) return at;
  return std::string_view::npos;
}

// The href value of the start tag from `at` to `tagEnd`; false when it has none.
bool HrefOf(std::string_view text, std::size_t at, std::size_t tagEnd, std::string_view* href) {
  std::size_t attr = FindIgnoreCase(text.substr(0, tagEnd), " href=\"", at);
  if (attr == std::string_view::npos) return false;
  std::size_t start = attr + 7;
  std::size_t end = text.find('"', start);
  if (end == std::string_view::npos || end > tagEnd) return false;
  *href = text.substr(start, end - start);
  return true;
}

}  // namespace

int frameDropSelfLinks(vString& page, const std::vector<std::string>& selfNames) {
  // Each pass copies what it keeps into a new text once, however many pieces it drops, and only
  // when it drops one; a search goes on after a dropped piece as if it had never been there.
  std::string kept;
  int dropped = 0;
  std::size_t at = 0, copied = 0;
  std::string_view text = page.view();
  auto drop = [&](std::size_t from, std::size_t end) {
    if (kept.empty()) kept.reserve(text.size());
    kept.append(text.substr(copied, from - copied));
    copied = at = end;
  };
  auto finish = [&] {
    kept.append(text.substr(copied));
    page = vString(std::move(kept));
    kept = std::string();
    text = page.view();
    at = copied = 0;
  };
  while ((at = FindIgnoreCase(text, "<a ", at)) != std::string::npos) {
    std::size_t tagEnd = text.find('>', at);
    std::size_t close = tagEnd == std::string::npos ? tagEnd : FindIgnoreCase(text, "</a>", tagEnd);
    std::string_view href;
    if (close == std::string::npos || !HrefOf(text, at, tagEnd, &href) ||
        std::find(selfNames.begin(), selfNames.end(), href) == selfNames.end()) {
      ++at;
      continue;
    }
    std::size_t end = close + 4;
    if (end < text.size() && text[end] == ' ') ++end;
    drop(at, end);
    ++dropped;
  }
  if (dropped == 0) return 0;
  finish();
  // Navigation left without any link goes too.
  bool navDropped = false;
  while ((at = FindIgnoreCase(text, "<nav", at)) != std::string::npos) {
    std::size_t close = FindIgnoreCase(text, "</nav>", at);
    if (close == std::string::npos) break;
    std::size_t end = close + 6;
    if (FindIgnoreCase(text.substr(0, close), "<a ", at) != std::string::npos) {
      at = end;
      continue;
    }
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    drop(at, end);
    navDropped = true;
  }
  if (navDropped) finish();
  return dropped;
}

int frameDropLinksToPage(vString& page, const vFile& file, const vFile& from) {
  std::vector<std::string> names;
  for (const char* part : {"basename", "name", "relative"}) {
    vSlist arguments;
    arguments.append(std::make_shared<vString>("html"));
    arguments.append(std::make_shared<vString>(part));
    names.push_back(kdtMacroFormatFile(file, from, arguments).str());
  }
  return frameDropSelfLinks(page, names);
}
