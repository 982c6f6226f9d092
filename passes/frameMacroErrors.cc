// Noting and telling macro errors.
#include "passes/frameMacroErrors.h"

#include "passes/framePassBase.h"
#include "support/vSet.h"
#include "template/kdtFSToken.h"
#include "template/kdtFileSet.h"
#include "template/kdtStyleSet.h"

namespace {

// The kind whose style of that name carries that macro: the expander does not know which kind
// it expands for, and a name may stand in several kinds.
std::string KindOf(const kdtStyleSet* styles, const vString& style, const vString& macro) {
  if (!styles) return "";
  for (int kind : {kdtTok::Paragraphs, kdtTok::Characters, kdtTok::Markers, kdtTok::NewFiles,
                   kdtTok::Tables, kdtTok::AnchoredFrames, kdtTok::UnanchoredFrames}) {
    const kdtStyleSet_Entry* entry = styles->entry(kind);
    const kdtStyle_Data* data = entry ? entry->style(style.view()) : nullptr;
    if (data && data->macro() == macro) return std::string(kdtTokenName(kind));
  }
  return "";
}

}  // namespace

void frameMacroErrors::Note(const kdtStyleSet* styles, const vString& style, const vString& macro,
                            const vString& error) {
  ++count_;
  std::string kind = KindOf(styles, style, macro);
  std::string key = kind + "\t" + style.str();
  if (!noted_.insert(key).second) return;
  lines_.emplace_back(std::move(key), (kind.empty() ? "" : kind + " ") + "style `" + style.str() +
                                          "': " + error.str());
}

std::string frameMacroErrors::Text(kdtFileSet& fileSet, const std::string& document) const {
  std::string text = "The template's macros have errors; the pages of `" + document +
                     "'\nare cut short where they are used.\n";
  // Told now, so that the run's later documents do not tell them again.
  auto told = framePassBase::Record<vSet>(fileSet.runtime(), frameMacroErrorsKey);
  bool any = false;
  for (const auto& [key, line] : lines_) {
    if (!told->insert(std::make_shared<vString>(key))) continue;
    text += line + "\n";
    any = true;
  }
  if (!any) text += "(The errors were told above.)\n";
  return text;
}
