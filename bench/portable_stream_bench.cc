// Throughput of the portable text stream on a large object graph: a vHash of 100k
// string/int pairs plus nested lists of strings, encoded with save and decoded with restore.
#include <benchmark/benchmark.h>

#include <string>

#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vPersist.h"
#include "support/vPortableStream.h"
#include "support/vSlist.h"
#include "support/vString.h"

namespace {

// Times saving and restoring one large object graph as text through vPersist. The graph and its
// encoded form are each built once, on first use, and then shared: encoding writes the graph to a
// new stream in each iteration, decoding reads the shared text back. Both rates count encoded
// bytes, so the two figures can be compared directly.
std::shared_ptr<vHash> makeGraph() {
  auto hash = std::make_shared<vHash>();
  for (int i = 0; i < 100000; ++i)
    hash->insert(std::make_shared<vString>("Paragraph format " + std::to_string(i)),
                 std::make_shared<vInt>(i));
  // These keys are vInt where the first loop's are vString; 1000 lists of 10 lists of 10 add
  // another 100,000 strings.
  for (int i = 0; i < 1000; ++i) {
    auto outer = std::make_shared<vSlist>();
    for (int j = 0; j < 10; ++j) {
      auto inner = std::make_shared<vSlist>();
      for (int k = 0; k < 10; ++k)
        inner->append(
            std::make_shared<vString>("<P CLASS=\"body\">{text " + std::to_string(k) + "}</P>\n"));
      outer->append(inner);
    }
    hash->insert(std::make_shared<vInt>(i), outer);
  }
  return hash;
}

const vHash& graph() {
  // The benchmarks call this before their timing loop, so the building is not timed. The static
  // pointer keeps the returned reference valid between benchmarks.
  static const std::shared_ptr<vHash> g = makeGraph();
  return *g;
}

const std::string& encoded() {
  static const std::string text = [] {
    vPOStream out;
    vPersist::save(&graph(), out);
    return out.text();
  }();
  return text;
}

void BM_Encode(benchmark::State& state) {
  const vHash& g = graph();
  std::size_t bytes = 0;
  for (auto _ : state) {
    vPOStream out;
    vPersist::save(&g, out);
    bytes = out.text().size();
    benchmark::DoNotOptimize(out.text().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  const std::string& text = encoded();
  for (auto _ : state) {
    // A new stream in each iteration starts again at the beginning of the text.
    vPIStream in(text);
    auto object = vPersist::restore(in);
    if (!object) state.SkipWithError("restore failed");
    benchmark::DoNotOptimize(object.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
