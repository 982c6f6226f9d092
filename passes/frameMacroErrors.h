// The macro errors of a conversion. An expansion that stops at a bad macro cuts its element's
// HTML short; the convert pass notes every such error here, and the driver fails the step with
// the errors as its message. Each style's error is told once per run of the converter: the set
// of styles already told lives in the template's run-time dictionary ("FileSet MacroErrors").
#ifndef DOCWEAVE_PASSES_FRAMEMACROERRORS_H_
#define DOCWEAVE_PASSES_FRAMEMACROERRORS_H_

#include <set>
#include <string>
#include <utility>
#include <vector>

class kdtFileSet;
class kdtStyleSet;
class vString;

inline constexpr const char* frameMacroErrorsKey = "FileSet MacroErrors";

class frameMacroErrors {
 public:
  // Notes the error `error` ("Invalid macro at line: N, column: M") of the macro `macro` that
  // was expanded for the style named `style`; the style's kind is looked up in `styles`.
  void Note(const kdtStyleSet* styles, const vString& style, const vString& macro,
            const vString& error);

  // Whether any expansion of this conversion stopped at an error.
  bool any() const { return count_ != 0; }
  // The message for the user: one line per style not told before in the run of `fileSet` (those
  // are told now), each "KIND style `NAME': Invalid macro at line: N, column: M", under a line
  // that names the document.
  std::string Text(kdtFileSet& fileSet, const std::string& document) const;

 private:
  std::vector<std::pair<std::string, std::string>> lines_;  // key (kind, style), line
  std::set<std::string> noted_;
  int count_ = 0;
};

#endif  // DOCWEAVE_PASSES_FRAMEMACROERRORS_H_
