// Whole-process conversion speed: `docweave convert` as a user runs it (start-up, template load,
// scan, convert, writing the pages), beside mifwalk (the floor: one byte-at-a-time pass doing the
// least work any MIF scanner must do), on the same files in the same run: the largest corpus
// files and a synthetic file of over 100 MB made by repeating the text flows of the largest one.
// Prints MB/s of input, the ratio docweave/mifwalk, docweave's CPU time, each program's peak memory
// and the size of the largest page written, which is what the converter's peak memory may grow
// with. A child's peak counts the harness's own memory until the child starts its program, so the
// table also gives that floor (the peak of /bin/true started the same way).
// The table's figures come from rounds in which the two programs run in turn on each file, and
// are the medians of the rounds: on a shared machine the load drifts, and two programs measured
// one after the other would each see another load. The benchmark runs before it keep the usual
// output of the benchmark library.
//   convert_bench [--rounds N] [benchmark flags]   (N rounds of the table, 7 by default)
//   convert_bench --synthetic FROM TO BYTES   (used by the run to make the synthetic file)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/benchProcess.h"

namespace {

namespace fs = std::filesystem;

struct Measure {
  double convertSeconds = 0, walkSeconds = 0;
  double convertCpuSeconds = 0;  // user and system time of one conversion, all its threads
  long convertPeakKb = 0, walkPeakKb = 0;
  std::uint64_t bytes = 0, largestPage = 0;
};
std::map<std::string, Measure> results;

// This run's own folder: runs at the same time on one machine never share a file.
fs::path RunDir() {
  return fs::temp_directory_path() / ("docweave-convert-bench-" + std::to_string(getpid()));
}

// A folder of its own for each input, holding a copy of it: the pages are written beside it.
fs::path WorkDir(const std::string& path) {
  fs::path dir = RunDir() / fs::path(path).stem();
  fs::create_directories(dir);
  fs::path copy = dir / fs::path(path).filename();
  if (!fs::exists(copy)) fs::copy_file(path, copy);
  return dir;
}

std::string Converter() {
  return (benchSelfDir().parent_path() / "fmhome" / "docweave").string();
}

// The size of the largest page written into `dir`, beside the input `name`.
std::uint64_t LargestPage(const fs::path& dir, const std::string& name) {
  std::uint64_t largest = 0;
  for (const auto& item : fs::directory_iterator(dir)) {
    if (item.path().filename() != name) largest = std::max(largest, item.file_size());
  }
  return largest;
}

void BM_docweave(benchmark::State& state, std::string path, std::string templateFile) {
  const fs::path dir = WorkDir(path);
  const std::string name = fs::path(path).filename().string();
  const std::string converter = Converter();
  long peak = 0;
  double cpu = 0;
  for (auto _ : state) {
    benchChildCost cost;
    const bool ran = benchRunChild({converter, "convert", "--template", templateFile, name}, &cost,
                                   nullptr, dir);
    peak = cost.peakKb;
    cpu += cost.cpuSeconds;
    if (!ran) {
      state.SkipWithError("docweave convert failed");
      break;
    }
    state.SetIterationTime(cost.wallSeconds);
  }
  Measure& m = results[path];
  m.bytes = fs::file_size(path);
  m.convertPeakKb = peak;
  if (state.iterations() > 0) m.convertCpuSeconds = cpu / static_cast<double>(state.iterations());
  m.largestPage = LargestPage(dir, name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.bytes));
  state.counters["peak_KiB"] = static_cast<double>(peak);
  state.counters["largest_page_KiB"] = static_cast<double>(m.largestPage) / 1024;
}

void BM_mifwalk(benchmark::State& state, std::string path) {
  const std::uint64_t size = fs::file_size(path);
  long peak = 0;
  for (auto _ : state) {
    benchChildCost cost;
    const bool ran = benchRunChild({(benchSelfDir() / "mifwalk").string(), path}, &cost);
    peak = cost.peakKb;
    if (!ran) {
      state.SkipWithError("mifwalk did not run (build the mifwalk target)");
      break;
    }
    state.SetIterationTime(cost.wallSeconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["peak_KiB"] = static_cast<double>(peak);
  results[path].walkPeakKb = peak;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The table's figures for one file: `rounds` rounds of mifwalk and then docweave, the medians of
// their wall times and of docweave's CPU time, and the highest peak of each. False when a run
// failed.
bool MeasureInTurn(const std::string& path, const std::string& templateFile, int rounds,
                   Measure& m) {
  const fs::path dir = WorkDir(path);
  const std::string name = fs::path(path).filename().string();
  const std::string converter = Converter();
  std::vector<double> walk, convert, cpu;
  for (int i = 0; i < rounds; ++i) {
    benchChildCost w, c;
    if (!benchRunChild({(benchSelfDir() / "mifwalk").string(), path}, &w)) return false;
    if (!benchRunChild({converter, "convert", "--template", templateFile, name}, &c, nullptr, dir))
      return false;
    walk.push_back(w.wallSeconds);
    convert.push_back(c.wallSeconds);
    cpu.push_back(c.cpuSeconds);
    m.walkPeakKb = std::max(m.walkPeakKb, w.peakKb);
    m.convertPeakKb = std::max(m.convertPeakKb, c.peakKb);
  }
  m.walkSeconds = Median(walk);
  m.convertSeconds = Median(convert);
  m.convertCpuSeconds = Median(cpu);
  m.bytes = fs::file_size(path);
  m.largestPage = LargestPage(dir, name);
  return true;
}

// The synthetic file, made in a child of its own (--synthetic), so the harness never holds the
// file's text: a child's peak memory counts the harness's own until the child starts its program.
std::string MakeSynthetic(const std::string& from, std::uint64_t atLeast) {
  fs::create_directories(RunDir());
  const std::string path = (RunDir() / "docweave-convert-bench.mif").string();
  benchChildCost cost;
  if (!benchRunChild({(benchSelfDir() / "convert_bench").string(), "--synthetic", from, path,
                      std::to_string(atLeast)},
                     &cost)) {
    return {};
  }
  return path;
}

// The template to convert with: the default one of the build's FMHome when there is one, else a
// newly made template.
std::string TemplateFile() {
  const fs::path fmhome =
      benchSelfDir().parent_path() / "fmhome" / "fminit" / "docweave" / "vintner.kdt";
  if (fs::exists(fmhome)) return fmhome.string();
  fs::create_directories(RunDir());
  const fs::path made = RunDir() / "docweave-convert-bench.kdt";
  benchChildCost cost;
  if (!benchRunChild({(benchSelfDir() / "kdt").string(), "new", "-o", made.string()}, &cost)) {
    return {};
  }
  return made.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--synthetic") {
    return benchWriteSynthetic(argv[2], argv[3], std::stoull(argv[4])) ? 0 : 1;
  }
  int rounds = 7;
  if (argc >= 3 && std::string(argv[1]) == "--rounds") {
    rounds = std::max(1, std::atoi(argv[2]));
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  const fs::path corpus = fs::path(DOCWEAVE_SHARED_DIR) / "corpus" / "files";
  std::vector<std::string> files = benchLargestFiles(corpus, 3);
  if (files.empty()) {
    std::fprintf(stderr, "convert_bench: no MIF corpus at %s\n", corpus.c_str());
    return 0;
  }
  const std::string templateFile = TemplateFile();
  if (templateFile.empty()) {
    std::fprintf(stderr, "convert_bench: no template (build the kdt target)\n");
    return 1;
  }
  const std::string synthetic = MakeSynthetic(files.front(), 110u << 20);
  if (!synthetic.empty()) files.push_back(synthetic);

  for (const std::string& f : files) {
    const std::string name = fs::path(f).filename().string();
    results[f];
    benchmark::RegisterBenchmark(("docweave/" + name).c_str(), BM_docweave, f, templateFile)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(("mifwalk/" + name).c_str(), BM_mifwalk, f)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& [path, m] : results) {
    m = Measure{};
    if (!MeasureInTurn(path, templateFile, rounds, m)) {
      std::fprintf(stderr, "convert_bench: %s: a run failed\n", path.c_str());
      m = Measure{};
    }
  }

  // The converter reads on two threads (the scanner runs ahead of the parser): its CPU time is
  // given beside its wall time, and the ratio is of wall times.
  std::printf("\nmedians of %d rounds, each mifwalk then docweave on the same file:\n", rounds);
  std::printf("%-52s %9s %13s %12s %8s %13s %15s %13s %13s\n", "file", "MB", "docweave MB/s",
              "mifwalk MB/s", "ratio", "docweave CPU", "docweave peak", "mifwalk peak",
              "largest page");
  for (const auto& [path, m] : results) {
    if (m.convertSeconds <= 0 || m.walkSeconds <= 0) continue;
    const double mb = static_cast<double>(m.bytes) / 1e6;
    std::printf("%-52s %9.1f %13.1f %12.1f %8.2f %9.0f ms %11ld KiB %9ld KiB %9llu KiB\n",
                fs::path(path).filename().c_str(), mb, mb / m.convertSeconds, mb / m.walkSeconds,
                m.walkSeconds / m.convertSeconds, m.convertCpuSeconds * 1e3, m.convertPeakKb,
                m.walkPeakKb, static_cast<unsigned long long>(m.largestPage / 1024));
  }
  benchChildCost floorRun;
  benchRunChild({"/bin/true"}, &floorRun);
  std::printf("measurement floor (peak of /bin/true started the same way): %ld KiB\n",
              floorRun.peakKb);
  std::error_code ec;
  fs::remove_all(RunDir(), ec);  // the synthetic file and the pages with it
  return 0;
}
