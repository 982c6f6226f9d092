// Reading a book's components and finding their MIF files.
#include "app/frameBook.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "mif/frameMif.h"
#include "mif/frameMifDIPath.h"
#include "mif/framePass.h"
#include "passes/frameBookRun.h"
#include "support/vPath.h"

namespace {

class BookPass : public framePass {
 public:
  BookPass(const vFile& file, std::vector<frameBookComponent>* out) : file_(file), out_(out) {}
  const vFile& MifFile() override { return file_; }
  void BookComponent_FileName(const vString& name) override {
    out_->push_back({name.str(), false});
  }
  void BookComponent_DeriveType() override {
    if (!out_->empty()) out_->back().generated = true;
  }

 private:
  vFile file_;
  std::vector<frameBookComponent>* out_;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The last part of a translated path, whichever separator the author's system used.
std::string LastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A MIF document, or a MIF book (a book may list another book).
bool IsMif(const vFile& candidate) {
  vFile file(candidate);
  return file.check() && (file.type() == vFile::kMifFile || file.type() == vFile::kMifBook);
}

}  // namespace

bool frameReadBook(const vFile& book, std::vector<frameBookComponent>* components,
                   std::string* error) {
  components->clear();
  BookPass pass(book, components);
  frameMif parser;
  if (parser.ScanMIF(pass) == 0 || !parser.Failure().empty()) {
    *error = parser.Failure().empty() ? "the book cannot be read" : parser.Failure();
    return false;
  }
  return true;
}

std::optional<vFile> frameFindComponent(const vFile& book, std::string_view fileName) {
  const vString translated = TranslateDIPathText(fileName);
  const vFile folder(vPath::resolve(book.fullPath(), ".."), book, vString());
  // As written: a path relative to the book, or one that exists on this machine as it stands.
  if (vFile asWritten(translated, book, vString()); IsMif(asWritten)) return asWritten;

  const std::string name = LastPart(translated.view());
  if (name.empty()) return std::nullopt;
  std::vector<std::string> wanted = {name};
  const std::string lower = Lower(name);
  for (std::string_view ending : {".fm", ".doc", ".book"}) {
    if (lower.size() > ending.size() && lower.ends_with(ending))
      wanted.push_back(name.substr(0, name.size() - ending.size()) + ".mif");
  }
  for (const std::string& candidate : wanted) {
    if (vFile beside(vString(candidate), folder, vString()); IsMif(beside)) return beside;
  }
  // Windows does not tell "Clauses.MIF" from "clauses.mif": neither do we, for these names.
  std::error_code failure;
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder.fullPath().str(), failure))
    entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  for (const std::string& candidate : wanted) {
    for (const std::string& entry : entries) {
      if (Lower(entry) != Lower(candidate)) continue;
      if (vFile beside(vString(entry), folder, vString()); IsMif(beside)) return beside;
    }
  }
  return std::nullopt;
}
