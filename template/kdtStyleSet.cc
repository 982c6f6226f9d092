// Style sets and their defaults.
#include "template/kdtStyleSet.h"

#include "support/vFactory.h"
#include "template/kdtCharMapSet.h"

namespace {

// Ties each class id to a function that makes a default object of that class.
const vRegistration kRegs[] = {
    {kdtStyle_DataID, vCreate<kdtStyle_Data>},
    {kdtStyleSet_EntryID, vCreate<kdtStyleSet_Entry>},
    {kdtStyleSetID, vCreate<kdtStyleSet>},
};

// Makes a new object on every call. The style set constructor edits these defaults in place, so
// one shared object would carry the changes of one kind into the others.
std::shared_ptr<kdtStyle_Data> DefaultStyle() {
  auto style = std::make_shared<kdtStyle_Data>();
  style->put(kdtTok::Macro, kdtStr("$Default;"));
  return style;
}

}  // namespace

kdtStyle_Data::kdtStyle_Data() {
  put(kdtTok::Options, kdtInt(0));
  put(kdtTok::Macro, kdtStr(""));
  put(kdtTok::Level, kdtInt(-1));
  for (int t : {kdtTok::Open, kdtTok::Close, kdtTok::OpenPad, kdtTok::ClosePad, kdtTok::Title,
                kdtTok::Row, kdtTok::Cell, kdtTok::Notes, kdtTok::Extension})
    put(t, kdtStr(""));
}

// Starts from a hash of its own. "Default" is added before index 0 is set, so the index refers to
// an existing item.
kdtStyleSet_Entry::kdtStyleSet_Entry()
    : kdtNamedSelectionT(std::make_shared<kdtStyleSet_Entry_Hash>()) {
  AddSorted("Default", DefaultStyle());
  setIndex(0);
}

std::string kdtStyleSet_Entry::lineFor(std::size_t i) const {
  vString name = nameAt(i);
  return name.empty() ? std::string("New Style") : name.str();
}

kdtStyleSet::kdtStyleSet() : linkedCharMapSet_(kdtCharMapSet::sharedEmpty()) {
  put(kdtTok::NameInfo, std::make_shared<kdtNameAndType>("Empty Style Set", "????"));
  put(kdtTok::UsesCharMapSet, std::make_shared<kdtNameAndType>());
  // Pairs each label with the token of its kind. The loop below creates an entry for the same
  // eight tokens, so a new kind belongs in both lists.
  put(kdtTok::Selection,
      std::make_shared<kdtSelection_FSToken>(std::initializer_list<std::pair<const char*, int>>{
          {"Paragraphs", kdtTok::Paragraphs},
          {"Characters", kdtTok::Characters},
          {"Markers", kdtTok::Markers},
          {"NewFiles", kdtTok::NewFiles},
          {"Tables", kdtTok::Tables},
          {"AnchoredFrames", kdtTok::AnchoredFrames},
          {"UnanchoredFrames", kdtTok::UnanchoredFrames},
          {"User Macros", kdtTok::User}}));
  for (int kind : {kdtTok::Paragraphs, kdtTok::Characters, kdtTok::Markers, kdtTok::NewFiles,
                   kdtTok::Tables, kdtTok::AnchoredFrames, kdtTok::UnanchoredFrames, kdtTok::User})
    put(kind, std::make_shared<kdtStyleSet_Entry>());
  // Negative options and null texts leave the default alone, while an empty macro replaces
  // "$Default;". The entry and its "Default" style are used unchecked, so the loop above must run
  // first.
  auto adjust = [this](int kind, int options, const char* macro, const char* extension) {
    kdtStyle_Data* style = entry(kind)->style("Default");
    if (options >= 0) style->put(kdtTok::Options, kdtInt(options));
    if (macro) style->put(kdtTok::Macro, kdtStr(macro));
    if (extension) style->put(kdtTok::Extension, kdtStr(extension));
  };
  // Characters has no call here and keeps options 0 with the macro "$Default;".
  adjust(kdtTok::Paragraphs, 5, "$Default;", nullptr);
  adjust(kdtTok::Markers, 1, "", nullptr);
  adjust(kdtTok::NewFiles, -1, "$Default;", "new");
  adjust(kdtTok::Tables, -1, "", "tbl");
  adjust(kdtTok::AnchoredFrames, -1, "", "anc");
  adjust(kdtTok::UnanchoredFrames, -1, "", "unanc");
  // User macros start out empty, so the "Default" style that every new entry holds is removed.
  entry(kdtTok::User)->RemoveItem(0);
}

// The copy links to the same character map set as the original; the pointer is not owned.
kdtStyleSet::kdtStyleSet(const kdtStyleSet& other)
    : kdtRecord(other), linkedCharMapSet_(other.linkedCharMapSet_) {}

// Falls back to the record comparison when the other object is no style set or either side lacks
// its NameInfo.
int kdtStyleSet::compareTo(const vCollectable& other) const {
  auto* o = dynamic_cast<const kdtStyleSet*>(&other);
  const kdtNameAndType* a = nameInfo();
  const kdtNameAndType* b = o ? o->nameInfo() : nullptr;
  if (!a || !b) return kdtRecord::compareTo(other);
  return a->compareTo(*b);
}

// Sets with equal NameInfo are equal even if their styles differ.
bool kdtStyleSet::isEqual(const vCollectable& other) const {
  return dynamic_cast<const kdtStyleSet*>(&other) && compareTo(other) == 0;
}

// Built from NameInfo alone, in line with equality: "Web" and "html" give 3 + 4 = 7.
unsigned kdtStyleSet::hash() const {
  const kdtNameAndType* a = nameInfo();
  return a ? a->name().size() + a->type().size() : 0;
}

// Created on the first call and shared by all callers, so a change made through the pointer shows
// everywhere.
kdtStyleSet* kdtStyleSet::sharedEmpty() {
  static kdtStyleSet empty;
  return &empty;
}
