// The creator registry, with the support library's own classes registered in this file so
// that they are linked into every program that restores a graph.
#include "support/vFactory.h"

#include <cstdio>
#include <unordered_map>

#include "support/vAssociation.h"
#include "support/vCountedString.h"
#include "support/vDate.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vMime.h"
#include "support/vPair.h"
#include "support/vPersistError.h"
#include "support/vSet.h"
#include "support/vSlist.h"
#include "support/vString.h"
#include "support/vTable.h"
#include "support/vTextStream.h"
#include "support/vTime.h"
#include "support/vTokenizer.h"

namespace {
// `unique` is never null, because add() refuses a null creator; `shared` may be null, and
// createShared() then falls back to `unique`.
struct Creators {
  vCreator unique;
  vSharedCreator shared;
};
// A local static is built on first use, so a registration in another file can run before this
// file's statics are initialised. It is also complete before that registration's constructor ends,
// so it outlives the registration and the destructor can still erase from it.
std::unordered_map<vClassID, Creators>& registry() {
  static std::unordered_map<vClassID, Creators> table;
  return table;
}

// Gives the identifier in decimal and hex: 1294 reads "1294 (0x50e)".
void unknownClass(vClassID id) {
  char message[96];
  std::snprintf(message, sizeof message,
                "[NOCREATE] RWFactory: no create function for class with ID %hu (0x%hx)", id, id);
  vReportPersistError(message);
}
}  // namespace

// emplace() leaves an existing entry alone, so the first registration of an identifier wins.
bool vFactory::add(vClassID id, vCreator creator, vSharedCreator shared) {
  return creator && registry().emplace(id, Creators{creator, shared}).second;
}

void vFactory::remove(vClassID id) {
  registry().erase(id);
}

vCreator vFactory::find(vClassID id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second.unique;
}

std::unique_ptr<vCollectable> vFactory::create(vClassID id) {
  if (vCreator creator = find(id)) return creator();
  unknownClass(id);
  return nullptr;
}

vCollectablePtr vFactory::createShared(vClassID id) {
  auto it = registry().find(id);
  if (it == registry().end()) {
    unknownClass(id);
    return nullptr;
  }
  // Without a shared creator the unique pointer is converted, which hands its object to a new
  // shared handle at the cost of a second allocation.
  if (it->second.shared) return it->second.shared();
  return it->second.unique();
}

vRegistration::vRegistration(vClassID id, vCreator creator, vSharedCreator shared)
    : id_(id), added_(vFactory::add(id, creator, shared)) {}

vRegistration::~vRegistration() {
  // A registration that was refused must not erase the entry, which belongs to whoever took the
  // identifier first.
  if (added_) vFactory::remove(id_);
}

namespace {
// Each row needs an identifier of its own: a repeated one is refused without a message, and only
// added_ records it.
const vRegistration registrations[] = {
    {vDateID, vCreate<vDate>, vCreateShared<vDate>},
    {vIntID, vCreate<vInt>, vCreateShared<vInt>},
    {vMimeID, vCreate<vMime>, vCreateShared<vMime>},
    {vStringID, vCreate<vString>, vCreateShared<vString>},
    {vTimeID, vCreate<vTime>, vCreateShared<vTime>},
    {vHashID, vCreate<vHash>, vCreateShared<vHash>},
    {vPairID, vCreate<vPair>, vCreateShared<vPair>},
    {vSetID, vCreate<vSet>, vCreateShared<vSet>},
    {vSlistID, vCreate<vSlist>, vCreateShared<vSlist>},
    {vTableID, vCreate<vTable>, vCreateShared<vTable>},
    {vCountedStringID, vCreate<vCountedString>, vCreateShared<vCountedString>},
    {vTextStreamID, vCreate<vTextStream>, vCreateShared<vTextStream>},
    {vTokenizerID, vCreate<vTokenizer>, vCreateShared<vTokenizer>},
    {vAssociationID, vCreate<vAssociation>, vCreateShared<vAssociation>},
};
}  // namespace
