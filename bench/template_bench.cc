// Speed of the template work a large manual causes: loading a template with thousands of
// mappings, character mapping of long text, and the upkeep after a scan of many formats.
#include <benchmark/benchmark.h>

#include <string>

#include "template/kdtLookups.h"
#include "template/kdtTemplateFile.h"

namespace {

// A template whose document entry maps `n` paragraph formats.
kdtFileSet BigTemplate(int n) {
  kdtFileSet set;
  auto doc = std::make_shared<kdtFile>();
  for (int i = 0; i < n; ++i)
    doc->mappings()
        ->entry(kdtTok::Paragraphs)
        ->AddSorted("Format" + std::to_string(i * 7919 % n), kdtStr("Default"));
  set.files()->add("", doc);
  return set;
}

void BM_LoadTemplate(benchmark::State& state) {
  std::string text = kdtTemplateText(BigTemplate(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(kdtLoadTemplateText(text).fileSet);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadTemplate)->Arg(100)->Arg(3000);

void BM_MapCharacters(benchmark::State& state) {
  kdtCharMapSet set;
  kdtCharMapSet_Entry* normal = set.entry(kdtTok::Normal);
  normal->put(kdtTok::MaxCharSize, kdtInt(4));
  normal->AddSorted("&", kdtStr("&amp;"));
  normal->AddSorted("<", kdtStr("&lt;"));
  normal->AddSorted(">", kdtStr("&gt;"));
  normal->AddSorted("\xd5", kdtStr("&rsquo;"));
  std::string line = "The quick <brown> fox & the lazy dog\xd5s tail. ";
  std::string text;
  // A short piece of text as the convert pass hands over, and a long one.
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += line;
  text.resize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    vString t(text);
    MapCharacters(t, set, false);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MapCharacters)->Arg(40)->Arg(1 << 20);

void BM_SyncMappings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kdtScan_Styles scanned;
  for (int i = 0; i < n; ++i)
    scanned.names(kdtTok::Paragraphs)->insert(kdtStr("Format" + std::to_string(i)));
  for (auto _ : state) {
    kdtMappings mappings;
    SyncMappings(mappings, scanned);
    benchmark::DoNotOptimize(mappings.entry(kdtTok::Paragraphs)->count());
  }
}
BENCHMARK(BM_SyncMappings)->Arg(100)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The upkeep after a scan of a document split into `n` pages.
void BM_AfterScanSplitDocument(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    kdtFileSet set;
    auto doc = std::make_shared<kdtFile>(*set.files()->file(0));
    doc->put(kdtTok::FileInfo, std::make_shared<vFile>(vString("/tmp/manual.fm")));
    set.files()->add("", doc);
    kdtStyleSet* styles = set.styleSets()->set(0);
    styles->entry(kdtTok::Paragraphs)->AddSorted("Chapter", std::make_shared<kdtStyle_Data>());
    styles->entry(kdtTok::Paragraphs)->style("Chapter")->put(kdtTok::Options, kdtInt(8));
    doc->scan().paraCounts()->insert(kdtStr("Body"), kdtInt(n));
    state.ResumeTiming();
    AfterScan(*doc, *set.options(), set.regNames(), set.dosNames(), kdtEdition::kVintner);
    benchmark::DoNotOptimize(doc->externFiles()->entry(kdtTok::NewFiles)->count());
  }
}
BENCHMARK(BM_AfterScanSplitDocument)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
