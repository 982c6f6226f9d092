// kdt: the template tool with which template authors create, inspect, convert and check
// mapping templates (.kdt files) and try macro texts.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "template/kdtDump.h"
#include "template/kdtExpandCommand.h"
#include "template/kdtSource.h"
#include "template/kdtTemplateFile.h"

namespace {

const char kUsage[] =
    "usage: kdt new -o FILE\n"
    "       kdt dump FILE\n"
    "       kdt export FILE -o SOURCE\n"
    "       kdt build SOURCE -o FILE\n"
    "       kdt check FILE\n"
    "       kdt expand ARGS...\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// Splits "INPUT -o OUTPUT" (in either order); false when the arguments do not fit.
bool InputAndOutput(int argc, char** argv, bool needInput, std::string& in, std::string& out) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc && out.empty())
      out = argv[++i];
    else if (needInput && in.empty() && argv[i][0] != '\0')
      in = argv[i];
    else
      return false;
  }
  return !out.empty() && (!needInput || !in.empty());
}

int Fail(const std::string& what) {
  std::cerr << "kdt: " << what << std::endl;
  return 1;
}

kdtLoadResult LoadOrSay(const std::string& path) {
  kdtLoadResult r = kdtLoadTemplate(vString(path));
  if (!r.fileSet) std::cerr << "kdt: " << path << ": " << r.error << std::endl;
  return r;
}

int Store(const kdtFileSet& set, const std::string& path) {
  std::string error;
  return kdtStoreTemplate(set, vString(path), &error) ? 0 : Fail(error);
}

int New(int argc, char** argv) {
  std::string in, out;
  if (!InputAndOutput(argc, argv, false, in, out)) return Usage();
  return Store(kdtFileSet(), out);
}

int Dump(int argc, char** argv) {
  if (argc != 1) return Usage();
  kdtLoadResult r = LoadOrSay(argv[0]);
  if (!r.fileSet) return 1;
  kdtDumpTo(std::cout, r.fileSet.get(), 1000);
  return std::cout.good() ? 0 : 1;
}

int Export(int argc, char** argv) {
  std::string in, out;
  if (!InputAndOutput(argc, argv, true, in, out)) return Usage();
  kdtLoadResult r = LoadOrSay(in);
  if (!r.fileSet) return 1;
  std::string text, error;
  if (!kdtExportSource(*r.fileSet, text, &error)) return Fail(in + ": " + error);
  std::ofstream file(out, std::ios::binary);
  file << text;
  file.close();
  return file ? 0 : Fail("cannot write " + out);
}

int Build(int argc, char** argv) {
  std::string in, out;
  if (!InputAndOutput(argc, argv, true, in, out)) return Usage();
  std::ifstream file(in, std::ios::binary);
  if (!file) return Fail("cannot read " + in);
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  vCollectablePtr object = kdtParseSource(text.str(), &error);
  if (!object) return Fail(in + ":" + error);
  auto* set = dynamic_cast<kdtFileSet*>(object.get());
  if (!set || set->classID() != kdtFileSetID) return Fail(in + ": the source is not a kdtFileSet");
  std::ofstream target(out, std::ios::binary);
  target << kdtTemplateText(*set);
  target.close();
  return target ? 0 : Fail("cannot write " + out);
}

int Check(int argc, char** argv) {
  if (argc != 1) return Usage();
  kdtLoadResult r = LoadOrSay(argv[0]);
  if (!r.fileSet) return 1;
  const kdtFileSet& set = *r.fileSet;
  std::cout << argv[0] << ": template with " << set.files()->count() << " file entries, "
            << (set.styleSets() ? set.styleSets()->count() : 0) << " style sets, "
            << (set.charMapSets() ? set.charMapSets()->count() : 0) << " character map sets"
            << std::endl;
  if (kdtSelection_StyleSets* sets = set.styleSets())
    for (std::size_t i = 0; i < sets->count(); ++i)
      std::cout << "  style set " << sets->line(i).view() << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  int n = argc - 2;
  char** rest = argv + 2;
  if (command == "new") return New(n, rest);
  if (command == "dump") return Dump(n, rest);
  if (command == "export") return Export(n, rest);
  if (command == "build") return Build(n, rest);
  if (command == "check") return Check(n, rest);
  if (command == "expand") return kdtExpandCommand(n, rest);
  return Usage();
}
