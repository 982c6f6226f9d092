// The conditional-text filter over frameMifCondscan.
#include "mif/frameMifCond.h"

#include <fstream>

#include "mif/frameMifCondscan.h"

// Streams the input through the scanner to the output, changing only the words of two kinds of
// value. fCondPassThruMIF starts the run, TopKeyword picks out the two file-level statements that
// matter, and nested handlers return false for what they do not handle. Pieces must be written in
// the order they are read, prefix before argument, because nothing reorders them later.
frameMifCond::frameMifCond(const vFile& input)
    : frameMifFilter(frameMifCondscan(), "frameMifCond"), input_(input) {}

bool frameMifCond::fCondPassThruMIF(const vFile& output, const vHash& conditions) {
  std::ofstream out(output.fullPath().str(), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  conditions_ = std::make_unique<vHash>(conditions);
  bool ok = false;
  if (input_.check()) ok = Run(input_, out, "ScanMIF()");
  conditions_.reset();
  out.close();
  // Closing first flushes the buffer, so a failed last write still turns the result false.
  return ok && !out.fail();
}

bool frameMifCond::TopKeyword(int code) {
  if (code == cond_Document) {
    Copy();
    Statement({}, [this](int c, const auto&) {
      if (c != cond_DShowAllConditions) return false;
      Copy();
      RewriteValue("No");
      return true;
    });
    return true;
  }
  if (code == cond_ConditionCatalog) {
    Copy();
    Each(cond_Condition, [this] { Condition(); });
    return true;
  }
  return false;
}

// The value's word is replaced; the scanner copies the statement's ">" after it.
void frameMifCond::RewriteValue(std::string_view value) {
  std::string prefix, word;
  int code = 0;
  bool read = ReadValue(&prefix, &word, &code);
  Write(prefix);
  if (read) Write(value);
}

void frameMifCond::Condition() {
  std::string tag;  // the state is decided by the tag read before it
  Statement({}, [this, &tag](int c, const auto&) {
    if (c == cond_CTag) {
      Copy();
      std::string prefix;
      bool read = ReadString(&prefix, &tag);
      Write(prefix);
      if (read) {
        Write(tag);
        Write("'");
      }
    } else if (c == cond_CState) {
      Copy();
      // With Draft as the only key, tag Draft gives CShown and draft gives CHidden; the old state
      // word plays no part.
      RewriteValue(conditions_->contains(vString(tag)) ? "CShown" : "CHidden");
    } else {
      return false;
    }
    return true;
  });
}
