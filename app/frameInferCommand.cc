// kdt infer: the inferred mapping of a document, shown or written into a template.
#include "app/frameInferCommand.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/frameConverter.h"
#include "app/frameDefaultTemplate.h"
#include "passes/frameInferRecord.h"
#include "support/vFileSystem.h"
#include "support/vMessageSink.h"
#include "template/kdtFSToken.h"
#include "template/kdtFileSet.h"
#include "template/kdtTemplateFile.h"

namespace {

// Runs style inference over one document by loading it through frameConverter with both inference
// options switched on, then reads the records the scan left on file entry 1. Without --write the
// records are printed. With --write the template is loaded a second time, as stored, the gaps in
// its defaults entry are filled from the records, and the result goes to the output path, so the
// options forced on for the scan don't reach the written file.
const char kUsage[] = "usage: kdt infer DOC.mif [--template T.kdt] [--write OUT.kdt]\n";

// The converter's messages (a document it cannot read) go to standard error.
class ErrorMessages : public vMessageSink {
 public:
  explicit ErrorMessages(std::ostream& err) : err_(err) {}
  void show(vMessageKind kind, std::string_view text) override {
    // Messages of other kinds are dropped.
    if (kind == vMessageKind::kError || kind == vMessageKind::kWarning ||
        kind == vMessageKind::kFatal)
      err_ << "kdt: " << text << std::endl;
  }

 private:
  std::ostream& err_;
};

// The default template: below FMHome, else below the FMHome of a build (../fmhome) or of an
// installation (../lib/docweave) beside the folder of the program.
vFile DefaultTemplate() {
  vFile home = frameDefaultTemplateFile(frameFMHome());
  if (home.check()) return home;
  const std::string bin = vFileSystem::executableDirectory();
  for (const char* relative : {"/../fmhome", "/../lib/docweave"}) {
    vFile candidate = frameDefaultTemplateFile(vString(bin + relative));
    if (candidate.check()) return candidate;
  }
  // No candidate passed the check, so the path below FMHome goes back and the caller's error names
  // that place.
  return home;
}

void Show(std::ostream& out, const char* what, const frameInferences& inferred) {
  for (const auto& [tag, inference] : inferred) {
    out << what << " `" << tag << "' -> " << inference.style;
    if (!inference.reason.empty()) out << " (" << inference.reason << ")";
    out << '\n';
  }
}

}  // namespace

int frameAddInferredMappings(kdtFileSet& fileSet, int kind, const frameInferences& inferred) {
  kdtSelection_Files* files = fileSet.files();
  // File entry 0 holds the defaults. A missing link anywhere in this chain leaves `entry` null,
  // and the result is 0 with nothing changed.
  kdtFile* defaults = files ? files->file(0) : nullptr;
  kdtMappings* mappings = defaults ? defaults->mappings() : nullptr;
  kdtMappings_Entry* entry = mappings ? mappings->entry(kind) : nullptr;
  if (!entry) return 0;
  int set = 0;
  for (const auto& [tag, inference] : inferred) {
    const int at = entry->position(tag);
    // A negative position means the entry doesn't know the tag yet, so it is inserted in sorted
    // order. A known tag with an empty value is filled in place, and one that has a value is left
    // alone and not counted.
    if (at < 0) {
      set += entry->AddSorted(tag, std::make_shared<vString>(inference.style));
    } else if (kdtText(entry->value(tag)).empty()) {
      entry->table()->insertOrAssign(std::make_shared<vString>(tag),
                                     std::make_shared<vString>(inference.style));
      // The value went straight into the table, so the entry's line for this tag has to be rebuilt
      // separately.
      entry->refreshLine(static_cast<std::size_t>(at));
      ++set;
    }
  }
  return set;
}

int frameInferCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::string document, templatePath, writePath;
  bool options = true;
  // An option without a following value, an option repeated after a non-empty value, a second
  // document and an empty argument all fall through to the usage error. After "--" a name that
  // starts with a dash is taken as the document.
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (options && std::strcmp(arg, "--") == 0) {
      options = false;
    } else if (options && std::strcmp(arg, "--template") == 0 && i + 1 < argc &&
               templatePath.empty()) {
      templatePath = argv[++i];
    } else if (options && std::strcmp(arg, "--write") == 0 && i + 1 < argc && writePath.empty()) {
      writePath = argv[++i];
    } else if ((!options || arg[0] != '-') && document.empty() && arg[0] != '\0') {
      document = arg;
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (document.empty()) {
    err << kUsage;
    return 2;
  }

  const vFile templateFile =
      templatePath.empty() ? DefaultTemplate() : vFile(vString(templatePath));
  std::shared_ptr<kdtFileSet> run = frameLoadTemplate(templateFile);
  if (!run) {
    err << "kdt: " << templateFile.fullPath().view()
        << ": not a template the converter can use (name one with --template)" << std::endl;
    return 1;
  }
  // Inference is what the command shows: on for this scan whatever the template says.
  run->options()->put(kdtTok::InferMappings, kdtInt(1));
  run->options()->put(kdtTok::InferCharacters, kdtInt(1));

  ErrorMessages messages(err);
  vMessageSink* before = vMessageSink::install(&messages);
  frameConverter converter(run);
  const bool loaded = converter.LoadDocument(document, document);
  // Put back before the early return below, because `messages` is a local object and the sink must
  // not refer to it once the command has ended.
  vMessageSink::install(before);
  if (!loaded) return 1;

  // Entry 1 is the document's own entry. A category without a record leaves its table empty.
  kdtScan& scan = run->files()->file(1)->scan();
  frameInferences paragraphs, characters;
  if (const kdtHash_vString* record = scan.inferred(kdtTok::Paragraphs))
    paragraphs = frameReadInferences(*record);
  if (const kdtHash_vString* record = scan.inferred(kdtTok::Characters))
    characters = frameReadInferences(*record);

  if (writePath.empty()) {
    Show(out, "paragraph format", paragraphs);
    Show(out, "character format", characters);
    if (paragraphs.empty() && characters.empty())
      out << document << ": every format is mapped or suggests no style\n";
    // The stream's state decides the exit code, so output that could not be written ends in 1.
    return out.good() ? 0 : 1;
  }

  // The template as stored, not as normalised for a run: only the mapping entries are new.
  kdtLoadResult stored = kdtLoadTemplate(templateFile.fullPath());
  if (!stored.fileSet) {
    err << "kdt: " << templateFile.fullPath().view() << ": " << stored.error << std::endl;
    return 1;
  }
  const int added = frameAddInferredMappings(*stored.fileSet, kdtTok::Paragraphs, paragraphs) +
                    frameAddInferredMappings(*stored.fileSet, kdtTok::Characters, characters);
  std::string error;
  if (!kdtStoreTemplate(*stored.fileSet, vString(writePath), &error)) {
    err << "kdt: " << error << std::endl;
    return 1;
  }
  out << writePath << ": " << added << " inferred mapping entries added\n";
  return out.good() ? 0 : 1;
}
