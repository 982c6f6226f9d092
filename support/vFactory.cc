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
std::unordered_map<vClassID, vCreator>& registry() {
  static std::unordered_map<vClassID, vCreator> table;
  return table;
}
}  // namespace

bool vFactory::add(vClassID id, vCreator creator) {
  return creator && registry().emplace(id, creator).second;
}

void vFactory::remove(vClassID id) {
  registry().erase(id);
}

vCreator vFactory::find(vClassID id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

std::unique_ptr<vCollectable> vFactory::create(vClassID id) {
  if (vCreator creator = find(id)) return creator();
  char message[96];
  std::snprintf(message, sizeof message,
                "[NOCREATE] RWFactory: no create function for class with ID %hu (0x%hx)", id, id);
  vReportPersistError(message);
  return nullptr;
}

vRegistration::vRegistration(vClassID id, vCreator creator)
    : id_(id), added_(vFactory::add(id, creator)) {}

vRegistration::~vRegistration() {
  if (added_) vFactory::remove(id_);
}

namespace {
const vRegistration registrations[] = {
    {vDateID, vCreate<vDate>},
    {vIntID, vCreate<vInt>},
    {vMimeID, vCreate<vMime>},
    {vStringID, vCreate<vString>},
    {vTimeID, vCreate<vTime>},
    {vHashID, vCreate<vHash>},
    {vPairID, vCreate<vPair>},
    {vSetID, vCreate<vSet>},
    {vSlistID, vCreate<vSlist>},
    {vTableID, vCreate<vTable>},
    {vCountedStringID, vCreate<vCountedString>},
    {vTextStreamID, vCreate<vTextStream>},
    {vTokenizerID, vCreate<vTokenizer>},
    {vAssociationID, vCreate<vAssociation>},
};
}  // namespace
