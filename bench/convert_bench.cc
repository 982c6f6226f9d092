// Whole-process conversion speed: `docweave convert` as a user runs it (start-up, template load,
// scan, convert, writing the pages), beside mifwalk (the floor: one byte-at-a-time pass doing the
// least work any MIF scanner must do), on the same files in the same run: the largest corpus
// files and a synthetic file of over 100 MB made by repeating the text flows of the largest one.
// Prints MB/s of input, the ratio docweave/mifwalk, each program's peak memory and the size of
// the largest page written, which is what the converter's peak memory may grow with. A child's
// peak counts the harness's own memory until the child starts its program, so the table also
// gives that floor (the peak of /bin/true started the same way).
//   convert_bench [benchmark flags]
//   convert_bench --synthetic FROM TO BYTES   (used by the run to make the synthetic file)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Measure {
  double convertSeconds = 0, walkSeconds = 0;
  long convertPeakKb = 0, walkPeakKb = 0;
  std::uint64_t bytes = 0, largestPage = 0;
};
std::map<std::string, Measure> results;

fs::path SelfDir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

// Runs a program in `dir` to its end with its output on the null device; its wall time in
// seconds and its peak resident memory in KiB. True when it ended with status 0.
bool RunChild(const std::vector<std::string>& argv, const fs::path& dir, double* seconds,
              long* peakKb) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string cwd = fs::current_path().string();
  fs::current_path(dir);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  fs::current_path(cwd);
  if (rc != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of its own for each input, holding a copy of it: the pages are written beside it.
fs::path WorkDir(const std::string& path) {
  fs::path dir = fs::temp_directory_path() /
                 ("docweave-convert-bench-" + std::to_string(getpid())) / fs::path(path).stem();
  fs::create_directories(dir);
  fs::path copy = dir / fs::path(path).filename();
  if (!fs::exists(copy)) fs::copy_file(path, copy);
  return dir;
}

void BM_docweave(benchmark::State& state, std::string path, std::string templateFile) {
  const fs::path dir = WorkDir(path);
  const std::string name = fs::path(path).filename().string();
  const std::string converter = (SelfDir().parent_path() / "fmhome" / "docweave").string();
  long peak = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!RunChild({converter, "convert", "--template", templateFile, name}, dir, &seconds, &peak)) {
      state.SkipWithError("docweave convert failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  Measure& m = results[path];
  m.bytes = fs::file_size(path);
  m.convertPeakKb = peak;
  for (const auto& item : fs::directory_iterator(dir)) {
    if (item.path().filename() != name) m.largestPage = std::max(m.largestPage, item.file_size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.bytes));
  state.counters["peak_KiB"] = static_cast<double>(peak);
  state.counters["largest_page_KiB"] = static_cast<double>(m.largestPage) / 1024;
}

void BM_mifwalk(benchmark::State& state, std::string path) {
  const std::uint64_t size = fs::file_size(path);
  long peak = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!RunChild({(SelfDir() / "mifwalk").string(), path}, fs::current_path(), &seconds, &peak)) {
      state.SkipWithError("mifwalk did not run (build the mifwalk target)");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["peak_KiB"] = static_cast<double>(peak);
  results[path].walkPeakKb = peak;
}

// Collects the mean time per run of each benchmark for the ratio table.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      const double seconds = run.GetAdjustedRealTime() / 1e3;  // time unit: ms
      for (auto& [path, m] : results) {
        std::string needle(1, '/');  // not "/" + ...: GCC 12 -O3 warns falsely (-Wrestrict)
        needle += fs::path(path).filename().string();
        if (name.find(needle) == std::string::npos) continue;
        if (name.starts_with("docweave")) m.convertSeconds = seconds;
        if (name.starts_with("mifwalk")) m.walkSeconds = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Writes `to`: the text of `from` with its text flows repeated until it holds `atLeast` bytes.
// Runs in a child of its own (--synthetic), so the harness never holds the file's text: a
// child's peak memory counts the harness's own until the child starts its program.
int WriteSynthetic(const std::string& from, const std::string& to, std::uint64_t atLeast) {
  std::ifstream in(from, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t flows = text.find("\n<TextFlow ");
  if (flows == std::string::npos) return 1;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << text.substr(0, flows);
  const std::string_view body = std::string_view(text).substr(flows);
  for (std::uint64_t n = flows; n < atLeast; n += body.size()) out << body;
  return out ? 0 : 1;
}

std::string MakeSynthetic(const std::string& from, std::uint64_t atLeast) {
  const std::string path = (fs::temp_directory_path() / "docweave-convert-bench.mif").string();
  double seconds = 0;
  long peak = 0;
  if (!RunChild({(SelfDir() / "convert_bench").string(), "--synthetic", from, path,
                 std::to_string(atLeast)},
                fs::current_path(), &seconds, &peak)) {
    return {};
  }
  return path;
}

// The template to convert with: the default one of the build's FMHome when there is one, else a
// newly made template.
std::string TemplateFile() {
  const fs::path fmhome =
      SelfDir().parent_path() / "fmhome" / "fminit" / "docweave" / "vintner.kdt";
  if (fs::exists(fmhome)) return fmhome.string();
  const fs::path made = fs::temp_directory_path() / "docweave-convert-bench.kdt";
  double seconds = 0;
  long peak = 0;
  if (!RunChild({(SelfDir() / "kdt").string(), "new", "-o", made.string()}, fs::current_path(),
                &seconds, &peak)) {
    return {};
  }
  return made.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--synthetic") {
    return WriteSynthetic(argv[2], argv[3], std::stoull(argv[4]));
  }
  const fs::path corpus = fs::path(DOCWEAVE_SHARED_DIR) / "corpus" / "files";
  std::error_code ec;
  std::vector<std::pair<std::uint64_t, std::string>> bySize;
  for (const auto& e : fs::directory_iterator(corpus, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".mif") {
      bySize.emplace_back(e.file_size(), e.path().string());
    }
  }
  if (bySize.empty()) {
    std::fprintf(stderr, "convert_bench: no MIF corpus at %s\n", corpus.c_str());
    return 0;
  }
  const std::string templateFile = TemplateFile();
  if (templateFile.empty()) {
    std::fprintf(stderr, "convert_bench: no template (build the kdt target)\n");
    return 1;
  }
  std::sort(bySize.rbegin(), bySize.rend());
  std::vector<std::string> files;
  for (std::size_t i = 0; i < bySize.size() && i < 3; ++i) files.push_back(bySize[i].second);
  const std::string synthetic = MakeSynthetic(bySize.front().second, 110u << 20);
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
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-52s %9s %13s %12s %8s %15s %13s %13s\n", "file", "MB", "docweave MB/s",
              "mifwalk MB/s", "ratio", "docweave peak", "mifwalk peak", "largest page");
  for (const auto& [path, m] : results) {
    if (m.convertSeconds <= 0 || m.walkSeconds <= 0) continue;
    const double mb = static_cast<double>(m.bytes) / 1e6;
    std::printf("%-52s %9.1f %13.1f %12.1f %8.2f %11ld KiB %9ld KiB %9llu KiB\n",
                fs::path(path).filename().c_str(), mb, mb / m.convertSeconds, mb / m.walkSeconds,
                m.walkSeconds / m.convertSeconds, m.convertPeakKb, m.walkPeakKb,
                static_cast<unsigned long long>(m.largestPage / 1024));
  }
  double seconds = 0;
  long floorKb = 0;
  RunChild({"/bin/true"}, fs::current_path(), &seconds, &floorKb);
  std::printf("measurement floor (peak of /bin/true started the same way): %ld KiB\n", floorKb);
  fs::remove_all(fs::temp_directory_path() / ("docweave-convert-bench-" + std::to_string(getpid())),
                 ec);
  if (!synthetic.empty()) fs::remove(synthetic, ec);
  return 0;
}
