// Loading and storing template files.
#include "template/kdtTemplateFile.h"

#include <sstream>

#include "support/vFile.h"
#include "support/vInFile.h"
#include "support/vOutFile.h"
#include "support/vPersist.h"
#include "support/vPersistError.h"
#include "support/vPersistTag.h"
#include "support/vPortableStream.h"

namespace {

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
