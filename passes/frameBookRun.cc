// The name by which a book's components are matched.
#include "passes/frameBookRun.h"

#include <algorithm>
#include <cctype>

#include "mif/frameMifDIPath.h"
#include "support/vAssociation.h"
#include "support/vHash.h"
#include "support/vPath.h"
#include "support/vString.h"

// Keeps, in the template's runtime records, a table from each converted document to the names of
// its first page, and looks pages up for links from later files. Writer and reader build the same
// key from folder and reduced base name, so spellings that differ in case or ending meet in one
// entry.
std::string frameComponentKey(std::string_view path) {
  const vString translated = TranslateDIPathText(path);
  std::string_view text = translated.view();
  if (const std::size_t slash = text.find_last_of("\\/:"); slash != std::string_view::npos)
    text = text.substr(slash + 1);
  std::string name(text);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view ending : {".fm", ".doc", ".book", ".mif"}) {
    // A name that is nothing but an ending stays whole, and one ending at most comes off:
    // "a.mif.fm" gives "a.mif".
    if (name.size() > ending.size() && name.ends_with(ending)) {
      name.resize(name.size() - ending.size());
      break;
    }
  }
  return name;
}

namespace {

// "FOLDER\nKEY": the record's key for a document.
std::string EarlierKey(std::string_view document) {
  return vPath::directoryOf(document).str() + "\n" + frameComponentKey(document);
}

}  // namespace

void frameNoteEarlierPage(vHash& runtime, std::string_view document, std::string_view regular,
                          std::string_view dos) {
  auto* pages = dynamic_cast<vHash*>(runtime.find(vString(frameEarlierPagesKey)));
  if (!pages) {
    // Forgetting a document when no table exists yet creates none.
    if (regular.empty()) return;
    auto made = std::make_shared<vHash>();
    pages = made.get();
    runtime.insertOrAssign(std::make_shared<vString>(frameEarlierPagesKey), made);
  }
  const std::string key = EarlierKey(document);
  if (regular.empty()) {
    pages->remove(vString(key));
  } else {
    pages->insertOrAssign(
        std::make_shared<vString>(key),
        std::make_shared<vString>(std::string(regular) + "\n" + std::string(dos)));
  }
}

std::string frameEarlierPage(const vHash& runtime, std::string_view document, bool dos,
                             bool anyFolder) {
  const auto* pages = dynamic_cast<const vHash*>(runtime.find(vString(frameEarlierPagesKey)));
  if (!pages) return {};
  const std::string key = EarlierKey(document);
  const vString* names = dynamic_cast<const vString*>(pages->find(vString(key)));
  if (!names && anyFolder) {
    // The newline stays in the suffix so that only whole base names match: "\nnotes" does not
    // match a key ending in "\nendnotes".
    const std::string base = key.substr(key.find('\n'));
    int found = 0;
    pages->forEach([&](const vAssociation& association) {
      const auto* name = dynamic_cast<const vString*>(association.key());
      if (name && name->view().ends_with(base)) {
        ++found;
        names = dynamic_cast<const vString*>(association.value());
      }
    });
    // With two or more matches, names holds just the last one visited, so an ambiguous link gets
    // no page.
    if (found != 1) return {};
  }
  if (!names) return {};
  const std::string_view both = names->view();
  // For "chapter10.mif.htm\nchaptera.htm" the cut is 17: the ordinary name lies before it, the
  // short one starts at 18.
  const std::size_t cut = both.find('\n');
  return std::string(dos ? both.substr(cut + 1) : both.substr(0, cut));
}
