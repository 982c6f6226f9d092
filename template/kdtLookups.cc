// Template lookups with their fallback chains, and the upkeep after a scan.
#include "template/kdtLookups.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "template/kdtEFiles.h"

namespace {

constexpr int kNewFileBit = 8;

kdtStyle_Data* ResolveIn(const kdtFile& file, int kind, vString candidate, vString& out) {
  out = vString();
  const kdtStyleSet* set = file.linkedStyleSet();
  kdtStyleSet_Entry* entry = set ? set->entry(kind) : nullptr;
  if (!entry || entry->count() == 0) return nullptr;
  if (candidate.empty()) candidate = entry->nameAt(0);
  kdtTextHash* styles = entry->table();
  if (!styles) return nullptr;
  if (!styles->lookup(candidate)) {
    candidate = entry->nameAt(0);
    if (!styles->lookup(candidate)) return nullptr;
  }
  out = styles->foundKey() ? *styles->foundKey() : candidate;
  return dynamic_cast<kdtStyle_Data*>(styles->foundValue());
}

// The text before the first tab and the text after the last tab.
kdtNameAndType SplitTarget(const vString& target) {
  std::string_view t = target.view();
  size_t first = t.find('\t');
  size_t last = t.rfind('\t');
  return kdtNameAndType(t.substr(0, first),
                        last == std::string_view::npos ? t : t.substr(last + 1));
}

const kdtCharMapSet* FindSet(const kdtSelection_CharMapSets& sets, const kdtNameAndType& key) {
  for (std::size_t i = 0; i < sets.count(); ++i) {
    const kdtCharMapSet* set = sets.set(i);
    if (set && set->nameInfo() && set->nameInfo()->compareTo(key) == 0) return set;
  }
  return nullptr;
}

// Which first characters and which lengths the keys of the character tables have, so that
// runs no key can match are never looked up. Keys longer than the longest run tried are left
// out; keys of another class than text (a hostile file) make every run a candidate.
class KeyFilter {
 public:
  void all() { all_ = true; }
  void add(const kdtTextHash& table, std::size_t longest) {
    table.forEach([&](const vAssociation& a) {
      auto* key = dynamic_cast<const vString*>(a.key());
      if (!key) return all();
      const std::size_t k = key->size();
      if (k == 0 || k > longest) return;
      first_.set(static_cast<unsigned char>(key->view()[0]));
      longest_ = std::max(longest_, k);
      if (k < 64)
        lengths_ |= std::uint64_t{1} << (k - 1);
      else if (auto at = std::lower_bound(long_.begin(), long_.end(), k);
               at == long_.end() || *at != k)
        long_.insert(at, k);
    });
  }
  bool starts(char c) const { return all_ || first_.test(static_cast<unsigned char>(c)); }
  // Calls `f` with every key length up to `n`, longest first, until it returns true; whether it
  // did.
  template <class F>
  bool longestFirst(std::size_t n, F&& f) const {
    if (all_) {
      for (std::size_t k = n; k >= 1; --k)
        if (f(k)) return true;
      return false;
    }
    n = std::min(n, longest_);
    for (auto at = std::upper_bound(long_.begin(), long_.end(), n); at != long_.begin();)
      if (f(*--at)) return true;
    std::uint64_t bits = n >= 63 ? lengths_ : lengths_ & ((std::uint64_t{1} << n) - 1);
    while (bits != 0) {
      const int top = 63 - std::countl_zero(bits);
      if (f(static_cast<std::size_t>(top) + 1)) return true;
      bits &= ~(std::uint64_t{1} << top);
    }
    return false;
  }

 private:
  bool all_ = false;
  std::bitset<256> first_;
  std::uint64_t lengths_ = 0;      // bit k-1: a key of length k (1-63)
  std::vector<std::size_t> long_;  // the lengths of 64 and more, ascending
  std::size_t longest_ = 0;
};

// The names of a selection, copied so that the selection may change while they are walked.
std::vector<vString> Names(const kdtNamedSelection& sel) {
  std::vector<vString> names;
  for (std::size_t i = 0; i < sel.count(); ++i) names.push_back(sel.nameAt(i));
  return names;
}

}  // namespace

kdtStyle_Data* ResolveStyle(const kdtFile& file, int kind, std::string_view name, vString& out) {
  kdtMappings* mappings = file.mappings();
  kdtMappings_Entry* entry = mappings ? mappings->entry(kind) : nullptr;
  vString candidate = entry ? kdtText(entry->value(name)) : vString();
  return ResolveIn(file, kind, candidate, out);
}

kdtStyle_Data* ResolveExternStyle(const kdtFile& file, int kind, std::string_view item,
                                  vString& out) {
  kdtExternFiles* record = file.externFiles();
  kdtExternFiles_Entry* entry = record ? record->entry(kind) : nullptr;
  kdtExternFile_Data* data = entry ? entry->valueAs(item) : nullptr;
  vString candidate = data ? data->stringField(kdtTok::MapTo) : vString();
  return ResolveIn(file, kind, candidate, out);
}

kdtCharMapSet* ResolveCharMapSet(const kdtFile& file, const kdtSelection_CharMapSets& sets,
                                 std::string_view font) {
  kdtNameAndType key;
  kdtMappings* mappings = file.mappings();
  kdtMappings_Entry* fonts = mappings ? mappings->entry(kdtTok::Fonts) : nullptr;
  if (fonts && fonts->value(font)) key = SplitTarget(kdtText(fonts->value(font)));
  if (const kdtCharMapSet* set = FindSet(sets, key)) return const_cast<kdtCharMapSet*>(set);
  const kdtStyleSet* styles = file.linkedStyleSet();
  kdtCharMapSet* linked = styles ? styles->linkedCharMapSet() : nullptr;
  return linked ? linked : kdtCharMapSet::sharedEmpty();
}

void MapCharacters(vString& text, const kdtCharMapSet& set, bool passThrough) {
  const kdtCharMapSet_Entry* normal = set.entry(kdtTok::Normal);
  if (!normal) return;
  const int maxSize = normal->maxCharSize();
  const kdtTextHash* table = normal->table();
  const kdtHash_vString* pass = passThrough ? normal->passThrough() : nullptr;
  if (maxSize <= 0 || (!table && !pass)) return;
  const std::string_view in = text.view();
  // Most characters of a text start no mapped run: unless the tables are much larger than the
  // lookups the text would take, one walk over their keys lets those characters go without
  // being looked up, and tries only the lengths that keys have.
  const std::size_t entries = (table ? table->size() : 0) + (pass ? pass->size() : 0);
  const std::size_t tries = std::min(static_cast<std::size_t>(maxSize), in.size());
  KeyFilter filter;
  if (entries / 2 <= tries * in.size()) {
    if (table) filter.add(*table, static_cast<std::size_t>(maxSize));
    if (pass) filter.add(*pass, static_cast<std::size_t>(maxSize));
  } else {
    filter.all();
  }
  std::string out;
  bool changed = false;
  std::size_t p = 0;
  while (p < in.size()) {
    if (!filter.starts(in[p])) {
      std::size_t q = p + 1;
      while (q < in.size() && !filter.starts(in[q])) ++q;
      if (changed) out.append(in.substr(p, q - p));
      p = q;
      continue;
    }
    const std::size_t n = std::min(static_cast<std::size_t>(maxSize), in.size() - p);
    const vCollectable* value = nullptr;
    std::size_t k = 0;
    filter.longestFirst(n, [&](std::size_t length) {
      std::string_view run = in.substr(p, length);
      if (pass) value = pass->lookup(run);
      if (!value && table) value = table->lookup(run);
      k = length;
      return value != nullptr;
    });
    if (!value) {
      if (changed) out += in[p];
      ++p;
      continue;
    }
    if (!changed) {
      // Nothing was replaced before p: the text so far is copied once.
      out.reserve(in.size() + 16);
      out.assign(in.substr(0, p));
      changed = true;
    }
    out += kdtText(value).view();
    p += k;
  }
  if (changed) text = vString(out);
}

void MapSymbol(vString& name, const kdtCharMapSet& set, bool passThrough) {
  const kdtCharMapSet_Entry* symbolic = set.entry(kdtTok::Symbolic);
  const kdtHash_vString* pass = symbolic ? symbolic->passThrough() : nullptr;
  const kdtTextHash* table = symbolic ? symbolic->table() : nullptr;
  const vCollectable* value = nullptr;
  if (passThrough && pass) value = pass->lookup(name);
  if (!value && table) value = table->lookup(name);
  name = kdtText(value);
}

void SyncMappings(kdtMappings& mappings, const kdtScan_Styles& scanned) {
  kdtSelection_FSToken* kinds = mappings.selection();
  for (std::size_t k = 0; kinds && k < kinds->count(); ++k) {
    const int kind = kinds->tokenAt(k);
    kdtMappings_Entry* entry = mappings.entry(kind);
    kdtScan_Styles_Set* names = scanned.names(kind);
    if (!entry || !names) continue;
    for (const auto& name : *names)
      if (auto* s = dynamic_cast<const vString*>(name.get()); s && !entry->value(*s))
        entry->AddSorted(*s, kdtStr(""));
  }
}

void PruneMappings(kdtMappings& mappings, const kdtStyleSet& styleSet,
                   const kdtSelection_CharMapSets& sets) {
  kdtSelection_FSToken* kinds = mappings.selection();
  for (std::size_t k = 0; kinds && k < kinds->count(); ++k) {
    const int kind = kinds->tokenAt(k);
    kdtMappings_Entry* entry = mappings.entry(kind);
    if (!entry) continue;
    const kdtStyleSet_Entry* styles = styleSet.entry(kind);
    for (const vString& name : Names(*entry)) {
      auto* target = entry->valueAs(name);
      if (!target) continue;
      bool keep;
      if (kind == kdtTok::Fonts)
        keep = target->empty() || FindSet(sets, SplitTarget(*target));
      else
        keep = styles && styles->value(*target);
      if (!keep) *target = vString();
    }
    entry->refreshAll();
  }
}

void SyncConditions(kdtConditions& conditions, const kdtHash_vString_vInt& scanned) {
  for (int kind : {kdtTok::Show, kdtTok::Hide}) {
    kdtConditions_Entry* entry = conditions.entry(kind);
    if (!entry) continue;
    for (const vString& tag : Names(*entry))
      if (!scanned.lookup(tag)) entry->RemoveName(tag);
  }
  kdtConditions_Entry* show = conditions.entry(kdtTok::Show);
  kdtConditions_Entry* hide = conditions.entry(kdtTok::Hide);
  for (vAssociation* a : scanned.entries()) {
    auto* tag = dynamic_cast<const vString*>(a->key());
    if (!tag) continue;
    if ((show && show->value(*tag)) || (hide && hide->value(*tag))) continue;
    const int state = kdtIntValue(a->value());
    kdtConditions_Entry* target = state == 1 ? show : hide;
    if (target) target->AddSorted(*tag, kdtInt(state));
  }
}

void SyncUserMacros(kdtMacros& macros, const kdtStyleSet& styleSet) {
  kdtSelection_FSToken* kinds = macros.selection();
  for (std::size_t k = 0; kinds && k < kinds->count(); ++k) {
    const int kind = kinds->tokenAt(k);
    kdtMacros_Entry* mine = macros.entry(kind);
    const kdtStyleSet_Entry* source = styleSet.entry(kind);
    if (!mine) continue;
    if (source) {
      kdtStyleSet_Entry copy(*source);
      for (std::size_t i = 0; i < copy.count(); ++i) {
        vString name = copy.nameAt(i);
        if (name.empty() || mine->value(name)) continue;
        const kdtStyle_Data* style = copy.valueAt(i);
        mine->AddSorted(name, kdtStr(style ? style->macro() : vString()));
      }
    }
    for (const vString& name : Names(*mine))
      if (!source || !source->value(name)) mine->RemoveName(name);
  }
}

void CountNewFiles(kdtFile& file) {
  kdtScan_Files* files = file.scan().files();
  if (!files) return;
  kdtList_NameTypeList* list = files->items(kdtTok::NewFiles);
  if (!list) list = files->put(kdtTok::NewFiles, std::make_shared<kdtList_NameTypeList>());
  list->clear();
  list->append(std::make_shared<kdtNameTypeList>("0"));
  long long a = 1;
  kdtHash_vString_vInt* counts = file.scan().paraCounts();
  if (!counts) return;
  for (vAssociation* entry : counts->entries()) {
    auto* name = dynamic_cast<const vString*>(entry->key());
    const int c = kdtIntValue(entry->value());
    if (!name || c <= 0) continue;
    vString resolved;
    const kdtStyle_Data* style = ResolveStyle(file, kdtTok::Paragraphs, *name, resolved);
    if (!style || (style->options() & kNewFileBit) == 0) continue;
    for (int i = 0; i < c; ++i)
      list->append(std::make_shared<kdtNameTypeList>(std::to_string(a + i)));
    a += c;
  }
}

void AfterScan(kdtFile& file, const kdtFileSet_Options& options, kdtHash_vString_vInt& regNames,
               kdtHash_vString_vInt& dosNames, kdtEdition edition) {
  CountNewFiles(file);
  kdtScan& scan = file.scan();
  if (kdtMappings* m = file.mappings(); m && scan.styles()) SyncMappings(*m, *scan.styles());
  kdtExternFiles* ext = file.externFiles();
  const vFile* document = file.fileInfo();
  const vFile* destDir = options.destDir();
  if (ext && document && scan.files() && file.linkedStyleSet())
    SyncExternFiles(*ext, *document, *scan.files(), *file.linkedStyleSet(),
                    destDir ? *destDir : vFile(), options.intField(kdtTok::UseDOSFileInfo),
                    regNames, dosNames, edition);
  if (kdtConditions* c = file.conditions(); c && scan.conditions())
    SyncConditions(*c, *scan.conditions());
}
