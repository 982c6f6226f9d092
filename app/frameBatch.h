// A batch: `docweave convert` over several files, each file (a document, or a book with all its
// documents) one unit. The units convert in order in this process, or several at once, each in a
// process of its own, with the same pages and messages as in order: the names a unit's pages
// take, and the macro errors told already, pass from unit to unit as they would in one process.
#ifndef DOCWEAVE_APP_FRAMEBATCH_H_
#define DOCWEAVE_APP_FRAMEBATCH_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class frameConverter;

// What one unit, or a whole batch, did.
struct frameUnitResult {
  int converted = 0;
  int failed = 0;
  int pages = 0;
  int documents = 0;  // documents looked at (a book's, or the one file)

  frameUnitResult& operator+=(const frameUnitResult& other) {
    converted += other.converted;
    failed += other.failed;
    pages += other.pages;
    documents += other.documents;
    return *this;
  }
};

// Converts unit `index` with the converter of the batch, its messages through the current sink.
using frameUnitRun = std::function<frameUnitResult(std::size_t index)>;

// Converts the units `names` (as the user gave them, for messages) with `run`, at most `jobs` at
// once. With one job or one unit they convert here, one after the other. Otherwise each unit
// converts in a child process: a unit that crashes or runs out of memory costs only its own
// documents (told, and counted as failed), and the messages of each unit come out together, in the
// order of the units. SIGINT, SIGTERM and SIGHUP end every child before this process ends.
frameUnitResult frameConvertBatch(frameConverter& converter, const std::vector<std::string>& names,
                                  const frameUnitRun& run, int jobs);

// The processors this process may run on (at least 1): the default number of jobs.
int frameProcessorCount();

#endif  // DOCWEAVE_APP_FRAMEBATCH_H_
