// External-file records and the name tables of the template.
#include "template/kdtEFiles.h"

#include <ostream>
#include <string>
#include <unordered_map>

#include "support/vLog.h"

namespace {

// Keeps a file's external-file records in step with the items found by a scan, and gives each new
// item a regular and a DOS output name. Two tables count how often each name is in use; names are
// built against them, added when taken and released when an item goes. The iteration helper here
// feeds the adding, releasing and listing functions, so all three see the same items. The
// functions at the end decide whether a kind is generated and work out the name a link to a
// document uses.
template <class F>
void ForEachItem(const kdtFile& file, F&& f) {
  kdtExternFiles* record = file.externFiles();
  if (!record) return;
  for (int kind : kdtExternKinds) {
    kdtExternFiles_Entry* entry = record->entry(kind);
    for (std::size_t i = 0; entry && i < entry->count(); ++i)
      if (kdtExternFile_Data* data = entry->valueAt(i)) f(*data);
  }
}

// A missing file gives an empty name, so adding and releasing such an item count under the same
// empty key.
vString FileName(const vFile* f) {
  return f ? f->name() : vString();
}

std::shared_ptr<vFile> Placed(const vString& name, const vFile& destDir) {
  return std::make_shared<vFile>(name, destDir, vString());
}

// Copies each type, so the record does not share objects with the scan. The result is an empty
// list, never null, when the item has no types.
std::shared_ptr<kdtList_vString> TypesOf(const kdtNameTypeList& item) {
  auto types = std::make_shared<kdtList_vString>();
  if (kdtList_vString* scanned = item.types())
    for (const auto& t : *scanned)
      if (t) types->append(t->copy());
  return types;
}

}  // namespace

// Only these two spellings, case included, are accepted; any other text reaches the assertion.
kdtEdition kdtEditionOf(std::string_view edition) {
  if (edition == "Vintner") return kdtEdition::kVintner;
  if (edition == "Foundry") return kdtEdition::kFoundry;
  vAssertFailed("FALSE", "kdtEFiles", 286);
}

// Cuts after the last slash or backslash: "C:\doc\a.fm" gives "a.fm", a path without either comes
// back whole, and one that ends in a separator gives an empty name.
std::string_view kdtBaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Wraps both tables as tests for taken names. The tables are only read, so a caller that keeps the
// result must add the names itself before asking for more.
kdtExternNames MakeExternNames(std::string_view base, std::string_view extension, int kind,
                               int number, const kdtHash_vString_vInt& regNames,
                               const kdtHash_vString_vInt& dosNames, kdtEdition edition) {
  auto taken = [](const kdtHash_vString_vInt& table) {
    return [&table](const std::string& name) { return table.contains(vString(name)); };
  };
  auto trace = [](const std::string& line) {
    vLogCategory("CopySourceFilenameExt") << line << std::endl;
  };
  return kdtBuildExternNames(base, extension, kind, number, edition, taken(regNames),
                             taken(dosNames), trace);
}

// Counts uses rather than mere presence, because several items may share a name: adding one name
// twice leaves 2, and it takes two releases to free it.
void kdtAddName(kdtHash_vString_vInt& table, std::string_view name) {
  if (auto* count = dynamic_cast<vInt*>(table.find(vString(name))))
    count->setValue(count->value() + 1);
  else
    table.insertOrAssign(kdtStr(name), kdtInt(1));
}

// Lowers the count, and removes the entry at the last use so that the name no longer tests as
// taken. A name that is not in the table is ignored.
void kdtReleaseName(kdtHash_vString_vInt& table, std::string_view name) {
  vString key(name);
  vAssociation* entry = table.findEntry(key);
  if (!entry) return;
  auto* count = dynamic_cast<vInt*>(entry->value());
  if (count && count->value() > 1)
    count->setValue(count->value() - 1);
  else
    table.remove(key);
}

void AddExternNames(kdtFileSet& set, const kdtFile& file) {
  ForEachItem(file, [&set](const kdtExternFile_Data& data) {
    kdtAddName(set.regNames(), FileName(data.regFileInfo()));
    kdtAddName(set.dosNames(), FileName(data.dosFileInfo()));
  });
}

// Must mirror AddExternNames() while the file's records still hold the names that were added;
// otherwise the counts drift.
void ReleaseExternNames(kdtFileSet& set, const kdtFile& file) {
  ForEachItem(file, [&set](const kdtExternFile_Data& data) {
    kdtReleaseName(set.regNames(), FileName(data.regFileInfo()));
    kdtReleaseName(set.dosNames(), FileName(data.dosFileInfo()));
  });
}

std::vector<std::pair<std::string, std::string>> ExternNamesOf(const kdtFile& file) {
  std::vector<std::pair<std::string, std::string>> names;
  ForEachItem(file, [&names](const kdtExternFile_Data& data) {
    names.emplace_back(FileName(data.regFileInfo()).str(), FileName(data.dosFileInfo()).str());
  });
  return names;
}

// Both names are empty when the file has no record, no NewFiles entry, or no data in its first
// item.
std::pair<std::string, std::string> FirstPageNamesOf(const kdtFile& file) {
  const kdtExternFiles* record = file.externFiles();
  const kdtExternFiles_Entry* pages = record ? record->entry(kdtTok::NewFiles) : nullptr;
  const kdtExternFile_Data* first = pages && pages->count() > 0 ? pages->valueAt(0) : nullptr;
  if (!first) return {};
  return {FileName(first->regFileInfo()).str(), FileName(first->dosFileInfo()).str()};
}

// Clearing first keeps the counts from doubling. The walk starts at 1, so item 0 of the selection
// is not counted.
void RebuildNameTables(kdtFileSet& set) {
  set.regNames().clear();
  set.dosNames().clear();
  kdtSelection_Files* files = set.files();
  for (std::size_t i = 1; files && i < files->count(); ++i)
    if (kdtFile* f = files->file(i)) AddExternNames(set, *f);
}

// Works kind by kind in two passes: the first refreshes or removes existing items, the second adds
// scanned items that have none. Removal comes first so that names released there are free for the
// new items of that kind.
void SyncExternFiles(kdtExternFiles& record, const vFile& document, const kdtScan_Files& scanned,
                     const kdtStyleSet& styleSet, const vFile& destDir, int useDOSFileInfo,
                     kdtHash_vString_vInt& regNames, kdtHash_vString_vInt& dosNames,
                     kdtEdition edition) {
  kdtSelection_FSToken* kinds = record.selection();
  const std::string base(kdtBaseName(document.name().view()));
  for (std::size_t k = 0; kinds && k < kinds->count(); ++k) {
    const int kind = kinds->tokenAt(k);
    kdtExternFiles_Entry* entry = record.entry(kind);
    kdtList_NameTypeList* items = scanned.items(kind);
    if (!entry || !items) continue;
    std::vector<const kdtNameTypeList*> found;
    std::unordered_map<std::string, const kdtNameTypeList*> byName;  // first item of each name
    for (const auto& item : *items)
      if (auto* n = dynamic_cast<const kdtNameTypeList*>(item.get())) {
        found.push_back(n);
        byName.emplace(n->name().str(), n);
      }

    // The index advances only when an item is kept, since a removal moves the next item into the
    // same place.
    for (std::size_t i = 0; i < entry->count();) {
      vString name = entry->nameAt(i);
      kdtExternFile_Data* data = entry->valueAt(i);
      auto scannedItem = byName.find(name.str());
      if (scannedItem != byName.end() && data) {
        data->put(kdtTok::Types, TypesOf(*scannedItem->second));
        // A kept item retains its file names and is only placed in the destination directory
        // again, so its counts in the name tables need no change.
        data->put(kdtTok::RegFileInfo, Placed(FileName(data->regFileInfo()), destDir));
        data->put(kdtTok::DOSFileInfo, Placed(FileName(data->dosFileInfo()), destDir));
        ++i;
        continue;
      }
      // The names are read from the data, so they must be released before the item is removed.
      if (data) {
        kdtReleaseName(regNames, FileName(data->regFileInfo()));
        kdtReleaseName(dosNames, FileName(data->dosFileInfo()));
      }
      entry->RemoveItem(static_cast<int>(i));
    }

    const kdtStyleSet_Entry* styles = styleSet.entry(kind);
    const kdtStyle_Data* first = styles ? styles->first() : nullptr;
    const vString extension = first ? first->extension() : vString();
    for (std::size_t j = 0; j < found.size(); ++j) {
      const kdtNameTypeList& item = *found[j];
      const vString name = item.name();
      // Skips items kept by the first pass, and also a repeated scanned name, whose first
      // occurrence was added earlier in this loop.
      if (entry->value(name)) continue;
      // The number is the place in the whole scanned list, counting items that already had data:
      // if only the third item is new, it gets 2.
      kdtExternNames names =
          MakeExternNames(base, extension, kind, static_cast<int>(j), regNames, dosNames, edition);
      // Taken at once, so that the next item's names are tested against these too.
      kdtAddName(regNames, names.regular);
      kdtAddName(dosNames, names.dos);
      auto data = std::make_shared<kdtExternFile_Data>();
      auto types = TypesOf(item);
      data->put(kdtTok::UsesType, kdtStr(types->empty() ? vString() : kdtText(types->at(0))));
      data->put(kdtTok::Types, types);
      data->put(kdtTok::RegFileInfo, Placed(vString(names.regular), destDir));
      data->put(kdtTok::DOSFileInfo, Placed(vString(names.dos), destDir));
      data->put(kdtTok::UseDOSFileInfo, kdtInt(useDOSFileInfo));
      data->put(kdtTok::MapTo, kdtStr(""));
      entry->AddAtEnd(name, data);
    }
  }
}

// A nonzero Generate in the options makes their list decide alone, and a missing list then means
// no. Otherwise the entry's own Generate field decides for its kind.
bool IsGenerated(const kdtFileSet_Options& options, const kdtExternFiles& record, int kind) {
  if (options.intField(kdtTok::Generate) != 0) {
    const kdtList_FSToken* list = options.generationList();
    return list && list->contains(kdtFSToken(kind));
  }
  const kdtExternFiles_Entry* entry = record.entry(kind);
  return entry && entry->intField(kdtTok::Generate) != 0;
}

namespace {

// Builds the name as for item 0 of NewFiles and picks the DOS or regular form by the options.
// Nothing is added to the tables.
vString LinkedName(std::string_view documentBase, std::string_view extension,
                   const kdtFileSet_Options& options, kdtEdition edition,
                   const kdtHash_vString_vInt& regNames, const kdtHash_vString_vInt& dosNames) {
  kdtExternNames names =
      MakeExternNames(documentBase, extension, kdtTok::NewFiles, 0, regNames, dosNames, edition);
  return vString(options.intField(kdtTok::UseDOSFileInfo) != 0 ? names.dos : names.regular);
}

}  // namespace

// With empty tables no name counts as taken, so the result does not depend on other files.
vString LinkedDocumentName(std::string_view documentBase, std::string_view extension,
                           const kdtFileSet_Options& options, kdtEdition edition) {
  kdtHash_vString_vInt none;
  return LinkedName(documentBase, extension, options, edition, none, none);
}

// Tests against the names the set has in use, so the result can differ from the overload without a
// set. The set must hold its options.
vString LinkedDocumentName(std::string_view documentBase, std::string_view extension,
                           kdtFileSet& set, kdtEdition edition) {
  return LinkedName(documentBase, extension, *set.options(), edition, set.regNames(),
                    set.dosNames());
}
