// The template's construction, linking and post-load fix-up.
#include "template/kdtFileSet.h"

#include "support/vFactory.h"
#include "template/kdtEFiles.h"
#include "template/kdtLookups.h"

namespace {

// Builds a template with one linked entry of each sort, and brings a restored or copied one into
// the same linked state. Files refer to style sets, and style sets to character map sets, by name
// and type in the stored fields; the Link methods turn these references into plain pointers. Both
// the copy constructor and restoreContents finish with FixUpAfterLoad, which rebuilds the name
// tables, links everything and then fills gaps in the records. Whoever changes a stored reference
// later has to link again.
const vRegistration kRegs[] = {
    {kdtFileSetID, vCreate<kdtFileSet>},
    {kdtFileSet_OptionsID, vCreate<kdtFileSet_Options>},
};

// The set of `sets` named `wanted`, else its first set (null when it has none).
template <class Sets>
auto NamedOrFirst(const Sets* sets, const kdtNameAndType* wanted) -> decltype(sets->set(0)) {
  if (!sets || sets->count() == 0) return nullptr;
  // The first match wins. A null reference skips the loop, and null sets or sets without a
  // NameInfo are passed over, so all these cases can end at set 0.
  for (std::size_t i = 0; wanted && i < sets->count(); ++i) {
    auto* set = sets->set(i);
    if (set && set->nameInfo() && set->nameInfo()->isEqual(*wanted)) return set;
  }
  return sets->set(0);
}

}  // namespace

std::shared_ptr<kdtList_FSToken> kdtAllExternKinds() {
  // A new list is made on each call, so option records do not share one.
  auto list = std::make_shared<kdtList_FSToken>();
  for (int kind : kdtExternKinds) list->append(std::make_shared<kdtFSToken>(kind));
  return list;
}

kdtFileSet_Options::kdtFileSet_Options() {
  put(kdtTok::DestDir, std::make_shared<vFile>());
  put(kdtTok::LineEndings, kdtStr("\n"));
  put(kdtTok::UseDOSFileInfo, kdtInt(0));
  put(kdtTok::Generate, kdtInt(1));
  put(kdtTok::GenerationList, kdtAllExternKinds());
}

kdtFileSet::kdtFileSet() {
  put(kdtTok::FileInfo, std::make_shared<vFile>());
  put(kdtTok::Geometry, std::make_shared<kdtGeometry>(5, 5, 420, 480));
  put(kdtTok::Selection,
      std::make_shared<kdtSelection_FSToken>(std::initializer_list<std::pair<const char*, int>>{
          {"Files", kdtTok::Files},
          {"Style Sets", kdtTok::StyleSets},
          {"Character Mapping Sets", kdtTok::CharMapSets},
          {"Options", kdtTok::Options}}));
  auto charMaps = put(kdtTok::CharMapSets, std::make_shared<kdtSelection_CharMapSets>());
  charMaps->AddSorted(std::make_shared<kdtCharMapSet>());
  auto styles = put(kdtTok::StyleSets, std::make_shared<kdtSelection_StyleSets>());
  styles->AddSorted(std::make_shared<kdtStyleSet>());
  auto files = put(kdtTok::Files, std::make_shared<kdtSelection_Files>());
  files->add("", std::make_shared<kdtFile>());
  put(kdtTok::Options, std::make_shared<kdtFileSet_Options>());

  // The links are plain pointers into the lists filled above, so the sets have to be in place
  // first.
  styles->set(0)->setLinkedCharMapSet(charMaps->set(0));
  files->file(0)->setLinkedStyleSet(styles->set(0));
  // A file's row shows the name and type of its linked style set, so rows are refreshed after
  // linking.
  files->refreshAll();
  if (kdtMacros* macros = files->file(0)->macros()) SyncUserMacros(*macros, *styles->set(0));
  RebuildNameTables(*this);
}

kdtFileSet::kdtFileSet(const kdtFileSet& other) : kdtRecord(other) {
  // A copied kdtFile keeps its source's style set pointer; the fix-up links it to a set held by
  // this template instead. The name tables are not copied either and are rebuilt here.
  FixUpAfterLoad();
}

void kdtFileSet::LinkStyleSet(kdtFile& file) const {
  // The result may be null, which setLinkedStyleSet replaces with the shared empty set.
  file.setLinkedStyleSet(NamedOrFirst(styleSets(), file.usesStyleSet()));
}

void kdtFileSet::LinkCharMapSet(kdtStyleSet& set) const {
  kdtCharMapSet* result = NamedOrFirst(charMapSets(), set.usesCharMapSet());
  // Here the fallback to a shared empty set is made by the caller, before the link is set.
  set.setLinkedCharMapSet(result ? result : kdtCharMapSet::sharedEmpty());
}

void kdtFileSet::LinkAll() {
  if (kdtSelection_Files* list = files())
    for (std::size_t i = 0; i < list->count(); ++i)
      if (kdtFile* f = list->file(i)) LinkStyleSet(*f);
  if (kdtSelection_StyleSets* sets = styleSets())
    for (std::size_t i = 0; i < sets->count(); ++i)
      if (kdtStyleSet* s = sets->set(i)) LinkCharMapSet(*s);
}

void kdtFileSet::FixUpAfterLoad() {
  RebuildNameTables(*this);
  LinkAll();
  kdtSelection_Files* list = files();
  for (std::size_t i = 0; list && i < list->count(); ++i) {
    kdtFile* f = list->file(i);
    kdtExternFiles* ext = f ? f->externFiles() : nullptr;
    kdtSelection_FSToken* kinds = ext ? ext->selection() : nullptr;
    // The kinds come from the stored Selection, so a token may have no entry; such kinds are
    // skipped.
    for (std::size_t k = 0; kinds && k < kinds->count(); ++k) {
      kdtExternFiles_Entry* entry = ext->entry(kinds->tokenAt(k));
      kdtTextHash* table = entry ? entry->table() : nullptr;
      if (!table) continue;
      table->forEach([](vAssociation& a) {
        auto* data = dynamic_cast<kdtExternFile_Data*>(a.value());
        if (!data) return;
        data->removeField(kdtTok::Index);
        // An existing UsesType is kept; an empty string is added just where the field is absent.
        if (!data->get(kdtTok::UsesType)) data->put(kdtTok::UsesType, kdtStr(""));
      });
    }
  }
  // A list that is present stays as stored, even if it holds fewer than the four kinds.
  if (kdtFileSet_Options* o = options(); o && !o->get(kdtTok::GenerationList))
    o->put(kdtTok::GenerationList, kdtAllExternKinds());
}

void kdtFileSet::restoreContents(vPIStream& in) {
  kdtRecord::restoreContents(in);
  FixUpAfterLoad();
}
