// Arbitrary bytes as a macro text through the expander, with a callback that answers every
// name with a short text: no crash, no hang, and the output never holds more than the input
// and the callback's answers together (the expander invents no text). A text that compiles to
// a plan expands from it to the very same output.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "support/vSlist.h"
#include "support/vString.h"
#include "template/kdtMacro.h"

namespace {

void Answer(int kind, const vString& name, const vSlist& arguments, vString& output,
            void* userData) {
  // Short answers of varying shape: empty, the name, the first argument, fixed text.
  switch ((name.size() + static_cast<std::size_t>(kind)) % 4) {
    case 0:
      output.clear();
      break;
    case 1:
      output = name;
      break;
    case 2:
      output = vString(kdtMacroArgument(arguments, 0));
      break;
    default:
      output = "<b>ab$c;)[\"</b>";
      break;
  }
  *static_cast<std::size_t*>(userData) += output.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  vString text(input);
  std::size_t answered = 0;
  kdtMacro macro(text);
  macro.Expand(&Answer, &answered);
  if (text.size() > input.size() + answered) __builtin_trap();
  if (macro.HasError() != !macro.ErrorText().empty()) __builtin_trap();
  if (std::optional<kdtMacroPlan> plan = kdtMacroPlan::Compile(input)) {
    if (macro.HasError()) __builtin_trap();
    vString planned;
    std::size_t planAnswered = 0;
    plan->Expand(&Answer, &planAnswered, planned);
    if (planned != text || planAnswered != answered) __builtin_trap();
  }
  return 0;
}
