// Keyed records, remembering dictionaries and the small list classes of the template.
#include "template/kdtRecord.h"

#include <algorithm>
#include <typeinfo>

#include "support/vFactory.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"
#include "template/kdtDump.h"

namespace {

// Template objects in the converter's own dumps are described like those of `kdt dump`.
[[maybe_unused]] const bool kDescribed = (kdtAddDumpDescriber(), true);

const vRegistration kRegs[] = {
    {kdtHash_vStringID, vCreate<kdtHash_vString>},
    {kdtHash_vString_vIntID, vCreate<kdtHash_vString_vInt>},
    {kdtStyleSet_Entry_HashID, vCreate<kdtStyleSet_Entry_Hash>},
    {kdtExternFiles_Entry_HashID, vCreate<kdtExternFiles_Entry_Hash>},
    {kdtList_vStringID, vCreate<kdtList_vString>},
    {kdtList_FSTokenID, vCreate<kdtList_FSToken>},
    {kdtList_FilesID, vCreate<kdtList_Files>},
    {kdtList_StyleSetsID, vCreate<kdtList_StyleSets>},
    {kdtList_CharMapSetsID, vCreate<kdtList_CharMapSets>},
    {kdtList_NameTypeListID, vCreate<kdtList_NameTypeList>},
    {kdtNameAndTypeID, vCreate<kdtNameAndType>},
    {kdtNameTypeListID, vCreate<kdtNameTypeList>},
    {kdtGeometryID, vCreate<kdtGeometry>},
};

int CompareNoCase(std::string_view a, std::string_view b) {
  return vString(a).compareIgnoreCase(b);
}

}  // namespace

// Builds the file by writing its saved form to a stream and letting restoreContents() read it
// back. The name, the seven numbers and the type must therefore be written in the order in which
// that method reads them. The result is null if reading fails, so callers must check it.
std::shared_ptr<vFile> kdtStoredFile(std::string_view name, const long long (&fields)[7],
                                     std::string_view type) {
  vPOStream out;
  vString nameObject(name), typeObject(type);
  vPersist::save(&nameObject, out);
  for (long long n : fields) out.putNumber(n);
  vPersist::save(&typeObject, out);
  auto file = std::make_shared<vFile>();
  vPIStream in(out.text());
  file->restoreContents(in);
  return in.fail() ? nullptr : file;
}

std::shared_ptr<vFile> kdtNamedFile(std::string_view name, std::string_view type) {
  const long long none[7] = {};
  return kdtStoredFile(name, none, type);
}

vString kdtText(const vCollectable* value) {
  auto* s = vCast<const vString>(value);
  return s ? *s : vString();
}

int kdtIntValue(const vCollectable* value, int fallback) {
  auto* i = vCast<const vInt>(value);
  return i ? i->value() : fallback;
}

// Tokens from 1 to kdtTok::Last are answered from a table indexed by token, others by the ordinary
// lookup. The table holds pointers to entries, so any change that adds or removes an entry must
// also change generation(), or a stale pointer would be followed here. Though const, this method
// may rewrite the table.
vCollectable* kdtRecord::get(int token) const {
  if (token < 1 || token > kdtTok::Last) return find(kdtFSToken(token));
  // Records are read far more often than changed: one walk over the entries per change.
  if (!fields_.slots || fields_.generation != generation()) refillSlots();
  const vAssociation* entry = (*fields_.slots)[static_cast<std::size_t>(token)];
  return entry ? entry->value() : nullptr;
}

void kdtRecord::refillSlots() const {
  if (!fields_.slots)
    fields_.slots = std::make_unique<std::array<const vAssociation*, kdtTok::Last + 1>>();
  // Entries removed since the last fill must not leave their pointers behind. Index 0 stays null,
  // as no token below 1 is stored.
  fields_.slots->fill(nullptr);
  // Exactly the keys a lookup with a token would match: tokens, by value.
  forEach([&](const vAssociation& entry) {
    const vCollectable* key = entry.key();
    // The exact type test also makes the static_cast below valid. Tokens outside the table's range
    // are skipped, since get() looks those up with find().
    if (!key || typeid(*key) != typeid(kdtFSToken)) return;
    const int value = static_cast<const kdtFSToken*>(key)->value();
    if (value >= 1 && value <= kdtTok::Last)
      (*fields_.slots)[static_cast<std::size_t>(value)] = &entry;
  });
  fields_.generation = generation();
}

void kdtRecord::put(int token, vCollectablePtr value) {
  insertOrAssign(std::make_shared<kdtFSToken>(token), std::move(value));
}

bool kdtRecord::removeField(int token) {
  return remove(kdtFSToken(token));
}

int kdtRecord::intField(int token, int fallback) const {
  return kdtIntValue(get(token), fallback);
}

vString kdtRecord::stringField(int token) const {
  return kdtText(get(token));
}

// Gives a fixed order for saving: token keys first, by number, then other keys by hash. Keys 7, a
// string and 3 come out as 3, 7 and the string. The stable sort keeps entries of equal rank in the
// order of entries().
std::vector<vAssociation*> kdtRecord::saveOrder() const {
  std::vector<vAssociation*> order = entries();
  auto rank = [](const vAssociation* a) {
    auto* t = dynamic_cast<const kdtFSToken*>(a->key());
    return t ? std::make_pair(0, static_cast<long long>(t->value()))
             : std::make_pair(1, static_cast<long long>(a->key() ? a->key()->hash() : 0));
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](const vAssociation* a, const vAssociation* b) { return rank(a) < rank(b); });
  return order;
}

// Besides returning the value, it remembers the key and value found until the next lookup; a miss
// sets both to null. They are plain pointers into the entry, so use them before the entry is
// changed or removed.
vCollectable* kdtTextHash::lookup(std::string_view key) const {
  probe_.resize(0);
  probe_.append(key);
  vAssociation* entry = findEntry(probe_);
  foundKey_ = entry ? dynamic_cast<vString*>(entry->key()) : nullptr;
  foundValue_ = entry ? entry->value() : nullptr;
  return foundValue_;
}

std::vector<vAssociation*> kdtTextHash::saveOrder() const {
  std::vector<vAssociation*> order = entries();
  auto key = [](const vAssociation* a) {
    const vCollectable* k = a->key();
    // The text decides between keys with equal hashes, so their order does not depend on how
    // entries() lists them.
    return std::make_pair(k ? k->hash() : 0u, kdtText(k).str());
  };
  std::sort(order.begin(), order.end(),
            [&](const vAssociation* a, const vAssociation* b) { return key(a) < key(b); });
  return order;
}

kdtNameAndType::kdtNameAndType() : kdtNameAndType("", "") {}

// The list holds the name at position 0 and the type at position 1; name() and type() rely on
// these places.
kdtNameAndType::kdtNameAndType(std::string_view name, std::string_view type) {
  append(kdtStr(name));
  append(kdtStr(type));
}

vString kdtNameAndType::name() const {
  return kdtText(at(0));
}
vString kdtNameAndType::type() const {
  return kdtText(at(1));
}

void kdtNameAndType::set(std::string_view name, std::string_view type) {
  // append() adds at the end, so without clearing first, position 0 would still hold the old name.
  clear();
  append(kdtStr(name));
  append(kdtStr(type));
}

// Compares name and type joined, first without regard to case, then exactly to break a tie.
// "Times" and "times" tie in the first step; in the second "T" sorts before "t", which gives -1.
// The result is 0 only when the joined texts are identical.
int kdtNameAndType::compareTo(const vCollectable& other) const {
  auto* o = dynamic_cast<const kdtNameAndType*>(&other);
  if (!o) return vSlist::compareTo(other);
  std::string a = name().str() + type().str();
  std::string b = o->name().str() + o->type().str();
  int c = CompareNoCase(a, b);
  if (c != 0) return c;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool kdtNameAndType::isEqual(const vCollectable& other) const {
  // The type is tested first because compareTo() would compare any other object as a plain list.
  // Case counts here, through the tie-break.
  return dynamic_cast<const kdtNameAndType*>(&other) && compareTo(other) == 0;
}

kdtNameTypeList::kdtNameTypeList() : kdtNameTypeList("") {}

kdtNameTypeList::kdtNameTypeList(std::string_view name, std::vector<std::string> types) {
  append(kdtStr(name));
  auto list = std::make_shared<kdtList_vString>();
  for (const std::string& t : types) list->append(kdtStr(t));
  // Appended even when there are no types, so position 1 holds a list in every newly built object.
  append(list);
}

vString kdtNameTypeList::name() const {
  return kdtText(at(0));
}

bool kdtGeometry::isEqual(const vCollectable& other) const {
  auto* g = dynamic_cast<const kdtGeometry*>(&other);
  return g && g->x == x && g->y == y && g->w == w && g->h == h;
}

// restoreContents() reads the numbers back in this order, so both must change together.
void kdtGeometry::saveContents(vPOStream& out) const {
  out.putNumber(x);
  out.putNumber(y);
  out.putNumber(w);
  out.putNumber(h);
}

void kdtGeometry::restoreContents(vPIStream& in) {
  // The chain stops at the first number that cannot be read, and the fields after it are not
  // touched.
  in.getNumber(x) && in.getNumber(y) && in.getNumber(w) && in.getNumber(h);
}
