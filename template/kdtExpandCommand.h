// kdtExpandCommand: `kdt expand`, with which a template author tries a macro text outside a
// conversion. Names get their meaning from the command line the way the convert pass gives
// them meaning from the document:
//   kdt expand [--set NAME=VALUE]... [--element NAME=CONTENT] [--file NAME=PATH]... TEXT
// $NAME; is the element's content for the element's name, else the value of a --set name;
// $NAME(style, part); of a --file name is that file's name formatted as the converter formats
// its file-valued built-ins (a "relative" name is relative to the current directory);
// $IMPORT(file); is the file's content; every other name gives nothing, and nothing is run.
#ifndef DOCWEAVE_TEMPLATE_KDTEXPANDCOMMAND_H_
#define DOCWEAVE_TEMPLATE_KDTEXPANDCOMMAND_H_

#include <ostream>

// Runs `kdt expand` on the arguments after the word "expand" (argv[0] is the first of them).
// Writes the expansion to `out` exactly, with no line feed added. Returns 0; 1 when the
// expansion reported an error (its text and a line feed then go to `err`); 2 for a usage error.
int kdtExpandCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// The same on standard output and standard error.
int kdtExpandCommand(int argc, char** argv);

#endif  // DOCWEAVE_TEMPLATE_KDTEXPANDCOMMAND_H_
