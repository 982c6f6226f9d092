// Command-line splitting and program start.
#include "support/vRunProgram.h"

#include "support/vFileSystem.h"

std::vector<std::string> vSplitCommandLine(std::string_view s) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool inQuotes = false;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if ((c == ' ' || c == '\t') && !inQuotes) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      std::size_t run = s.find_first_not_of('\\', i);
      if (run == std::string_view::npos) run = s.size();
      std::size_t count = run - i;
      if (run < s.size() && s[run] == '"') {
        word.append(count / 2, '\\');
        if (count % 2 == 1) {
          word += '"';
          ++run;
        }
      } else {
        word.append(count, '\\');
      }
      i = run;
    } else if (c == '"') {
      if (inQuotes && i + 1 < s.size() && s[i + 1] == '"') {
        word += '"';
        i += 2;
      } else {
        inQuotes = !inQuotes;
        ++i;
      }
    } else {
      word += c;
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

bool vRunProgram(const vString& commandLine, bool wait) {
  std::vector<std::string> words = vSplitCommandLine(commandLine.view());
  if (words.empty()) return true;
  // A bare program name is looked for beside the running program first (the host application
  // lives in the same home directory as the converter), then along PATH; never in the current
  // directory, which may be anywhere.
  if (words[0].find('/') == std::string::npos) {
    std::string dir = vFileSystem::executableDirectory();
    std::string beside = dir + "/" + words[0];
    if (!dir.empty() && vFileSystem::isExecutable(beside)) words[0] = beside;
  }
  return !vFileSystem::spawn(words, wait);
}
