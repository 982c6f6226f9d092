// Throughput of the pattern layer and the path operations built on it: tokenizing a large
// text, choosing among alternatives, expanding references and translating names.
#include <benchmark/benchmark.h>

#include <string>

#include "support/vPath.h"
#include "support/vPattern.h"
#include "support/vString.h"
#include "support/vTokenizer.h"

namespace {

// Measures how many bytes per second vTokenizer gets through, with its default pattern and with a
// given one, and how long it takes to compile a pattern, expand references and work on paths.
// Sample text is built before the timing loop, so only the tokenizer's own work is timed. A new
// tokenizer is made in each iteration so that it walks the whole text again.
std::string words(std::size_t bytes) {
  std::string text;
  // Whole words are appended, so the text can run a few characters past `bytes`; the rates
  // therefore use text.size().
  for (unsigned i = 0; text.size() < bytes; ++i) {
    text += "word";
    text += std::to_string(i % 997);
    // The newline test comes first: 55 divides by both 11 and 5 and gives a newline, 5 gives a
    // tab, 7 a space.
    text += (i % 11 == 0) ? '\n' : (i % 5 == 0) ? '\t' : ' ';
  }
  return text;
}

void BM_TokenizeDefault(benchmark::State& state) {
  vString text(words(1 << 20));
  for (auto _ : state) {
    vTokenizer t(text);
    std::size_t n = 0;
    for (vSubString s = t.next(); s.isValid(); s = t.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizeDefault);

// Two alternatives whose matches interleave: the scan remembers each one's next candidate.
void BM_TokenizeAlternatives(benchmark::State& state) {
  std::string s;
  while (s.size() < (1 << 20)) s += "a/$HOME/b/%USER%/c ";
  vString text(s);
  vPattern pattern("%[^%]+%|\\$[^/$\\\\]+");
  for (auto _ : state) {
    vTokenizer t(text, pattern);
    std::size_t n = 0;
    for (vSubString m = t.next(); m.isValid(); m = t.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizeAlternatives);

void BM_CompilePattern(benchmark::State& state) {
  for (auto _ : state) {
    vPattern p("%[^%]+%|\\$[^/$\\\\]+");
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_CompilePattern);

void BM_ExpandEnvironment(benchmark::State& state) {
  const vString path("$HOME/fminit/%USER%/docweave/vintner.kdt");
  for (auto _ : state) {
    // expandEnvironment rewrites its argument, so a reused string would have nothing left to
    // expand after the first iteration.
    vString p = path;
    vPath::expandEnvironment(p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_ExpandEnvironment);

void BM_ResolveAndTranslate(benchmark::State& state) {
  for (auto _ : state) {
    // Each result is the next call's input, so one iteration times the three operations as a
    // chain.
    vString r = vPath::resolve("C:\\site\\manual\\chapter1", "..\\images\\.\\figure12.gif",
                               vPathStyle::kWindows);
    vString rel = vPath::relativePath("C:\\site\\manual\\chapter1\\index.html", r, true,
                                      vPathStyle::kWindows);
    vString t = vPath::translate(rel, vPath::kHtml, vPathStyle::kWindows);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_ResolveAndTranslate);

}  // namespace

BENCHMARK_MAIN();
