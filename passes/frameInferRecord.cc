// The scan record's form of the inferences.
#include "passes/frameInferRecord.h"

#include "support/vAssociation.h"

// Style and reason share one string with a tab between them, which frameReadInferences splits
// again, so a style name must not contain a tab.
std::shared_ptr<kdtHash_vString> frameInferenceRecord(const frameInferences& inferred) {
  auto record = std::make_shared<kdtHash_vString>();
  for (const auto& [tag, inference] : inferred)
    record->insertOrAssign(std::make_shared<vString>(tag),
                           std::make_shared<vString>(inference.style + '\t' + inference.reason));
  return record;
}

frameInferences frameReadInferences(const kdtTextHash& record) {
  frameInferences out;
  for (const vAssociation* entry : record.orderedEntries()) {
    auto* tag = dynamic_cast<const vString*>(entry->key());
    auto* value = dynamic_cast<const vString*>(entry->value());
    if (!tag || !value) continue;
    std::string text = value->str();
    std::size_t tab = text.find('\t');
    frameInference inference;
    // Splits at the first tab, so a reason may hold tabs itself. Without a tab the whole text is
    // the style and the reason stays empty.
    inference.style = text.substr(0, tab);
    if (tab != std::string::npos) inference.reason = text.substr(tab + 1);
    // An entry without a style is dropped.
    if (!inference.style.empty()) out[tag->str()] = std::move(inference);
  }
  return out;
}
