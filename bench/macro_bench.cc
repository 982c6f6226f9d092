// Macro expansion speed: a page-sized macro text (about 100 KB with 10 000 references at the
// base size) expanded with a callback that answers from a small table. The size steps show
// whether the time grows linearly with the text.
#include <benchmark/benchmark.h>

#include <string>

#include "support/vSlist.h"
#include "support/vString.h"
#include "template/kdtMacro.h"

namespace {

void Answer(int kind, const vString& name, const vSlist& arguments, vString& output, void*) {
  static const vString kValues[] = {"x", "Heading text", "page12.html", ""};
  output = kValues[(name.size() + static_cast<std::size_t>(kind)) % 4];
}

// `references` references of every form in ordinary HTML, about 10 bytes of text per reference;
// every fifth is filtered.
std::string MacroText(int references) {
  std::string text;
  text.reserve(static_cast<std::size_t>(references) * 11);
  // Why a table: one line per form keeps the mix (and so the bytes per reference) visible.
  static const char* const kForms[] = {
      "<p>$Default;\n", "$FILE(a, b);", "$PGFNUMBER;", "@N;", "$H[\"[A-Z]+\"];",
  };
  for (int i = 0; i < references; ++i) text += kForms[i % 5];
  return text;
}

void BM_Expand(benchmark::State& state) {
  const std::string source = MacroText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vString text(source);
    kdtMacro macro(text);
    macro.Expand(&Answer, nullptr);
    benchmark::DoNotOptimize(text.data());
    if (macro.HasError()) state.SkipWithError("macro error");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
  state.counters["text_bytes"] = static_cast<double>(source.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Expand)->RangeMultiplier(2)->Range(10000, 80000)->Complexity(benchmark::oN);

// Literal HTML without references: the scanner's own speed.
void BM_PlainText(benchmark::State& state) {
  std::string source;
  while (source.size() < 100 * 1024)
    source += "<td class=\"cell\">Some literal text, (with) [brackets]; and more</td>\n";
  for (auto _ : state) {
    vString text(source);
    kdtMacro(text).Expand(&Answer, nullptr);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_PlainText);

// One literal run without any special character or line break, cut into buffer-sized tokens.
void BM_LongRun(benchmark::State& state) {
  const std::string source(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    vString text(source);
    kdtMacro(text).Expand(&Answer, nullptr);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongRun)->Range(1 << 16, 1 << 22)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
