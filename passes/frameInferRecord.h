// frameInferRecord: what inference chose, as the scan record keeps it (format -> "Style<TAB>
// reason"), so that the convert pass, `kdt infer` and the mapping window read what the scan
// decided instead of deciding again.
#ifndef DOCWEAVE_PASSES_FRAMEINFERRECORD_H_
#define DOCWEAVE_PASSES_FRAMEINFERRECORD_H_

#include <memory>

#include "passes/frameInferStyles.h"
#include "template/kdtRecord.h"

std::shared_ptr<kdtHash_vString> frameInferenceRecord(const frameInferences& inferred);
// The inferences of a record; entries that are no text are skipped.
frameInferences frameReadInferences(const kdtTextHash& record);

#endif  // DOCWEAVE_PASSES_FRAMEINFERRECORD_H_
