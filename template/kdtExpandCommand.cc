// kdtExpandCommand: the command line of `kdt expand` and its macro callback.
#include "template/kdtExpandCommand.h"

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/vFile.h"
#include "support/vSlist.h"
#include "support/vString.h"
#include "template/kdtMacro.h"
#include "template/kdtMacroFiles.h"

namespace {

// Turns the command line into one Meanings object and a single TEXT, then has kdtMacro expand a
// copy of that text in place. During the expansion kdtMacro asks Callback what a name stands for,
// and the Meanings travel to it as user data. Options are read in a loop that stops at the first
// usage error, so nothing is expanded or written to the output unless the whole command line is
// sound.
constexpr const char* kUsage =
    "usage: kdt expand [--set NAME=VALUE]... [--element NAME=CONTENT] [--file NAME=PATH]... "
    "TEXT\n";

struct Meanings {
  std::optional<std::pair<std::string, std::string>> element;
  // The transparent comparator std::less<> lets Callback search by string_view without building a
  // std::string for each lookup.
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, vFile, std::less<>> files;
  vFile document = vFile::currentDirectory();
};

// `userData` must point to a Meanings that lives until Expand returns. References and calls use
// separate tables: with --set A=1, "$A;" gives "1" but "$A();" gives nothing.
void Callback(int kind, const vString& name, const vSlist& arguments, vString& output,
              void* userData) {
  const Meanings& m = *static_cast<const Meanings*>(userData);
  // Names that match no branch below rely on this to expand to nothing.
  output.clear();
  if (kind == kdtMacroReference) {
    if (m.element && m.element->first == name.view()) {
      output = vString(m.element->second);
    } else if (auto it = m.values.find(name.view()); it != m.values.end()) {
      output = vString(it->second);
    }
  } else if (kind == kdtMacroCall) {
    // The --file names come first, so a file bound to the name IMPORT hides the built-in import.
    if (auto it = m.files.find(name.view()); it != m.files.end()) {
      output = kdtMacroFormatFile(it->second, m.document, arguments);
    } else if (name == "IMPORT" && !arguments.empty()) {
      output = kdtMacroImport(arguments);
    }
  }
}

// Splits NAME=VALUE at the first "="; the name must not be empty.
std::optional<std::pair<std::string, std::string>> Binding(std::string_view text) {
  std::size_t eq = text.find('=');
  // "A=x=y" gives A and "x=y", and "A=" gives an empty value; only "=v" and text without "=" are
  // refused.
  if (eq == 0 || eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
}

}  // namespace

int kdtExpandCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  Meanings meanings;
  std::optional<std::string> text;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (arg == "--set" || arg == "--element" || arg == "--file")) {
      std::optional<std::pair<std::string, std::string>> binding;
      // The next argument is taken as the binding even if it starts with "--". When there is none,
      // `binding` stays empty and ends in the same error as a malformed one.
      if (i + 1 < argc) binding = Binding(argv[++i]);
      if (!binding) {
        err << "kdt expand: " << arg << " needs NAME=VALUE\n" << kUsage;
        return 2;
      }
      if (arg == "--set") {
        meanings.values.insert_or_assign(binding->first, binding->second);
      } else if (arg == "--element") {
        meanings.element = std::move(binding);
      } else {
        meanings.files.insert_or_assign(binding->first, vFile(vString(binding->second)));
      }
      continue;
    }
    if (!optionsEnded && arg.starts_with("--")) {
      err << "kdt expand: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
    // Tests whether a text was given, not whether it has characters: an empty argument is a valid
    // TEXT, and a second one after it is still an error.
    if (text) {
      err << "kdt expand: only one TEXT may be given\n" << kUsage;
      return 2;
    }
    text = std::string(arg);
  }
  if (!text) {
    err << kUsage;
    return 2;
  }

  vString object(*text);
  kdtMacro macro(object);
  macro.Expand(&Callback, &meanings);
  // Written before the error check, so the part expanded ahead of an error still comes out:
  // "x$A[b];y" prints "x" and then returns 1. Passing the size keeps embedded zero bytes.
  out.write(object.data(), static_cast<std::streamsize>(object.size()));
  out.flush();
  if (macro.HasError()) {
    err << macro.ErrorText().view() << "\n";
    return 1;
  }
  return 0;
}

int kdtExpandCommand(int argc, char** argv) {
  return kdtExpandCommand(argc, argv, std::cout, std::cerr);
}
