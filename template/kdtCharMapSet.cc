// Character mapping sets and their display lines.
#include "template/kdtCharMapSet.h"

#include "support/vFactory.h"

namespace {

// Builds character mapping sets with their default fields, compares them by name and type, and
// formats an entry's mappings as padded lines. Each entry also builds a lookup index on demand and
// keeps it until a change of its tables makes it out of date. The registrations let the creator
// registry make both classes by identifier.
const vRegistration kRegs[] = {
    {kdtCharMapSet_EntryID, vCreate<kdtCharMapSet_Entry>},
    {kdtCharMapSetID, vCreate<kdtCharMapSet>},
};

}  // namespace

kdtCharMapSet_Entry::kdtCharMapSet_Entry()
    : kdtNamedSelectionT(std::make_shared<kdtHash_vString>()) {
  put(kdtTok::MaxCharSize, kdtInt(0));
  put(kdtTok::PassThrough, std::make_shared<kdtHash_vString>());
}

const kdtCharMapIndex* kdtCharMapSet_Entry::index(const kdtTextHash* table,
                                                  const kdtHash_vString* pass) const {
  if (!index_ || !index_->describes(table, pass)) {
    // Shared handles of the very tables given: the index keeps them alive.
    auto held = std::dynamic_pointer_cast<const kdtTextHash>(findShared(kdtFSToken(kdtTok::Hash)));
    auto heldPass = std::dynamic_pointer_cast<const kdtHash_vString>(
        findShared(kdtFSToken(kdtTok::PassThrough)));
    if (held.get() != table || heldPass.get() != pass) return nullptr;
    index_ = std::make_shared<const kdtCharMapIndex>(std::move(held), std::move(heldPass));
  }
  // An unusable index is kept as well, so later calls for the same unchanged tables return null
  // without building it again.
  return index_->usable() ? index_.get() : nullptr;
}

std::string kdtCharMapSet_Entry::lineFor(std::size_t i) const {
  vString source = nameAt(i);
  if (source.empty()) return "New Character Mapping";
  std::string text = source.str();
  kdtPadLine(text, 18);
  kdtPadLine(text, 20);
  text += kdtText(value(source)).str();
  // lookup() has to run first, since foundValue() takes no key and relies on what that lookup
  // found.
  if (kdtHash_vString* pass = passThrough(); pass && pass->lookup(source)) {
    kdtPadLine(text, 38);
    kdtPadLine(text, 40);
    text += kdtText(pass->foundValue()).str();
  }
  return text;
}

kdtCharMapSet::kdtCharMapSet() {
  put(kdtTok::NameInfo, std::make_shared<kdtNameAndType>("Empty Character Map Set", "????"));
  put(kdtTok::Selection,
      std::make_shared<kdtSelection_FSToken>(std::initializer_list<std::pair<const char*, int>>{
          {"Normal", kdtTok::Normal}, {"Symbolic", kdtTok::Symbolic}}));
  put(kdtTok::Normal, std::make_shared<kdtCharMapSet_Entry>());
  put(kdtTok::Symbolic, std::make_shared<kdtCharMapSet_Entry>());
}

// Falls back to the record's own comparison when the other object is of another class or either
// side has no NameInfo.
int kdtCharMapSet::compareTo(const vCollectable& other) const {
  auto* o = dynamic_cast<const kdtCharMapSet*>(&other);
  const kdtNameAndType* a = nameInfo();
  const kdtNameAndType* b = o ? o->nameInfo() : nullptr;
  if (!a || !b) return kdtRecord::compareTo(other);
  return a->compareTo(*b);
}

bool kdtCharMapSet::isEqual(const vCollectable& other) const {
  return dynamic_cast<const kdtCharMapSet*>(&other) && compareTo(other) == 0;
}

// Adds the two text lengths, which gives 23 + 4 = 27 for the default name and type. Sets with the
// same name and type hash alike, and so do different names of equal length.
unsigned kdtCharMapSet::hash() const {
  const kdtNameAndType* a = nameInfo();
  return a ? a->name().size() + a->type().size() : 0;
}

// Made on the first call and shared by every caller, so a change made through the pointer is seen
// by all of them.
kdtCharMapSet* kdtCharMapSet::sharedEmpty() {
  static kdtCharMapSet empty;
  return &empty;
}
