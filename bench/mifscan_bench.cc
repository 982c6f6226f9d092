// MIF reading speed: ScanMIF with a pass that records nothing, beside mifwalk (the floor: one
// byte-at-a-time pass doing the least work any MIF scanner must do), on the same files in the
// same run: the largest corpus files and a synthetic file of over 100 MB made by repeating the
// text flows of the largest one. Both are timed in CPU seconds (mifwalk's from its child's
// resource usage, so starting it does not count), which keeps the ratio steady on a busy
// machine. Prints MB/s, the ratio ScanMIF/mifwalk and ScanMIF's peak memory, measured in a
// child process of its own (its VmHWM), so the harness's own memory does not count.
//   mifscan_bench [benchmark flags]        run everything
//   mifscan_bench --scan FILE              one ScanMIF run (used for the memory measurement)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/benchProcess.h"
#include "mif/frameMif.h"
#include "mif/frameMifSilentPass.h"

namespace {

namespace fs = std::filesystem;

struct Measure {
  double scanSeconds = 0, walkSeconds = 0;
  long scanPeakKb = 0;
  std::uint64_t bytes = 0;
};
std::map<std::string, Measure> results;

int ScanOnce(const std::string& path) {
  frameMifSilentPass pass{vFile{vString(path)}};
  frameMif parser;
  int r = parser.ScanMIF(pass);
  benchmark::DoNotOptimize(pass.calls);
  return r == 1 ? 0 : 1;
}

// The peak resident memory of this process (VmHWM), in KiB.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

void BM_ScanMIF(benchmark::State& state, std::string path) {
  std::uint64_t size = fs::file_size(path);
  for (auto _ : state) {
    if (ScanOnce(path) != 0) state.SkipWithError("ScanMIF failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  benchChildCost cost;
  std::string out;
  benchRunChild({(benchSelfDir() / "mifscan_bench").string(), "--scan", path}, &cost, &out);
  long peak = out.empty() ? -1 : std::stol(out);
  state.counters["peak_KiB"] = static_cast<double>(peak);
  Measure& m = results[path];
  m.bytes = size;
  m.scanPeakKb = peak;
}

void BM_mifwalk(benchmark::State& state, std::string path) {
  std::uint64_t size = fs::file_size(path);
  for (auto _ : state) {
    benchChildCost cost;
    std::string out;
    if (!benchRunChild({(benchSelfDir() / "mifwalk").string(), path}, &cost, &out)) {
      state.SkipWithError("mifwalk did not run (build the mifwalk target)");
      break;
    }
    state.SetIterationTime(cost.cpuSeconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Collects the mean time per run of each benchmark for the ratio table.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      double n = static_cast<double>(run.iterations);
      for (auto& [path, m] : results) {
        if (name.find(fs::path(path).filename().string()) == std::string::npos) continue;
        if (name.starts_with("ScanMIF")) m.scanSeconds = run.cpu_accumulated_time / n;
        if (name.starts_with("mifwalk")) m.walkSeconds = run.real_accumulated_time / n;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--scan") {
    int r = ScanOnce(argv[2]);
    std::printf("%ld\n", PeakKb());
    return r;
  }

  const fs::path corpus = fs::path(DOCWEAVE_SHARED_DIR) / "corpus" / "files";
  std::vector<std::string> files = benchLargestFiles(corpus, 3);
  std::string synthetic;
  if (!files.empty()) {
    synthetic = (fs::temp_directory_path() / "docweave-mifscan-bench.mif").string();
    if (benchWriteSynthetic(files.front(), synthetic, 110u << 20)) {
      files.push_back(synthetic);
    } else {
      synthetic.clear();
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "mifscan_bench: no MIF corpus at %s\n", corpus.c_str());
    return 0;
  }
  for (const std::string& f : files) {
    std::string name = fs::path(f).filename().string();
    results[f];
    benchmark::RegisterBenchmark(("ScanMIF/" + name).c_str(), BM_ScanMIF, f)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(("mifwalk/" + name).c_str(), BM_mifwalk, f)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0);
  }
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-60s %11s %12s %12s %8s %14s\n", "file", "MB", "ScanMIF MB/s", "mifwalk MB/s",
              "ratio", "ScanMIF peak");
  for (const auto& [path, m] : results) {
    if (m.scanSeconds <= 0 || m.walkSeconds <= 0) continue;
    double mb = static_cast<double>(m.bytes) / 1e6;
    std::printf("%-60s %11.1f %12.1f %12.1f %8.2f %10ld KiB\n", fs::path(path).filename().c_str(),
                mb, mb / m.scanSeconds, mb / m.walkSeconds, m.walkSeconds / m.scanSeconds,
                m.scanPeakKb);
  }
  std::error_code ec;
  if (!synthetic.empty()) fs::remove(synthetic, ec);
  return 0;
}
