// MIF filter speed: the conditional-text filter, the page preparation filter and one table
// extraction (preparation included) on the largest corpus documents, in MB/s of input, beside
// ScanMIF (mifscan_bench) as the reader they are compared with.
//   miffilter_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "mif/frameMifCond.h"
#include "mif/frameMifPass.h"
#include "mif/frameMifPrep.h"
#include "support/vInt.h"

namespace {

namespace fs = std::filesystem;

// Times three MIF filters on up to three corpus documents. The main function registers the three
// benchmarks for each document it finds, then runs them. Each iteration builds a new filter object
// from the input path and writes to a scratch file, so construction and output count towards the
// time as well as the filtering. The scratch file is removed after the last iteration.
const fs::path kCorpus = fs::path(DOCWEAVE_SHARED_DIR) / "corpus/files";
// Bare file names, looked up in kCorpus; with all three present, nine benchmarks run.
const char* const kFiles[] = {"robertbrook__miffy__ApprenticeDAY0318.mif",
                              "robertbrook__miffy__Apprenticeships_Compare_SchedulesCMP.mif",
                              "NetBSD__xsrc__xp_proto.mif"};

// Each benchmark passes a different name, so none writes over another's output.
std::string Scratch(const char* name) {
  return (fs::temp_directory_path() / (std::string("docweave-bench-") + name)).string();
}

void BM_Cond(benchmark::State& state, std::string path) {
  vHash shown;
  shown.insert(std::make_shared<vString>("Inserted"), std::make_shared<vInt>(1));
  vFile out{vString(Scratch("cond.mif"))};
  for (auto _ : state) {
    frameMifCond cond{vFile{vString(path)}};
    if (!cond.fCondPassThruMIF(out, shown)) state.SkipWithError("the filter failed");
  }
  // The rate counts input bytes, whatever the filter writes: 10 iterations over a 2 MB document
  // count as 20 MB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
  out.remove();
}

void BM_Prep(benchmark::State& state, std::string path) {
  vFile out{vString(Scratch("prep.mif"))};
  for (auto _ : state) {
    frameMifPrep prep{vFile{vString(path)}};
    // Declared inside the loop so that each iteration starts with empty collections.
    vSet rects;
    vHash frames, tables, flows;
    if (!prep.fPrepPassThruMIF(out, &rects, &frames, &tables, &flows)) {
      state.SkipWithError("the filter failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
  out.remove();
}

// The preparation (once per document) and the extraction of its first dropped table.
void BM_ExtractTable(benchmark::State& state, std::string path) {
  vFile out{vString(Scratch("table.mif"))};
  for (auto _ : state) {
    frameMifPass pass{vFile{vString(path)}};
    const vSet& tables = pass.OrigDelTblsSet();
    // The elements are pointers, hence the double dereference; the cast is unchecked and relies on
    // the set holding vInt. With an empty set, id 1 is asked for instead.
    int id = tables.empty() ? 1 : static_cast<const vInt&>(**tables.begin()).value();
    if (!pass.fPassPassThruMIF(out, frameMifPass::kTable, id)) {
      state.SkipWithError("the filter failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
  out.remove();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A missing corpus ends the run with status 0, so it does not count as a failure.
  if (!fs::is_directory(kCorpus)) {
    std::printf("miffilter_bench: no MIF corpus in ../shared, nothing to measure\n");
    return 0;
  }
  for (const char* name : kFiles) {
    std::string path = (kCorpus / name).string();
    if (!fs::exists(path)) continue;
    benchmark::RegisterBenchmark(("cond/" + std::string(name)).c_str(), BM_Cond, path);
    benchmark::RegisterBenchmark(("prep/" + std::string(name)).c_str(), BM_Prep, path);
    benchmark::RegisterBenchmark(("extract/" + std::string(name)).c_str(), BM_ExtractTable, path);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
