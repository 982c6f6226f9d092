// Loads arbitrary bytes as a template file: refused or loaded, never a crash. A loaded template
// is then used the way the converter and the template tool use one: stored again, exported and
// rebuilt, its lists refreshed and its lookups and post-scan upkeep run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/vPersistError.h"
#include "template/kdtEFiles.h"
#include "template/kdtLookups.h"
#include "template/kdtSource.h"
#include "template/kdtTemplateFile.h"

namespace {

void Exercise(kdtFileSet& set) {
  kdtFileSet copy(set);
  (void)copy;
  // Building fills in what a hostile file left out; after that one round the text is stable.
  std::string source, error;
  if (kdtExportSource(set, source, &error)) {
    vCollectablePtr rebuilt = kdtParseSource(source, &error);
    auto* once = dynamic_cast<kdtFileSet*>(rebuilt.get());
    if (!once) std::abort();
    std::string again;
    if (!kdtExportSource(*once, again, &error)) std::abort();
    vCollectablePtr twice = kdtParseSource(again, &error);
    auto* second = dynamic_cast<kdtFileSet*>(twice.get());
    if (!second || kdtTemplateText(*second) != kdtTemplateText(*once)) std::abort();
  }
  kdtSelection_Files* files = set.files();
  kdtSelection_CharMapSets* sets = set.charMapSets();
  for (std::size_t i = 0; files && i < files->count(); ++i) {
    kdtFile* file = files->file(i);
    if (!file) continue;
    vString name;
    for (int kind : {kdtTok::Paragraphs, kdtTok::Characters, kdtTok::Markers})
      ResolveStyle(*file, kind, "Body", name);
    for (int kind : {kdtTok::NewFiles, kdtTok::Tables, kdtTok::AnchoredFrames})
      ResolveExternStyle(*file, kind, "0", name);
    if (sets) {
      kdtCharMapSet* map = ResolveCharMapSet(*file, *sets, "Symbol");
      vString text("a <b> & \"c\" \xe9");
      MapCharacters(text, *map, true);
      MapSymbol(text, *map, false);
      if (file->mappings() && file->linkedStyleSet())
        PruneMappings(*file->mappings(), *file->linkedStyleSet(), *sets);
    }
    file->scan().paraCounts()->insert(kdtStr("Body"), kdtInt(3));
    file->scan().files()->items(kdtTok::Tables)->append(std::make_shared<kdtNameTypeList>("1"));
    if (set.options())
      AfterScan(*file, *set.options(), set.regNames(), set.dosNames(), kdtEdition::kVintner);
    if (i > 0) ReleaseExternNames(set, *file);
  }
  if (files) files->refreshAll();
  if (kdtSelection_StyleSets* styles = set.styleSets()) styles->refreshAll();
  kdtTemplateText(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool hooked = [] {
    vSetPersistErrorHook([](std::string_view) {});
    return true;
  }();
  (void)hooked;
  kdtLoadResult loaded =
      kdtLoadTemplateText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (loaded.fileSet) Exercise(*loaded.fileSet);
  return 0;
}
