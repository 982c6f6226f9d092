// External-file naming rule: candidate names for split-off files, tables and frames.
#include "template/kdtExternNames.h"

#include <algorithm>
#include <cctype>

namespace {

struct KindParams {
  std::string_view regularInfix;
  std::string_view dosInfix;
  size_t dosLimit;
};

// Indexed by kind - NewFiles; the short names of tables and frames give one character to the
// infix that tells the kinds apart.
constexpr KindParams kKinds[] = {
    {"", "", 8},
    {".tbl", "t", 7},
    {".anc", "a", 7},
    {".unanc", "u", 7},
};

constexpr int kNewFiles = 16;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Drops leading dots, then everything from the first remaining dot on.
std::string FirstSegment(std::string_view s) {
  size_t start = s.find_first_not_of('.');
  if (start == std::string_view::npos) return {};
  s.remove_prefix(start);
  return std::string(s.substr(0, s.find('.')));
}

// Keeps at most limit - reserved bytes, never cutting a UTF-8 character in two.
void CutTo(std::string& s, size_t limit, size_t reserved) {
  size_t keep = reserved >= limit ? 0 : limit - reserved;
  if (s.size() <= keep) return;
  while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
  s.resize(keep);
}

// Suffix of attempt i: A..Z, then AA..ZZ, AAA.. .
std::string Suffix(size_t attempt) {
  return std::string(attempt / 26 + 1, static_cast<char>('A' + attempt % 26));
}

}  // namespace

kdtExternNames kdtBuildExternNames(std::string_view base, std::string_view extension, int kind,
                                   int number, kdtEdition edition, const kdtNameTaken& regularTaken,
                                   const kdtNameTaken& dosTaken, const kdtNameTrace& trace) {
  if (kind < kNewFiles || kind > kNewFiles + 3) kind = kNewFiles;
  const KindParams& params = kKinds[kind - kNewFiles];
  const std::string numberText = number > 0 ? std::to_string(number) : std::string();

  std::string sourceExt;
  size_t lastDot = base.rfind('.');
  if (lastDot != std::string_view::npos && lastDot + 1 < base.size())
    sourceExt = std::string(base.substr(lastDot + 1));

  std::string regularBase(base);
  if (edition == kdtEdition::kFoundry && !sourceExt.empty()) regularBase.resize(lastDot);

  std::string dosBase = FirstSegment(base);
  if (edition == kdtEdition::kVintner && kind == kNewFiles) {
    if (trace) trace("CopySourceFilenameExt is [" + sourceExt + "]");
    std::string lowerExt = Lower(sourceExt);
    if (lowerExt == "ix" || lowerExt == "toc") {
      if (trace) trace("Special processing going on . . .");
      CutTo(dosBase, 8, sourceExt.size());
      dosBase += sourceExt;
    }
  }
  CutTo(dosBase, params.dosLimit, numberText.size());
  std::string dosExt = FirstSegment(extension);
  CutTo(dosExt, 3, 0);

  kdtExternNames names;
  bool regularDone = false;
  bool dosDone = false;
  for (size_t attempt = 0; !(regularDone && dosDone); ++attempt) {
    const std::string suffix = attempt == 0 ? std::string() : Suffix(attempt - 1);
    if (!regularDone) {
      names.regular = regularBase;
      names.regular.append(params.regularInfix).append(suffix).append(numberText);
      if (!extension.empty()) names.regular.append(".").append(extension);
      regularDone = !regularTaken || !regularTaken(names.regular);
    }
    if (!dosDone) {
      CutTo(dosBase, params.dosLimit, suffix.size());
      names.dos = dosBase;
      names.dos.append(params.dosInfix).append(suffix).append(numberText);
      if (!dosExt.empty()) names.dos.append(".").append(dosExt);
      names.dos = Lower(std::move(names.dos));
      dosDone = !dosTaken || !dosTaken(names.dos);
    }
  }
  return names;
}
