// Reading MIF statements into a tree of byte ranges, so edits take whole statements out and leave
// every other byte as it was.
#include "host/hostMif.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

struct Node {
  std::string_view name;
  std::size_t begin = 0, end = 0;  // from "<" to just after ">"
  std::string word;                // the first bare argument
  std::string text;                // the first string argument, without its quotes
  std::vector<std::size_t> children;
};

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The statements of a MIF text; node 0 is the whole file. Strings, comments and the data lines
// of inset facets (lines starting with "=" or "&") are read past, so the brackets inside them
// are never taken for statements.
std::vector<Node> parse(std::string_view s) {
  std::vector<Node> nodes(1);
  nodes[0].end = s.size();
  std::vector<std::size_t> open{0};
  std::size_t i = 0;
  bool lineStart = true;
  while (i < s.size()) {
    const char c = s[i];
    if (lineStart && (c == '=' || c == '&')) {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    lineStart = c == '\n';
    if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '`') {
      std::string text;
      for (++i; i < s.size() && s[i] != '\''; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) text += s[i++];
        text += s[i];
      }
      ++i;
      Node& n = nodes[open.back()];
      if (n.text.empty()) n.text = text;
    } else if (c == '<') {
      std::size_t j = i + 1;
      while (j < s.size() && isNameChar(s[j])) ++j;
      Node n;
      n.name = s.substr(i + 1, j - i - 1);
      n.begin = i;
      nodes[open.back()].children.push_back(nodes.size());
      open.push_back(nodes.size());
      nodes.push_back(std::move(n));
      i = j;
    } else if (c == '>') {
      ++i;
      if (open.size() > 1) {
        nodes[open.back()].end = i;
        open.pop_back();
      }
    } else if (isNameChar(c) || c == '-' || c == '.') {
      std::size_t j = i;
      while (j < s.size() && (isNameChar(s[j]) || s[j] == '-' || s[j] == '.')) ++j;
      Node& n = nodes[open.back()];
      if (n.word.empty() && open.size() > 1) n.word = std::string(s.substr(i, j - i));
      i = j;
    } else {
      ++i;
    }
  }
  while (open.size() > 1) {  // a file cut off: its open statements end with it
    nodes[open.back()].end = s.size();
    open.pop_back();
  }
  return nodes;
}

// Every node in file order, without recursion (nesting depth is the file's to choose).
void visit(const std::vector<Node>& nodes, std::size_t at, auto&& f) {
  std::vector<std::size_t> stack{at};
  while (!stack.empty()) {
    const Node& n = nodes[stack.back()];
    stack.pop_back();
    f(n);
    stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
  }
}

const Node* child(const std::vector<Node>& nodes, const Node& n, std::string_view name) {
  for (std::size_t c : n.children) {
    if (nodes[c].name == name) return &nodes[c];
  }
  return nullptr;
}

// The tags of the hidden conditions; empty when the document shows all conditions.
std::set<std::string> hiddenConditions(const std::vector<Node>& nodes) {
  std::set<std::string> hidden;
  bool showAll = false;
  visit(nodes, 0, [&](const Node& n) {
    if (n.name == "DShowAllConditions" && n.word == "Yes") showAll = true;
    if (n.name != "Condition") return;
    const Node* tag = child(nodes, n, "CTag");
    const Node* state = child(nodes, n, "CState");
    if (state && state->word == "CHidden") hidden.insert(tag ? tag->text : std::string());
  });
  if (showAll) hidden.clear();
  return hidden;
}

// True when a Conditional statement names conditions and every one of them is hidden.
bool hides(const std::vector<Node>& nodes, const Node& conditional,
           const std::set<std::string>& hidden) {
  bool any = false;
  for (std::size_t c : conditional.children) {
    if (nodes[c].name != "InCondition") continue;
    if (!hidden.count(nodes[c].text)) return false;
    any = true;
  }
  return any;
}

bool isText(std::string_view name) {
  static const std::set<std::string_view> kText = {"String", "Char",     "Marker", "AFrame", "ATbl",
                                                   "FNote",  "Variable", "XRef",   "XRefEnd"};
  return kText.count(name) != 0;
}

// The byte ranges of the hidden text, in file order.
std::vector<std::pair<std::size_t, std::size_t>> hiddenRanges(const std::vector<Node>& nodes) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  const std::set<std::string> hidden = hiddenConditions(nodes);
  if (hidden.empty()) return ranges;
  visit(nodes, 0, [&](const Node& n) {
    if (n.name == "Row") {
      const Node* conditional = child(nodes, n, "Conditional");
      if (conditional && hides(nodes, *conditional, hidden)) ranges.emplace_back(n.begin, n.end);
      return;
    }
    if (n.name != "Para") return;
    bool off = false;  // the condition state of the text, through the paragraph's lines
    for (std::size_t line : n.children) {
      if (nodes[line].name != "ParaLine") continue;
      for (std::size_t c : nodes[line].children) {
        const Node& item = nodes[c];
        if (item.name == "Conditional") off = hides(nodes, item, hidden);
        if (item.name == "Unconditional") off = false;
        if (off && isText(item.name)) ranges.emplace_back(item.begin, item.end);
      }
    }
  });
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

// Widens a range over the blanks before it and the line end after it when the statement stands
// on lines of its own, so no blank lines are left.
std::pair<std::size_t, std::size_t> wholeLines(std::string_view s, std::size_t b, std::size_t e) {
  std::size_t lb = b;
  while (lb > 0 && (s[lb - 1] == ' ' || s[lb - 1] == '\t')) --lb;
  if (lb != 0 && s[lb - 1] != '\n') return {b, e};
  std::size_t le = e;
  while (le < s.size() && (s[le] == ' ' || s[le] == '\t')) ++le;
  if (le < s.size() && s[le] == '#') {
    while (le < s.size() && s[le] != '\n') ++le;
  }
  if (le < s.size() && s[le] == '\n') return {lb, le + 1};
  return {b, e};
}

// A string argument as its characters: the MIF escapes undone, other characters as they are.
std::string unescape(const std::string& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\\' || i + 1 >= t.size()) {
      out += t[i];
      continue;
    }
    const char e = t[++i];
    if (e == 't')
      out += '\t';
    else if (e == 'q')
      out += '\'';
    else if (e == 'Q')
      out += '`';
    else if (e == 'x') {
      while (i + 1 < t.size() && t[i + 1] != ' ') ++i;  // \xNN : a special character
      if (i + 1 < t.size()) ++i;
      out += '?';
    } else
      out += e;
  }
  return out;
}

std::string postScriptString(const std::string& line) {
  std::string out = "(";
  for (unsigned char c : line) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      out += '?';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

}  // namespace

bool hostIsMif(std::string_view text) {
  const std::size_t at = text.find_first_not_of(" \t\r\n");
  return at != std::string_view::npos && text.substr(at, 8) == "<MIFFile";
}

std::string hostMifWithoutHidden(std::string_view text) {
  const std::vector<Node> nodes = parse(text);
  std::string out;
  std::size_t copied = 0;
  for (auto [b, e] : hiddenRanges(nodes)) {
    if (b < copied) continue;  // inside a range already taken out
    std::tie(b, e) = wholeLines(text, b, e);
    out.append(text.substr(copied, b - copied));
    copied = e;
  }
  out.append(text.substr(copied));
  return out;
}

std::vector<std::string> hostParagraphTexts(std::string_view text) {
  const std::vector<Node> nodes = parse(text);
  std::vector<std::string> lines;
  visit(nodes, 0, [&](const Node& n) {
    if (n.name != "Para") return;
    std::string line;
    for (std::size_t l : n.children) {
      if (nodes[l].name != "ParaLine") continue;
      for (std::size_t c : nodes[l].children) {
        if (nodes[c].name == "String") line += unescape(nodes[c].text);
      }
    }
    lines.push_back(std::move(line));
  });
  return lines;
}

std::string hostPostScript(const std::string& title, const std::vector<std::string>& lines) {
  constexpr std::size_t kLinesPerPage = 60;
  const std::size_t pages =
      std::max<std::size_t>(1, (lines.size() + kLinesPerPage - 1) / kLinesPerPage);
  std::string out = "%!PS-Adobe-3.0\n%%Creator: frame\n%%Title: " + postScriptString(title) +
                    "\n%%Pages: " + std::to_string(pages) + "\n%%EndComments\n";
  for (std::size_t page = 0; page < pages; ++page) {
    out += "%%Page: " + std::to_string(page + 1) + " " + std::to_string(page + 1) + "\n";
    out += "/Courier findfont 10 scalefont setfont\n";
    int y = 760;
    for (std::size_t i = page * kLinesPerPage; i < lines.size() && i < (page + 1) * kLinesPerPage;
         ++i, y -= 12) {
      out += "72 " + std::to_string(y) + " moveto " + postScriptString(lines[i]) + " show\n";
    }
    out += "showpage\n";
  }
  return out + "%%Trailer\n%%EOF\n";
}
