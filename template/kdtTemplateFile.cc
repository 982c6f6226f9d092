// Loading and storing template files.
#include "template/kdtTemplateFile.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <typeinfo>
#include <unordered_map>

#include "support/vFile.h"
#include "support/vHash.h"
#include "support/vInFile.h"
#include "support/vOutFile.h"
#include "support/vPair.h"
#include "support/vPersist.h"
#include "support/vPersistError.h"
#include "support/vPersistTag.h"
#include "support/vPortableStream.h"
#include "support/vSet.h"
#include "support/vSlist.h"
#include "support/vTable.h"

namespace {

// How many more objects than twice those it holds a template with shared objects may stand for.
constexpr std::uint64_t kSharingAllowance = 100000;

// Keeps the persistence layer from ending the process on bad content while one load runs, and
// keeps the first reason it gave.
class ErrorCapture {
 public:
  ErrorCapture()
      : previous_(vSetPersistErrorHook([this](std::string_view m) {
          if (message_.empty()) message_ = std::string(m);
        })) {}
  ~ErrorCapture() { vSetPersistErrorHook(previous_); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
  vPersistErrorHook previous_;
};

// How many objects the graph below `object` holds when a shared object counts once for every
// place it occurs: what copying, dumping or exporting the graph builds. The total of an object
// held in more than one place is remembered, so a small file of shared objects costs no more than
// its size; totals stop growing at `cap`.
class ExpandedCount {
 public:
  explicit ExpandedCount(std::uint64_t cap) : cap_(cap) {}
  std::uint64_t of(const vCollectablePtr& object) {
    if (!object) return 0;
    // Only an object with more than one owner can occur in more than one place.
    const bool shared = object.use_count() > 1;
    if (shared)
      if (auto it = totals_.find(object.get()); it != totals_.end()) return it->second;
    ++distinct_;
    std::uint64_t total = 1;
    auto add = [&](const vCollectablePtr& member) { total = std::min(cap_, total + of(member)); };
    const vCollectable* o = object.get();
    switch (KindOf(*o)) {
      case Kind::kHash:
        static_cast<const vHash*>(o)->forEach([&](const vAssociation& a) {
          add(a.sharedKey());
          add(a.sharedValue());
        });
        break;
      case Kind::kList:
        for (const auto& m : *static_cast<const vSlist*>(o)) add(m);
        break;
      case Kind::kSet:
        for (const auto& m : *static_cast<const vSet*>(o)) add(m);
        break;
      case Kind::kTable:
        for (const auto& m : *static_cast<const vTable*>(o)) add(m);
        break;
      case Kind::kPair:
        for (const auto& m : static_cast<const vPair*>(o)->list()) add(m);
        break;
      case Kind::kLeaf:
        break;
    }
    if (shared) totals_.emplace(object.get(), total);
    return total;
  }
  // The number of distinct objects counted so far.
  std::uint64_t distinct() const { return distinct_; }

 private:
  enum class Kind { kLeaf, kHash, kList, kSet, kTable, kPair };
  // Which container an object is, found once for each of the few classes a graph holds.
  Kind KindOf(const vCollectable& o) {
    const std::type_info* type = &typeid(o);
    if (auto it = kinds_.find(type); it != kinds_.end()) return it->second;
    Kind kind = dynamic_cast<const vHash*>(&o)    ? Kind::kHash
                : dynamic_cast<const vSlist*>(&o) ? Kind::kList
                : dynamic_cast<const vSet*>(&o)   ? Kind::kSet
                : dynamic_cast<const vTable*>(&o) ? Kind::kTable
                : dynamic_cast<const vPair*>(&o)  ? Kind::kPair
                                                  : Kind::kLeaf;
    kinds_.emplace(type, kind);
    return kind;
  }

  std::uint64_t cap_;
  std::uint64_t distinct_ = 0;
  std::unordered_map<const std::type_info*, Kind> kinds_;
  std::unordered_map<const vCollectable*, std::uint64_t> totals_;
};

kdtLoadResult Refuse(std::string reason) {
  return {nullptr, std::move(reason)};
}

// Restores the content object that follows the tag.
kdtLoadResult RestoreContent(std::istream& in) {
  ErrorCapture capture;
  vPIStream stream(in);
  vCollectablePtr object = vPersist::restore(stream);
  if (stream.fail() || !object) {
    std::string why = capture.message().empty() ? "the content cannot be read" : capture.message();
    return Refuse("invalid template content: " + why);
  }
  auto fileSet = std::dynamic_pointer_cast<kdtFileSet>(object);
  if (!fileSet || fileSet->classID() != kdtFileSetID)
    return Refuse("the content is not a template (class " + std::to_string(object->classID()) +
                  ")");
  const kdtSelection_Files* files = fileSet->files();
  const kdtFile* defaults = files ? files->file(0) : nullptr;
  if (!defaults) return Refuse("invalid template content: the file list has no defaults entry");
  if (!defaults->mappings() || !defaults->mappings()->selection())
    return Refuse("invalid template content: the defaults entry has no mappings");
  if (!fileSet->options()) return Refuse("invalid template content: the options are missing");
  // A template is a tree; a file may still share objects through back-references, but sharing
  // that multiplies the graph (each level holding the one below twice) would make the first
  // copy of an entry, dump or export build an exponential number of objects.
  ExpandedCount count(std::uint64_t{1} << 40);
  const std::uint64_t expanded = count.of(fileSet);
  if (expanded > 2 * count.distinct() + kSharingAllowance)
    return Refuse("invalid template content: its shared objects stand for " +
                  std::to_string(expanded) + " objects, far more than the file holds");
  return {fileSet, {}};
}

}  // namespace

kdtLoadResult kdtLoadTemplate(const vString& path) {
  return kdtLoadTemplate(vFile(path));
}

kdtLoadResult kdtLoadTemplate(const vFile& given) {
  vFile file(given);
  if (!file.check()) return Refuse("the file does not exist");
  if (file.type() != kdtFileSetTag)
    return Refuse("the file is of type `" + file.type().str() + "', not a template");
  vInFile in(file);
  if (!in.isOpen()) return Refuse("the file cannot be opened");
  if (in.tagFailed()) return Refuse("the file's type tag cannot be read");
  return RestoreContent(in.stream());
}

kdtLoadResult kdtLoadTemplateText(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  {
    ErrorCapture capture;
    vPIStream stream(std::string_view(bytes.substr(0, 1024)));
    auto tag = std::dynamic_pointer_cast<vString>(vPersist::restore(stream));
    if (!tag || *tag != kdtFileSetTag) return Refuse("the text is not a template");
  }
  ErrorCapture capture;
  if (!skipTag(in, vString(kdtFileSetTag))) return Refuse("the file's type tag cannot be read");
  return RestoreContent(in);
}

std::string kdtTemplateText(const kdtFileSet& fileSet) {
  std::ostringstream out;
  writeTag(out, vString(kdtFileSetTag));
  {
    vPOStream stream(out);
    vPersist::save(&fileSet, stream);
    stream.flush();
  }
  return out.str();
}

bool kdtStoreTemplate(const kdtFileSet& fileSet, const vString& path, std::string* error) {
  vFile target(path, vString(kdtFileSetTag));
  vOutFile out(target);
  bool ok = out.isOpen();
  if (ok) {
    vPOStream stream(out.stream());
    vPersist::save(&fileSet, stream);
    ok = stream.flush();
  }
  ok = out.close() && ok;
  if (!ok && error) *error = "cannot write " + path.str();
  return ok;
}
