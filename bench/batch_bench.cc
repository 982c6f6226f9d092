// Whole books and batches: `docweave convert` of a 50-chapter book made at run time (chapters with
// headings that split them into pages, jumps and cross-references to the chapters before and
// after), and of batches converted one file after the other (-j 1) against several at once (-j N):
// the same 50 chapters given one by one, and the files of the MIF corpus when it is there.
// Prints the wall time of each run and, for each batch, the speed-up of -j N over -j 1.
//   batch_bench [benchmark flags]   (N: the processors, at most 8; DOCWEAVE_BENCH_JOBS sets it)
//   batch_bench --write-book        (writes the book and its chapters, prints their folder)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChapters = 50;
constexpr int kSections = 20;    // headings per chapter
constexpr int kParagraphs = 15;  // body paragraphs per heading

std::string ChapterName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "Chap%02d", n);
  return name;
}

// Chapter `n` of the book: headings with targets, body paragraphs with jumps to the chapters
// before and after it and cross-references to their headings, named as the author's machine did.
std::string Chapter(int n) {
  const std::string prev = ChapterName(n > 1 ? n - 1 : kChapters);
  const std::string next = ChapterName(n < kChapters ? n + 1 : 1);
  std::string text = "<MIFFile 5.00> # chapter " + std::to_string(n) + " of the bench book\n";
  text += "<Page <PageType BodyPage> <TextRect <ID 7>>>\n<TextFlow <TFTag `A'>\n";
  int unique = 1;
  for (int s = 1; s <= kSections; ++s) {
    const std::string tag = "S" + std::to_string(s);
    text += " <Para <Unique " + std::to_string(unique++) + "> <PgfTag `Heading1'>\n";
    text += "  <ParaLine <TextRectID 7> <Marker <MType 8> <MText `newlink " + tag + "'> <Unique " +
            std::to_string(unique++) + ">>";
    text += " <Marker <MType 9> <MText `" + tag + ": Section " + std::to_string(s) + "'> <Unique " +
            std::to_string(unique++) + ">>";
    text +=
        " <String `Section " + std::to_string(s) + " of chapter " + std::to_string(n) + "'>>\n >\n";
    for (int p = 1; p <= kParagraphs; ++p) {
      text += " <Para <Unique " + std::to_string(unique++) + "> <PgfTag `Body'>\n  <ParaLine ";
      text += "<TextRectID 7> <String `Body text of paragraph " + std::to_string(p) +
              ", long enough to be a paragraph that a reader would find in a manual. '>";
      if (p == 1)
        text += " <Marker <MType 8> <MText `gotolink " + next + ".fm:" + tag + "'> <Unique " +
                std::to_string(unique++) + ">> <String `on to the next chapter'>";
      if (p == 2)
        text += " <String ` See '> <XRef <XRefName `Heading'> <XRefSrcText `" + tag + ": Section " +
                std::to_string(s) + "'> <XRefSrcFile `<v\\>O:<c\\>Book<c\\>" + prev +
                ".fm'> <Unique " + std::to_string(unique++) + ">> <String `the chapter before'>" +
                " <XRefEnd> <String `.'>";
      text += ">\n >\n";
    }
  }
  return text + ">\n# End of MIFFile\n";
}

fs::path WorkDir() {
  return fs::temp_directory_path() / ("docweave-batch-bench-" + std::to_string(getpid()));
}

// The book and its chapters in WorkDir()/book; returns the chapters' file names.
std::vector<std::string> WriteBook() {
  const fs::path dir = WorkDir() / "book";
  fs::create_directories(dir);
  std::ofstream book(dir / "book.mif", std::ios::binary);
  book << "<Book 5.00> # the bench book\n";
  std::vector<std::string> chapters;
  for (int n = 1; n <= kChapters; ++n) {
    chapters.push_back(ChapterName(n) + ".mif");
    std::ofstream(dir / chapters.back(), std::ios::binary) << Chapter(n);
    book << "<BookComponent\n <FileName `<v\\>O:<c\\>Book<c\\>" << ChapterName(n) << ".fm'>\n>\n";
  }
  book << "# End of Book\n";
  return chapters;
}

std::string Converter() {
  return (benchSelfDir().parent_path() / "fmhome" / "docweave").string();
}

// Runs `docweave convert -j JOBS -o OUT FILES` in `dir`, fresh output each time.
void BM_convert(benchmark::State& state, fs::path dir, std::vector<std::string> files, int jobs) {
  const fs::path out = WorkDir() / ("out-j" + std::to_string(jobs));
  std::uintmax_t pages = 0;
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(out, ec);
    std::vector<std::string> argv = {Converter(),          "convert", "-q",        "-j",
                                     std::to_string(jobs), "-o",      out.string()};
    argv.insert(argv.end(), files.begin(), files.end());
    benchChildCost cost;
    // Some corpus files do not convert (status 1): the time still counts, the pages are written.
    benchRunChild(argv, &cost, nullptr, dir);
    state.SetIterationTime(cost.wallSeconds);
    state.counters["peak_KiB"] = static_cast<double>(cost.peakKb);
  }
  for (const auto& item : fs::directory_iterator(out)) pages += item.is_regular_file();
  state.counters["pages"] = static_cast<double>(pages);
  if (pages == 0) state.SkipWithError("no page written");
}

// The mean wall time of each run, for the speed-up table.
std::map<std::string, double> seconds;

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;  // ms
    ConsoleReporter::ReportRuns(runs);
  }
};

void Register(const std::string& name, const fs::path& dir, const std::vector<std::string>& files,
              int jobs) {
  benchmark::RegisterBenchmark((name + "/j" + std::to_string(jobs)).c_str(), BM_convert, dir, files,
                               jobs)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->MinTime(2.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--write-book") {
    WriteBook();
    std::printf("%s\n", (WorkDir() / "book").c_str());
    return 0;
  }
  int jobs = std::min(8, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  if (const char* wanted = std::getenv("DOCWEAVE_BENCH_JOBS"))
    jobs = std::max(1, std::atoi(wanted));
  const std::vector<std::string> chapters = WriteBook();
  const fs::path bookDir = WorkDir() / "book";
  Register("book50", bookDir, {"book.mif"}, 1);
  std::vector<std::string> batches = {"chapters50"};
  Register("chapters50", bookDir, chapters, 1);
  Register("chapters50", bookDir, chapters, jobs);
  const fs::path corpus = fs::path(DOCWEAVE_SHARED_DIR) / "corpus" / "files";
  std::vector<std::string> corpusFiles;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(corpus, ec))
    if (item.path().extension() == ".mif") corpusFiles.push_back(item.path().filename().string());
  std::sort(corpusFiles.begin(), corpusFiles.end());
  if (corpusFiles.empty()) {
    std::fprintf(stderr, "batch_bench: no MIF corpus at %s; its batch is left out\n",
                 corpus.c_str());
  } else {
    batches.push_back("corpus");
    Register("corpus", corpus, corpusFiles, 1);
    Register("corpus", corpus, corpusFiles, jobs);
  }
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-12s %12s %12s %9s\n", "batch", "-j 1 ms",
              ("-j " + std::to_string(jobs) + " ms").c_str(), "speed-up");
  for (const std::string& batch : batches) {
    const auto one = seconds.find(batch + "/j1");
    const auto many = seconds.find(batch + "/j" + std::to_string(jobs));
    if (one == seconds.end() || many == seconds.end() || many->second <= 0) continue;
    std::printf("%-12s %12.1f %12.1f %9.2f\n", batch.c_str(), one->second * 1e3, many->second * 1e3,
                one->second / many->second);
  }
  fs::remove_all(WorkDir(), ec);
  return 0;
}
