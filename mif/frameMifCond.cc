// The conditional-text filter over frameMifCondscan.
#include "mif/frameMifCond.h"

#include <fstream>

#include "mif/frameMifCondscan.h"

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
  return ok && !out.fail();
}

int frameMifCond::Body() {
  for (;;) {
    Next();
    if (AtEof()) return 0;
    Copy();
    if (BufferFull()) continue;
    switch (Code()) {
      case cond_Document:
        Document();
        break;
      case cond_ConditionCatalog:
        Catalog();
        break;
      case cond_END:
        CopyRest();
        return 0;
      default:
        Unexpected();
        return Code();
    }
  }
}

// The value's word is replaced; the scanner copies the statement's ">" after it.
void frameMifCond::RewriteValue(std::string_view value) {
  std::string prefix, word;
  int code = 0;
  bool read = ReadValue(&prefix, &word, &code);
  Write(prefix);
  if (read) Write(value);
}

void frameMifCond::Document() {
  for (;;) {
    Next();
    if (Code() == cond_DShowAllConditions) {
      Copy();
      RewriteValue("No");
    } else if (!CopyUntilEnd()) {
      return;
    }
  }
}

void frameMifCond::Catalog() {
  for (;;) {
    Next();
    if (Code() == cond_Condition) {
      Copy();
      Condition();
    } else if (!CopyUntilEnd()) {
      return;
    }
  }
}

void frameMifCond::Condition() {
  std::string tag;
  for (;;) {
    Next();
    if (Code() == cond_CTag) {
      Copy();
      std::string prefix;
      bool read = ReadString(&prefix, &tag);
      Write(prefix);
      if (read) {
        Write(tag);
        Write("'");
      }
    } else if (Code() == cond_CState) {
      Copy();
      RewriteValue(conditions_->contains(vString(tag)) ? "CShown" : "CHidden");
    } else if (!CopyUntilEnd()) {
      return;
    }
  }
}
