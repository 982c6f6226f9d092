// Template lookups with their fallback chains, and the upkeep after a scan.
#include "template/kdtLookups.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "template/kdtEFiles.h"

namespace {

// Answers which style, external-file style or character map set applies to a file entry,
// translates text through the character maps, and brings the entry's tables in line with a scan.
// The style lookups each work out a candidate name and hand it to ResolveIn, which owns the
// fallback to the first style. Both character mapping calls read a kdtCharMapping, built by
// PrepareCharMapping once per call or once for many texts. After a scan, AfterScan runs the
// counting step first, because the external file step reads the list it builds; PruneMappings and
// SyncUserMacros are not part of that sequence.
constexpr int kNewFileBit = 8;

// Shared end of the style lookups: tries the candidate, then the first name of the kind. An empty
// candidate goes straight to the first name, so callers pass "" for "nothing mapped". `out` is
// cleared before any early return, so a failed lookup never leaves an earlier name in it.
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
  // Key and value are those of the lookup just made, so no other lookup on this table may come
  // between. The stored key is preferred to the candidate, so that callers get the name as the
  // style set holds it.
  out = styles->foundKey() ? *styles->foundKey() : candidate;
  return dynamic_cast<kdtStyle_Data*>(styles->foundValue());
}

// The text before the first tab and the text after the last tab.
kdtNameAndType SplitTarget(const vString& target) {
  std::string_view t = target.view();
  // "Greek\tiso" gives "Greek" and "iso", and "A\tB\tC" gives "A" and "C", dropping the middle.
  // Without a tab both searches give npos, and the whole text becomes both name and type.
  size_t first = t.find('\t');
  size_t last = t.rfind('\t');
  return kdtNameAndType(t.substr(0, first),
                        last == std::string_view::npos ? t : t.substr(last + 1));
}

// Linear search for the first set whose name and type equal the key; sets that are null or carry
// no name are passed over.
const kdtCharMapSet* FindSet(const kdtSelection_CharMapSets& sets, const kdtNameAndType& key) {
  for (std::size_t i = 0; i < sets.count(); ++i) {
    const kdtCharMapSet* set = sets.set(i);
    if (set && set->nameInfo() && set->nameInfo()->compareTo(key) == 0) return set;
  }
  return nullptr;
}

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
  // A format without a mapping and one mapped to an empty target both give an empty candidate, so
  // both end at the first style.
  vString candidate = entry ? kdtText(entry->value(name)) : vString();
  return ResolveIn(file, kind, candidate, out);
}

bool IsStyleKnown(const kdtFile& file, int kind, std::string_view name) {
  kdtMappings* mappings = file.mappings();
  kdtMappings_Entry* entry = mappings ? mappings->entry(kind) : nullptr;
  // The scan records every format it meets, with an empty style until one is chosen.
  if (entry && !kdtText(entry->value(name)).empty()) return true;
  const kdtStyleSet* set = file.linkedStyleSet();
  kdtStyleSet_Entry* styles = set ? set->entry(kind) : nullptr;
  kdtTextHash* table = styles ? styles->table() : nullptr;
  // With no mapped target, the format's own name is tried as a style name.
  return table && table->lookup(vString(name));
}

kdtStyle_Data* ResolveStyleNamed(const kdtFile& file, int kind, std::string_view style,
                                 vString& out) {
  return ResolveIn(file, kind, vString(style), out);
}

kdtStyle_Data* ResolveExternStyle(const kdtFile& file, int kind, std::string_view item,
                                  vString& out) {
  kdtExternFiles* record = file.externFiles();
  kdtExternFiles_Entry* entry = record ? record->entry(kind) : nullptr;
  // An item that is not recorded, or has no MapTo, leaves the candidate empty and so gets the
  // first style of the kind.
  kdtExternFile_Data* data = entry ? entry->valueAs(item) : nullptr;
  vString candidate = data ? data->stringField(kdtTok::MapTo) : vString();
  return ResolveIn(file, kind, candidate, out);
}

kdtCharMapSet* ResolveCharMapSet(const kdtFile& file, const kdtSelection_CharMapSets& sets,
                                 std::string_view font) {
  // Without a mapping for the font the key stays default constructed and is still searched for
  // before the linked set is taken.
  kdtNameAndType key;
  kdtMappings* mappings = file.mappings();
  kdtMappings_Entry* fonts = mappings ? mappings->entry(kdtTok::Fonts) : nullptr;
  if (const vCollectable* target = fonts ? fonts->value(font) : nullptr)
    key = SplitTarget(kdtText(target));
  if (const kdtCharMapSet* set = FindSet(sets, key)) return const_cast<kdtCharMapSet*>(set);
  const kdtStyleSet* styles = file.linkedStyleSet();
  kdtCharMapSet* linked = styles ? styles->linkedCharMapSet() : nullptr;
  return linked ? linked : kdtCharMapSet::sharedEmpty();
}

namespace {

// Replaces the mapped runs of `in` into `out` (left untouched when none is mapped); `find` gives
// the value a run maps to, `starts` whether a byte may start a mapped run and `lengths` walks
// the run lengths longest first.
template <class Starts, class Lengths>
bool MapRuns(std::string_view in, std::size_t maxSize, Starts&& starts, Lengths&& lengths,
             std::string& out) {
  bool changed = false;
  // p moves over `in`, which is never altered; replacements go only to `out`, which is why they
  // cannot be mapped a second time.
  std::size_t p = 0;
  while (p < in.size()) {
    if (!starts(in[p])) {
      // The byte at p is already known to start no run, so the search begins behind it and the
      // whole stretch is copied in one append.
      std::size_t q = p + 1;
      while (q < in.size() && !starts(in[q])) ++q;
      if (changed) out.append(in.substr(p, q - p));
      p = q;
      continue;
    }
    // A run may not reach past the end of the text: with maxSize 2 and one byte left, only length
    // 1 is tried.
    const std::size_t n = std::min(maxSize, in.size() - p);
    const vCollectable* value = nullptr;
    std::size_t k = 0;
    // The callback stores each answer and returns true at the first hit, which tells `lengths` to
    // stop. Since lengths come longest first, that hit is the longest run; after a walk without a
    // hit, value is null.
    lengths(
        n,
        [&](std::size_t length, const vCollectable* found) {
          value = found;
          k = length;
          return value != nullptr;
        },
        p);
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
    // A mapped value that is not text writes nothing, yet the run is still skipped and so
    // disappears from the result.
    if (auto* s = vCast<const vString>(value)) out += s->view();
    p += k;
  }
  return changed;
}

}  // namespace

// Without a Normal entry maxSize stays 0, which makes MapCharacters return at once; without a
// Symbolic entry both symbol tables stay null and MapSymbol yields "".
kdtCharMapping PrepareCharMapping(const kdtCharMapSet& set) {
  kdtCharMapping mapping;
  if (const kdtCharMapSet_Entry* normal = set.entry(kdtTok::Normal)) {
    mapping.maxSize = normal->maxCharSize();
    mapping.table = normal->table();
    mapping.passTable = normal->passThrough();
    mapping.index = normal->index(mapping.table, mapping.passTable);
  }
  if (const kdtCharMapSet_Entry* symbolic = set.entry(kdtTok::Symbolic)) {
    mapping.symbols = symbolic->table();
    mapping.symbolPass = symbolic->passThrough();
  }
  return mapping;
}

void MapCharacters(vString& text, const kdtCharMapSet& set, bool passThrough) {
  MapCharacters(text, PrepareCharMapping(set), passThrough);
}

void MapSymbol(vString& name, const kdtCharMapSet& set, bool passThrough) {
  MapSymbol(name, PrepareCharMapping(set), passThrough);
}

void MapCharacters(vString& text, const kdtCharMapping& mapping, bool passThrough) {
  const kdtTextHash* table = mapping.table;
  // Dropping the pass-through table here keeps it out of the table walk below; the index is told
  // separately through its own argument.
  const kdtHash_vString* pass = passThrough ? mapping.passTable : nullptr;
  if (mapping.maxSize <= 0 || (!table && !pass)) return;
  // This view points into `text`, so `text` may be assigned only after MapRuns has finished
  // reading.
  const std::string_view in = text.view();
  const std::size_t longest = static_cast<std::size_t>(mapping.maxSize);
  std::string out;
  bool changed = false;
  if (const kdtCharMapIndex* index = mapping.index) {
    // The index, kept with the entry, knows the sources of both tables: most characters start
    // none and are copied without a lookup, and only the lengths sources have are tried.
    changed = MapRuns(
        in, longest, [&](char c) { return index->starts(c); },
        [&](std::size_t n, auto&& f, std::size_t p) {
          index->longestFirst(n, [&](std::size_t length) {
            return f(length, index->value(in.substr(p, length), passThrough));
          });
        },
        out);
  } else {
    // Tables with keys that are not text: every run is looked up, as the tables would answer.
    changed = MapRuns(
        in, longest, [](char) { return true; },
        [&](std::size_t n, auto&& f, std::size_t p) {
          // n is at least 1, because maxSize is positive and p lies before the end. At each length
          // the pass-through table is asked first, but a longer run in the ordinary table still
          // beats a shorter pass-through one.
          for (std::size_t length = n; length >= 1; --length) {
            std::string_view run = in.substr(p, length);
            const vCollectable* value = pass ? pass->lookup(run) : nullptr;
            if (!value && table) value = table->lookup(run);
            if (f(length, value)) return;
          }
        },
        out);
  }
  if (changed) text = vString(std::move(out));
}

// Looks up the whole name once, pass-through table first, without regard to maxSize. When neither
// table has it, kdtText of null makes the name empty.
void MapSymbol(vString& name, const kdtCharMapping& mapping, bool passThrough) {
  const vCollectable* value = nullptr;
  if (passThrough && mapping.symbolPass) value = mapping.symbolPass->lookup(name);
  if (!value && mapping.symbols) value = mapping.symbols->lookup(name);
  name = kdtText(value);
}

void SyncMappings(kdtMappings& mappings, const kdtScan_Styles& scanned) {
  kdtSelection_FSToken* kinds = mappings.selection();
  for (std::size_t k = 0; kinds && k < kinds->count(); ++k) {
    const int kind = kinds->tokenAt(k);
    kdtMappings_Entry* entry = mappings.entry(kind);
    kdtScan_Styles_Set* names = scanned.names(kind);
    if (!entry || !names) continue;
    // The views refer to strings held by the scanned set, which must stay unchanged until
    // AddSortedAll returns.
    std::vector<std::string_view> found;
    for (const auto& name : *names)
      if (auto* s = dynamic_cast<const vString*>(name.get())) found.push_back(s->view());
    entry->AddSortedAll(found, vString());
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
      // An empty font target is kept as "not chosen yet". For the other kinds a missing style
      // entry means that no target can be valid, so all of them are cleared.
      if (kind == kdtTok::Fonts)
        keep = target->empty() || FindSet(sets, SplitTarget(*target));
      else
        keep = styles && styles->value(*target);
      // Only the target is emptied, in place; the format name stays in the mapping. Since the
      // entry is not told of each change, refreshAll follows once the kind is done.
      if (!keep) *target = vString();
    }
    entry->refreshAll();
  }
}

void SyncConditions(kdtConditions& conditions, const kdtHash_vString_vInt& scanned) {
  for (int kind : {kdtTok::Show, kdtTok::Hide}) {
    kdtConditions_Entry* entry = conditions.entry(kind);
    if (!entry) continue;
    // Presence in the scan decides, not the state: a tag scanned with state 0 still has an entry
    // and is kept.
    for (const vString& tag : Names(*entry))
      if (!scanned.lookup(tag)) entry->RemoveName(tag);
  }
  kdtConditions_Entry* show = conditions.entry(kdtTok::Show);
  kdtConditions_Entry* hide = conditions.entry(kdtTok::Hide);
  for (vAssociation* a : scanned.entries()) {
    auto* tag = dynamic_cast<const vString*>(a->key());
    if (!tag) continue;
    // A tag already filed under Show or Hide stays there, whatever state the scan reports now.
    if ((show && show->value(*tag)) || (hide && hide->value(*tag))) continue;
    const int state = kdtIntValue(a->value());
    // Only state 1 goes to Show; 0 and every other value go to Hide.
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
        // A macro the file already has keeps its text, even when the style set's text differs.
        if (name.empty() || mine->value(name)) continue;
        const kdtStyle_Data* style = copy.valueAt(i);
        mine->AddSorted(name, kdtStr(style ? style->macro() : vString()));
      }
    }
    // Without a source entry for the kind every macro of that kind is removed.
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
  // Item "0" is added before the counts are looked at, so the list has it even when there are no
  // paragraph counts.
  list->append(std::make_shared<kdtNameTypeList>("0"));
  long long a = 1;
  kdtHash_vString_vInt* counts = file.scan().paraCounts();
  if (!counts) return;
  for (vAssociation* entry : counts->entries()) {
    auto* name = dynamic_cast<const vString*>(entry->key());
    const int c = kdtIntValue(entry->value());
    if (!name || c <= 0) continue;
    vString resolved;
    // A format without a usable mapping resolves to the first paragraph style, so if that style
    // has the bit, all such formats add items too.
    const kdtStyle_Data* style = ResolveStyle(file, kdtTok::Paragraphs, *name, resolved);
    if (!style || (style->options() & kNewFileBit) == 0) continue;
    for (int i = 0; i < c; ++i)
      list->append(std::make_shared<kdtNameTypeList>(std::to_string(a + i)));
    // Numbering runs on across formats: counts of 2 and then 3 give items 1 to 2 and 3 to 5. Items
    // follow the order of the counts table, not the position of paragraphs in the document.
    a += c;
  }
}

void AfterScan(kdtFile& file, const kdtFileSet_Options& options, kdtHash_vString_vInt& regNames,
               kdtHash_vString_vInt& dosNames, kdtEdition edition) {
  // Formats new in this scan have no mapping yet, but resolve to the first style just as they will
  // with the empty target SyncMappings adds, so counting before it changes nothing.
  CountNewFiles(file);
  kdtScan& scan = file.scan();
  if (kdtMappings* m = file.mappings(); m && scan.styles()) SyncMappings(*m, *scan.styles());
  kdtExternFiles* ext = file.externFiles();
  const vFile* document = file.fileInfo();
  const vFile* destDir = options.destDir();
  // External files are synchronized only when all four inputs exist; a missing destination
  // directory is no obstacle and is passed as an empty vFile.
  if (ext && document && scan.files() && file.linkedStyleSet())
    SyncExternFiles(*ext, *document, *scan.files(), *file.linkedStyleSet(),
                    destDir ? *destDir : vFile(), options.intField(kdtTok::UseDOSFileInfo),
                    regNames, dosNames, edition);
  if (kdtConditions* c = file.conditions(); c && scan.conditions())
    SyncConditions(*c, *scan.conditions());
}
