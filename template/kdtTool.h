// kdtTool: the template tool `kdt`, with which template authors create, inspect, convert and
// check mapping templates (.kdt files) and try macro texts:
//   kdt new -o FILE            a newly constructed template
//   kdt dump FILE              the object tree in the diagnostic dump format
//   kdt export FILE -o SOURCE  the template as source text (docs/templates.md)
//   kdt build SOURCE -o FILE   the template file of a source text
//   kdt check FILE             loads it as the converter does and says what it holds
//   kdt expand ARGS...         expands a macro text
//   kdt infer DOC.mif          the styles inference gives a document's formats (a command the
//                              program's main hands in: it needs the converter)
//   kdt --help                 every command and option, each with an example
#pragma once

#include <ostream>
#include <span>
#include <string_view>

// A subcommand that lives outside the template library; it gets the arguments after its name.
struct kdtToolCommand {
  std::string_view name;
  int (*run)(int argc, char** argv, std::ostream& out, std::ostream& err);
};

// Runs the tool on argv[1..argc-1] (argv[1] is the subcommand), with the subcommands `more` beside
// its own. Returns 0 on success, 1 when the work failed (the reason goes to `err`), 2 for a usage
// error.
int kdtTool(int argc, char** argv, std::ostream& out, std::ostream& err,
            std::span<const kdtToolCommand> more = {});
