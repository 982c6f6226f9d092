// Selection upkeep: adding, sorted insertion, removal and the display lines of the lists.
#include "template/kdtSelection.h"

#include <algorithm>
#include <unordered_set>

#include "support/vFactory.h"
#include "support/vFile.h"
#include "template/kdtCharMapSet.h"
#include "template/kdtFile.h"
#include "template/kdtStyleSet.h"

namespace {

// Each entry pairs a class identifier with the creator that builds it, and the source parser makes
// its selections through vFactory::find. kdtNamedSelection has no entry because its constructor is
// protected and needs a dictionary.
const vRegistration kRegs[] = {
    {kdtSelection_BaseID, vCreate<kdtSelection_Base>},
    {kdtSelection_FSTokenID, vCreate<kdtSelection_FSToken>},
    {kdtSelection_FilesID, vCreate<kdtSelection_Files>},
    {kdtSelection_StyleSetsID, vCreate<kdtSelection_StyleSets>},
    {kdtSelection_CharMapSetsID, vCreate<kdtSelection_CharMapSets>},
};

}  // namespace

// Decides in three stages: the first letter that differs ignoring case, then the length, then the
// exact bytes. "abc" comes before "Abd" at the third letter, and "Ab" before "ab" only in the last
// stage, since 'A' is 65 and 'a' 97. The result is 0 for identical text alone, so callers may use
// 0 as their test for a duplicate.
int kdtCompareNames(std::string_view a, std::string_view b) {
  // The result is unsigned so that bytes from 0x80 up sort after ASCII whether or not char is
  // signed.
  auto lower = [](char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]) ? -1 : 1;
  // When one name is the beginning of the other ignoring case, the shorter goes first: "ab" before
  // "ABC".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

namespace {

// Accepts both kinds of slash: "src/a.c" and "src\a.c" give "a.c". A path without a slash comes
// back whole, and one that ends in a slash gives empty text.
std::string LastComponent(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Where a set with this NameInfo belongs, or -1 when an equal one is there.
template <class Set>
int SortedPosition(const kdtSelection_Base& sel, const kdtNameAndType& key) {
  // Relies on the list being in NameInfo order: the scan stops at the first greater set, so an
  // equal one is noticed only if it stands before that point.
  for (std::size_t i = 0; i < sel.count(); ++i) {
    auto* set = dynamic_cast<Set*>(sel.item(i));
    const kdtNameAndType* info = set ? set->nameInfo() : nullptr;
    // An item of another class, or a set without a NameInfo, has no place in the order and is
    // stepped over.
    if (!info) continue;
    int c = key.compareTo(*info);
    if (c == 0) return -1;
    if (c < 0) return static_cast<int>(i);
  }
  return static_cast<int>(sel.count());
}

}  // namespace

void kdtPadLine(std::string& line, std::size_t width) {
  if (line.size() > width)
    line.resize(width);
  else
    line.append(width - line.size(), ' ');
}

// A derived constructor runs after this one and replaces Data with a list of its own class, so
// each selection starts with both lists present and empty.
kdtSelection_Base::kdtSelection_Base() {
  put(kdtTok::Index, kdtInt(-1));
  put(kdtTok::Display, std::make_shared<kdtList_vString>());
  put(kdtTok::Data, std::make_shared<kdtList_vString>());
}

// Changes the stored integer in place, and creates a new one when Index is absent or of another
// class. The range is not checked here: callers pass a position that fits the list, or -1.
void kdtSelection_Base::setIndex(int i) {
  if (auto* v = get<vInt>(kdtTok::Index))
    v->setValue(i);
  else
    put(kdtTok::Index, kdtInt(i));
}

// Data alone decides the number of items; Display may be shorter in a restored record, so code
// that touches a line checks the size of that list as well.
std::size_t kdtSelection_Base::count() const {
  vSlist* items = data();
  return items ? items->size() : 0;
}

vCollectable* kdtSelection_Base::item(std::size_t i) const {
  vSlist* items = data();
  return items ? items->at(i) : nullptr;
}

vString kdtSelection_Base::line(std::size_t i) const {
  kdtList_vString* lines = display();
  return lines ? kdtText(lines->at(i)) : vString();
}

// Returning the stored line makes a refresh leave the text unchanged, which is how a selection of
// tokens keeps the text given to add.
std::string kdtSelection_Base::lineFor(std::size_t i) const {
  return line(i).str();
}

// The text is worked out before the line is touched, because the base lineFor reads that very
// line.
void kdtSelection_Base::refreshLine(std::size_t i) {
  kdtList_vString* lines = display();
  if (!lines || i >= lines->size() || i >= count()) return;
  std::string text = lineFor(i);
  if (auto* s = dynamic_cast<vString*>(lines->at(i)))
    *s = vString(text);
  else {
    // An entry that is no vString is swapped at the same position, which keeps the lines parallel
    // to the items.
    lines->takeAt(i);
    lines->insertAt(i, kdtStr(text));
  }
}

void kdtSelection_Base::refreshAll() {
  for (std::size_t i = 0; i < count(); ++i) refreshLine(i);
}

// The line and the item both go in before refreshLine, which does nothing unless position pos
// exists in both lists and whose lineFor reads the item.
void kdtSelection_Base::insertItem(std::size_t pos, vCollectablePtr item) {
  kdtList_vString* lines = display();
  vSlist* items = data();
  if (!lines) lines = put(kdtTok::Display, std::make_shared<kdtList_vString>());
  if (!items) items = put(kdtTok::Data, std::make_shared<kdtList_vString>());
  // A position past the end means append.
  pos = std::min(pos, items->size());
  // Clamped a second time because Display can hold fewer entries than Data.
  lines->insertAt(std::min(pos, lines->size()), kdtStr(""));
  items->insertAt(pos, std::move(item));
  setIndex(static_cast<int>(pos));
  refreshLine(pos);
}

// The result is 1 whether or not something was removed, so it does not tell the caller which
// happened.
int kdtSelection_Base::RemoveItem(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= count()) return 1;
  if (kdtList_vString* lines = display()) lines->takeAt(static_cast<std::size_t>(i));
  data()->takeAt(static_cast<std::size_t>(i));
  int n = static_cast<int>(count());
  // Index moves only when it falls off the end. With three items and Index 2, removing item 2
  // leaves n = 2 and Index becomes 1; removing the last remaining item gives -1. Otherwise the
  // number stays and may now denote the item that followed.
  if (index() >= n) setIndex(n - 1);
  return 1;
}

kdtSelection_FSToken::kdtSelection_FSToken() {
  put(kdtTok::Data, std::make_shared<kdtList_FSToken>());
}

kdtSelection_FSToken::kdtSelection_FSToken(std::initializer_list<std::pair<const char*, int>> items)
    : kdtSelection_FSToken() {
  // Each add makes its item current, so the index is set back to the first item after the loop.
  for (const auto& [text, token] : items) add(text, token);
  setIndex(0);
}

void kdtSelection_FSToken::add(std::string_view text, int token) {
  // Taken before the insertion, when the count is still the position the new item will get.
  std::size_t pos = count();
  insertItem(pos, std::make_shared<kdtFSToken>(token));
  // insertItem leaves an empty line here, since the inherited lineFor only returns what is stored;
  // the line is then exchanged for the given text.
  if (kdtList_vString* lines = display(); lines && pos < lines->size()) {
    lines->takeAt(pos);
    lines->insertAt(pos, kdtStr(text));
  }
}

int kdtSelection_FSToken::tokenAt(std::size_t i) const {
  return kdtIntValue(item(i));
}

int kdtSelection_FSToken::find(int token) const {
  for (std::size_t i = 0; i < count(); ++i)
    if (tokenAt(i) == token) return static_cast<int>(i);
  return -1;
}

kdtSelection_Files::kdtSelection_Files() {
  put(kdtTok::Data, std::make_shared<kdtList_Files>());
}

void kdtSelection_Files::add(std::string_view text, std::shared_ptr<kdtFile> file) {
  std::size_t pos = count();
  insertItem(pos, std::move(file));
  // For a real file lineFor yields at least 44 characters, so `text` is used only when the item is
  // null and its line is still empty.
  if (kdtList_vString* lines = display(); lines && pos < lines->size() && lineFor(pos).empty()) {
    lines->takeAt(pos);
    lines->insertAt(pos, kdtStr(text));
  }
}

kdtFile* kdtSelection_Files::file(std::size_t i) const {
  return dynamic_cast<kdtFile*>(item(i));
}

int kdtSelection_Files::RemoveItem(int i) {
  if (i == 0) return 1;
  return kdtSelection_Base::RemoveItem(i);
}

// Columns of the line: a '*' for a missing file, a 'D' when the mappings have UsesDefault set, a
// blank, the file name in 3 to 19, the style set's name in 22 to 41 and its type from 44. Entry 0
// gets neither mark.
std::string kdtSelection_Files::lineFor(std::size_t i) const {
  kdtFile* f = file(i);
  if (!f) return line(i).str();
  const vFile* info = f->fileInfo();
  std::string text;
  // The question is put to a temporary copy, so the stored file information stays as it was. A
  // file without information counts as missing.
  bool missing = info ? !vFile(*info).exists() : true;
  text += (i > 0 && missing) ? '*' : ' ';
  kdtMappings* m = f->mappings();
  text += (i > 0 && m && m->intField(kdtTok::UsesDefault) != 0) ? 'D' : ' ';
  text += ' ';
  text += LastComponent(info ? info->name().view() : std::string_view());
  // The first call cuts or fills to 20 and the second adds two blanks, so even a cut name stays
  // apart from the next column. A single call with 22 would let a long name run into it.
  kdtPadLine(text, 20);
  kdtPadLine(text, 22);
  const kdtNameAndType* set = f->linkedStyleSet() ? f->linkedStyleSet()->nameInfo() : nullptr;
  if (set) text += set->name().str();
  kdtPadLine(text, 42);
  kdtPadLine(text, 44);
  if (set) text += set->type().str();
  return text;
}

kdtSelection_StyleSets::kdtSelection_StyleSets() {
  put(kdtTok::Data, std::make_shared<kdtList_StyleSets>());
}

kdtStyleSet* kdtSelection_StyleSets::set(std::size_t i) const {
  return dynamic_cast<kdtStyleSet*>(item(i));
}

// Looks for the position before the set is moved into the list, since `info` points into that set.
// A set without a NameInfo, or a null one, goes to the end with no test for duplicates.
int kdtSelection_StyleSets::AddSorted(std::shared_ptr<kdtStyleSet> set) {
  const kdtNameAndType* info = set ? set->nameInfo() : nullptr;
  int pos = info ? SortedPosition<kdtStyleSet>(*this, *info) : static_cast<int>(count());
  if (pos < 0) return 0;
  insertItem(static_cast<std::size_t>(pos), std::move(set));
  return 1;
}

namespace {
// Style sets and character map sets share this layout: the name cut to 22 characters, two blanks,
// then the type from column 24. Without a NameInfo the line is 24 blanks.
template <class Set>
std::string SetLine(const Set* set) {
  const kdtNameAndType* info = set ? set->nameInfo() : nullptr;
  std::string text = info ? info->name().str() : std::string();
  kdtPadLine(text, 22);
  kdtPadLine(text, 24);
  if (info) text += info->type().str();
  return text;
}
}  // namespace

std::string kdtSelection_StyleSets::lineFor(std::size_t i) const {
  return SetLine(set(i));
}

kdtSelection_CharMapSets::kdtSelection_CharMapSets() {
  put(kdtTok::Data, std::make_shared<kdtList_CharMapSets>());
}

kdtCharMapSet* kdtSelection_CharMapSets::set(std::size_t i) const {
  return dynamic_cast<kdtCharMapSet*>(item(i));
}

// Works as for style sets: the position is found first, and an equal NameInfo leaves the list and
// the current item alone.
int kdtSelection_CharMapSets::AddSorted(std::shared_ptr<kdtCharMapSet> set) {
  const kdtNameAndType* info = set ? set->nameInfo() : nullptr;
  int pos = info ? SortedPosition<kdtCharMapSet>(*this, *info) : static_cast<int>(count());
  if (pos < 0) return 0;
  insertItem(static_cast<std::size_t>(pos), std::move(set));
  return 1;
}

std::string kdtSelection_CharMapSets::lineFor(std::size_t i) const {
  return SetLine(set(i));
}

kdtNamedSelection::kdtNamedSelection(vCollectablePtr hash) {
  put(kdtTok::Hash, std::move(hash));
}

// The lookup also replaces what the table remembers as foundKey and foundValue.
vCollectable* kdtNamedSelection::value(std::string_view name) const {
  kdtTextHash* t = table();
  return t ? t->lookup(name) : nullptr;
}

// Compares exact text one item at a time, so "Ab" is not found under "ab", and the list need not
// be sorted.
int kdtNamedSelection::position(std::string_view name) const {
  for (std::size_t i = 0; i < count(); ++i)
    if (nameAt(i) == name) return static_cast<int>(i);
  return -1;
}

// Both Data and the table are examined before either is changed, so a result of 0 leaves the
// selection as it was. A selection without a table also gives 0.
int kdtNamedSelection::AddSorted(std::string_view name, vCollectablePtr value) {
  std::size_t pos = count();
  if (vSlist* names = data()) {
    std::size_t i = 0;
    for (const vCollectablePtr& item : *names) {
      auto* existing = dynamic_cast<const vString*>(item.get());
      // An item that is no vString takes part in the order as empty text.
      int c = kdtCompareNames(name, existing ? existing->view() : std::string_view());
      if (c == 0) return 0;
      if (c < 0) {
        pos = i;
        break;
      }
      ++i;
    }
  }
  kdtTextHash* t = table();
  if (!t || t->contains(vString(name))) return 0;
  // The table is filled first because insertItem refreshes the new line, and a lineFor that looks
  // up the value by name must find it there.
  t->insert(kdtStr(name), std::move(value));
  insertItem(pos, kdtStr(name));
  return 1;
}

int kdtNamedSelection::AddSortedAll(const std::vector<std::string_view>& names,
                                    const vCollectable& value) {
  kdtTextHash* t = table();
  vSlist* items = data();
  kdtList_vString* lines = display();
  // The merge below equals one insertion after another only over a sorted list with one line
  // per item; anything else (a hand-edited template) takes the insertions one by one.
  bool mergeable = t && items && lines && lines->size() == items->size();
  std::vector<vCollectablePtr> oldItems, oldLines;
  // Keeps a shared reference to each old item and line, so they survive the clearing of both lists
  // below, and checks on the way that the names are vStrings in strictly ascending order.
  if (mergeable) {
    oldItems.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
      oldItems.push_back(items->sharedAt(i));
      oldLines.push_back(lines->sharedAt(i));
      if (!dynamic_cast<const vString*>(oldItems.back().get()) ||
          (i > 0 && kdtCompareNames(kdtText(oldItems[i - 1].get()).view(),
                                    kdtText(oldItems[i].get()).view()) >= 0)) {
        mergeable = false;
        break;
      }
    }
  }
  if (!mergeable) {
    int added = 0;
    for (std::string_view name : names) added += AddSorted(name, value.copy());
    return added;
  }
  // New names in insertion order (the last one becomes current), without repeats. A name in
  // the list but missing from the table is present, as AddSorted finds it.
  std::unordered_set<std::string> present;
  for (const vCollectablePtr& item : oldItems) present.insert(kdtText(item.get()).str());
  std::vector<std::string_view> fresh;
  for (std::string_view name : names) {
    // A new name enters the table at once, so a second occurrence in `names` is caught by the
    // contains test.
    if (present.contains(std::string(name)) || t->contains(vString(name))) continue;
    t->insert(kdtStr(name), value.copy());
    fresh.push_back(name);
  }
  if (fresh.empty()) return 0;
  // The views refer to the caller's text, which must stay unchanged during the call.
  const std::string_view current = fresh.back();
  std::vector<std::string_view> sorted = fresh;
  std::sort(sorted.begin(), sorted.end(), [](std::string_view a, std::string_view b) {
    return kdtCompareNames(a, b) < 0;
  });
  items->clear();
  lines->clear();
  std::size_t i = 0, j = 0;
  std::vector<std::size_t> added;
  added.reserve(sorted.size());
  // With a and c present and d, b given in that order, the result is a, b, c, d. The added
  // positions are 1 and 3, and Index becomes 1 because b was given last.
  while (i < oldItems.size() || j < sorted.size()) {
    // A new name goes before the first present name greater than it.
    if (j < sorted.size() &&
        (i == oldItems.size() ||
         kdtCompareNames(sorted[j], kdtText(oldItems[i].get()).view()) < 0)) {
      // The size before the append is the position the name is about to take.
      if (sorted[j] == current) setIndex(static_cast<int>(items->size()));
      added.push_back(items->size());
      items->append(kdtStr(sorted[j++]));
      lines->append(kdtStr(""));
    } else {
      items->append(std::move(oldItems[i]));
      lines->append(std::move(oldLines[i]));
      ++i;
    }
  }
  // Lines are rebuilt after the merge, when the positions are final and each line has its item.
  // Lines of items already present keep their text.
  for (std::size_t pos : added) refreshLine(pos);
  return static_cast<int>(fresh.size());
}

// Looks for a duplicate in the table without scanning Data.
int kdtNamedSelection::AddAtEnd(std::string_view name, vCollectablePtr value) {
  kdtTextHash* t = table();
  if (!t || t->contains(vString(name))) return 0;
  t->insert(kdtStr(name), std::move(value));
  insertItem(count(), kdtStr(name));
  return 1;
}

int kdtNamedSelection::RemoveItem(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= count()) return 1;
  // The table entry goes first, because its name is read from the item that the base call then
  // takes out of Data.
  if (kdtTextHash* t = table()) t->remove(nameAt(static_cast<std::size_t>(i)));
  return kdtSelection_Base::RemoveItem(i);
}

int kdtNamedSelection::RemoveName(std::string_view name) {
  // An absent name gives position -1, which RemoveItem ignores.
  return RemoveItem(position(name));
}
