// The template tool's commands (see kdtTool.h).
#include "template/kdtTool.h"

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

// Turns a command word and its arguments into one piece of work on a template and an exit status.
// kdtTool, at the end, picks the function for the word and hands it the arguments that follow.
// That function first sorts its arguments with InputAndOutput or EndOfOptions, then loads,
// converts or stores a kdtFileSet through the shared helpers, which put the reason for a failure
// on err. The functions here write to the out and err they are given, so a caller can capture
// both. Nothing is remembered between calls; one command's result reaches the next through the
// files written.
const char kUsage[] =
    "usage: kdt new -o FILE\n"
    "       kdt dump FILE\n"
    "       kdt export FILE -o SOURCE\n"
    "       kdt build SOURCE -o FILE\n"
    "       kdt check FILE\n"
    "       kdt expand ARGS...\n"
    "       kdt infer DOC.mif [--template T.kdt] [--write OUT.kdt]\n"
    "       kdt --help | --version\n"
    "A -- before the file names ends the options, for names that begin with -.\n";

// The product's version, as the converter shows it.
const char kVersion[] = "kdt (docweave) " DOCWEAVE_VERSION "\n";

// Drops the first "--" of a subcommand's arguments; what follows it is never an option. Returns
// the index (in the shortened list) from which no option is recognised.
int EndOfOptions(int& argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      // Moves the later pointers down one slot, so the caller's array changes as well as its
      // count. For -o x.kdts -- -o the marker is at 2: the last -o moves to slot 2, argc drops
      // from 4 to 3 and 2 is returned, which makes slot 2 a plain name.
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      // Stopping at the first marker leaves a second "--" in the list as an ordinary name.
      return i;
    }
  }
  // Without a marker the limit is the full count, so an option may stand at any position.
  return argc;
}

// Laid out for help2man, which makes the manual page kdt.1 from it.
const char kHelp[] =
    "Usage: kdt new -o FILE\n"
    "  or:  kdt dump FILE\n"
    "  or:  kdt export FILE -o SOURCE\n"
    "  or:  kdt build SOURCE -o FILE\n"
    "  or:  kdt check FILE\n"
    "  or:  kdt expand [OPTION]... TEXT\n"
    "  or:  kdt infer DOC.mif [--template T.kdt] [--write OUT.kdt]\n"
    "  or:  kdt --help | --version\n"
    "Creates, inspects, converts and checks the mapping templates (.kdt files) of\n"
    "docweave, and tries macro texts. A template source (.kdts) is the template as\n"
    "plain text, to read and edit.\n"
    "\n"
    "Commands:\n"
    "  new -o FILE           write a newly constructed template;\n"
    "                        for example: kdt new -o blank.kdt\n"
    "  dump FILE             show the template's object tree in the dump format;\n"
    "                        for example: kdt dump mine.kdt\n"
    "  export FILE -o SOURCE\n"
    "                        write the template as source text;\n"
    "                        for example: kdt export blank.kdt -o blank.kdts\n"
    "  build SOURCE -o FILE  write the template file of a source text;\n"
    "                        for example: kdt build blank.kdts -o mine.kdt\n"
    "  check FILE            load the template as the converter does and say what\n"
    "                        it holds; for example: kdt check mine.kdt\n"
    "  expand TEXT           expand a macro text, its names given meanings by the\n"
    "                        options below; for example: kdt expand '<HR>'\n"
    "  infer DOC.mif         scan the document with the template and show the style\n"
    "                        that each paragraph and character format the template\n"
    "                        does not map is given by inference, and why;\n"
    "                        for example: kdt infer ch1.mif\n"
    "\n"
    "Options:\n"
    "  -o FILE               the file that new, export and build write;\n"
    "                        for example: kdt new -o blank.kdt\n"
    "  --set NAME=VALUE      (expand) a text-valued name;\n"
    "                        for example: kdt expand --set N=3.1 '$N;'\n"
    "  --element NAME=CONTENT  (expand) the element being converted: its style's\n"
    "                        name gives the content;\n"
    "                        for example: kdt expand --element P=Hi '<P>$P;</P>'\n"
    "  --file NAME=PATH      (expand) a file-valued name;\n"
    "                        for example: kdt expand --file F=a.htm '$F(html, name);'\n"
    "  --template T.kdt      (infer) the template to start from instead of the\n"
    "                        default one; for example: kdt infer --template t.kdt a.mif\n"
    "  --write OUT.kdt       (infer) write the template with the inferred styles added\n"
    "                        as ordinary mapping entries, to edit where they are wrong;\n"
    "                        for example: kdt infer a.mif --write mine.kdt\n"
    "  --                    end the options, for a file whose name begins with -;\n"
    "                        for example: kdt check -- -mine.kdt\n"
    "  -h, --help            show this text; for example: kdt --help\n"
    "      --version         show the version; for example: kdt --version\n"
    "\n"
    "Exit status:\n"
    "  0    the command did its work\n"
    "  1    the work failed; the reason goes to standard error\n"
    "  2    the command line could not be read\n";

// Returns the status as well as printing, so a command can refuse in one statement; 2 keeps a
// misread command line apart from failed work, which gives 1.
int Usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

// Splits "INPUT -o OUTPUT" (in either order); false when the arguments do not fit.
bool InputAndOutput(int argc, char** argv, bool needInput, std::string& in, std::string& to) {
  // Has to come before the loop: it lowers argc and takes the marker out, which would otherwise be
  // read as the input name.
  const int operands = EndOfOptions(argc, argv);
  for (int i = 0; i < argc; ++i) {
    // Here -o is the option only ahead of the operands, with an argument after it and while no
    // output is set. The ++i in the branch consumes that argument, so the loop does not see it as
    // an input.
    if (i < operands && std::strcmp(argv[i], "-o") == 0 && i + 1 < argc && to.empty())
      to = argv[++i];
    else if (needInput && in.empty() && argv[i][0] != '\0')
      in = argv[i];
    else
      return false;
  }
  // An empty output name leaves `to` empty and is refused here just like a missing -o.
  return !to.empty() && (!needInput || !in.empty());
}

int Fail(std::ostream& err, const std::string& what) {
  err << "kdt: " << what << std::endl;
  return 1;
}

// Hands back a refused result too, so a caller must test fileSet before using it and return 1
// itself; the reason has been printed by then and needs no second message.
kdtLoadResult LoadOrSay(std::ostream& err, const std::string& path) {
  kdtLoadResult r = kdtLoadTemplate(vString(path));
  if (!r.fileSet) err << "kdt: " << path << ": " << r.error << std::endl;
  return r;
}

int Store(std::ostream& err, const kdtFileSet& set, const std::string& path) {
  std::string error;
  // The condition is evaluated first, so error is already filled when Fail reads it.
  return kdtStoreTemplate(set, vString(path), &error) ? 0 : Fail(err, error);
}

int New(int argc, char** argv, std::ostream&, std::ostream& err) {
  std::string in, to;
  // With needInput false, a name other than the output's is refused, and `in` stays empty.
  if (!InputAndOutput(argc, argv, false, in, to)) return Usage(err);
  return Store(err, kdtFileSet(), to);
}

int Dump(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // The returned limit is not needed, as dump has no options of its own. The call is made for its
  // side effect: with the marker gone, argc counts just the file names.
  EndOfOptions(argc, argv);
  if (argc != 1) return Usage(err);
  kdtLoadResult r = LoadOrSay(err, argv[0]);
  if (!r.fileSet) return 1;
  out << "(1)" << argv[0] << std::endl;
  kdtDumpTo(out, r.fileSet.get(), 1000);
  // A failed write leaves the stream in a bad state, which becomes status 1 without a message.
  return out.good() ? 0 : 1;
}

int Export(int argc, char** argv, std::ostream&, std::ostream& err) {
  std::string in, to;
  if (!InputAndOutput(argc, argv, true, in, to)) return Usage(err);
  kdtLoadResult r = LoadOrSay(err, in);
  if (!r.fileSet) return 1;
  std::string text, error;
  // The whole text is made before the target is opened. Opening truncates, so the other order
  // would empty an existing source file when the export is refused.
  if (!kdtExportSource(*r.fileSet, text, &error)) return Fail(err, in + ": " + error);
  std::ofstream file(to, std::ios::binary);
  file << text;
  // Closing flushes the buffered bytes, so the test below also sees an error that appears only at
  // the last write, besides a failed open.
  file.close();
  return file ? 0 : Fail(err, "cannot write " + to);
}

int Build(int argc, char** argv, std::ostream&, std::ostream& err) {
  std::string in, to;
  if (!InputAndOutput(argc, argv, true, in, to)) return Usage(err);
  std::ifstream file(in, std::ios::binary);
  if (!file) return Fail(err, "cannot read " + in);
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  vCollectablePtr object = kdtParseSource(text.str(), &error);
  // The parser's message begins with line and column, so a bare colon joins it to the name, as in
  // bad.kdts:3:1: expected ':' after a record key.
  if (!object) return Fail(err, in + ":" + error);
  // A source may describe an object of another class: kdtList_vString [ ] parses well and is
  // stopped here. The cast would also admit a derived class, so the class ID is compared too. The
  // raw pointer borrows from object, which must stay in scope until the text is written.
  auto* set = dynamic_cast<kdtFileSet*>(object.get());
  if (!set || set->classID() != kdtFileSetID)
    return Fail(err, in + ": the source is not a kdtFileSet");
  // Opened only after the source has parsed and its class is known, so a refused source leaves an
  // existing template as it was.
  std::ofstream target(to, std::ios::binary);
  target << kdtTemplateText(*set);
  target.close();
  return target ? 0 : Fail(err, "cannot write " + to);
}

int Check(int argc, char** argv, std::ostream& out, std::ostream& err) {
  EndOfOptions(argc, argv);
  if (argc != 1) return Usage(err);
  kdtLoadResult r = LoadOrSay(err, argv[0]);
  if (!r.fileSet) return 1;
  const kdtFileSet& set = *r.fileSet;
  // A loaded set may lack style sets or character map sets. Counting a null one as 0 also keeps
  // the loops below from going through the null pointer. files() needs no such test, because
  // loading refuses a set without a defaults file entry.
  const std::size_t styleSets = set.styleSets() ? set.styleSets()->count() : 0;
  const std::size_t charMapSets = set.charMapSets() ? set.charMapSets()->count() : 0;
  out << argv[0] << ": template with " << set.files()->count() << " file entries, " << styleSets
      << " style sets, " << charMapSets << " character map sets" << std::endl;
  for (std::size_t i = 0; i < set.files()->count(); ++i)
    out << "  file " << set.files()->line(i).view() << std::endl;
  for (std::size_t i = 0; i < styleSets; ++i)
    out << "  style set " << set.styleSets()->line(i).view() << std::endl;
  for (std::size_t i = 0; i < charMapSets; ++i)
    out << "  character map set " << set.charMapSets()->line(i).view() << std::endl;
  return 0;
}

}  // namespace

int kdtTool(int argc, char** argv, std::ostream& out, std::ostream& err,
            std::span<const kdtToolCommand> more) {
  // A "--" before the subcommand ends the (absent) options of the tool itself.
  if (argc >= 2 && std::strcmp(argv[1], "--") == 0) {
    // Shifts the window so that argv[1] is the command word again: kdt -- check -- -o goes from
    // argc 5 to 4. Just one marker is dropped here; the second is left for check.
    ++argv;
    --argc;
  }
  // Must precede the read of argv[1], which need not be a usable string when no command was given.
  if (argc < 2) return Usage(err);
  std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    out << kHelp;
    return out.good() ? 0 : 1;
  }
  if (command == "--version") {
    out << kVersion;
    return out.good() ? 0 : 1;
  }
  // Commands get only what follows their name, so their argv[0] is the first argument and not a
  // program name: for kdt dump mine.kdt, argc 3 gives n 1.
  int n = argc - 2;
  char** rest = argv + 2;
  if (command == "new") return New(n, rest, out, err);
  if (command == "dump") return Dump(n, rest, out, err);
  if (command == "export") return Export(n, rest, out, err);
  if (command == "build") return Build(n, rest, out, err);
  if (command == "check") return Check(n, rest, out, err);
  if (command == "expand") return kdtExpandCommand(n, rest, out, err);
  // Looked up after the built-in names, so an entry that repeats one of those is not reached;
  // among the entries themselves the first match wins.
  for (const kdtToolCommand& c : more)
    if (command == c.name) return c.run(n, rest, out, err);
  return Usage(err);
}
