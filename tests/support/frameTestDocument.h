// Test equipment for the passes: a document described as the MIF parser would report it
// (pages, frames, catalogs, paragraphs with their lines), replayed on a pass in the parser's
// order of calls, and a template with the styles the tests name.
#ifndef DOCWEAVE_TESTS_SUPPORT_FRAMETESTDOCUMENT_H_
#define DOCWEAVE_TESTS_SUPPORT_FRAMETESTDOCUMENT_H_

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "passes/framePassBase.h"
#include "template/kdtFileSet.h"

// One call sequence of the parser.
using frameTestStep = std::function<void(framePass&)>;

// A piece of a ParaLine.
struct frameTestItem {
  frameTestStep step;
};

inline frameTestItem frameString(std::string text) {
  return {[text](framePass& p) {
    p.ParaLine_String(vString(text));
    p.AfterString();
  }};
}
inline frameTestItem frameChar(int code, std::string keyword) {
  return {[code, keyword](framePass& p) {
    p.ParaLine_Char(code, vString(keyword));
    p.AfterChar();
  }};
}
inline frameTestItem frameFont(std::string tag, std::string family = "") {
  return {[tag, family](framePass& p) {
    p.Font_FTag(vString(tag));
    p.SetFontTag(vString(tag));
    if (!family.empty()) p.SetFontFamily(vString(family));
    p.Font_End();
  }};
}
inline frameTestItem frameMarker(int type, std::string text, int unique) {
  return {[type, text, unique](framePass& p) {
    vInt t(type), u(unique);
    p.SetMarkerType(&t);
    p.SetMarkerText(vString(text));
    p.SetMarkerUnique(&u);
    p.Marker_End();
  }};
}
inline frameTestItem frameXRef(std::string source, std::string file, int unique) {
  return {[source, file, unique](framePass& p) {
    p.XRef_SrcText(vString(source));
    p.XRef_SrcFile(vString(file));
    vInt u(unique);
    p.SetXRefUnique(&u);
    p.XRef_End();
  }};
}
inline frameTestItem frameXRefEnd() {
  return {[](framePass& p) { p.XRefEnd(); }};
}
inline frameTestItem frameAFrame(int id) {
  return {[id](framePass& p) {
    vInt v(id);
    p.ParaLine_AFrame(&v);
  }};
}
inline frameTestItem frameConditional(std::string tag) {
  return {[tag](framePass& p) {
    p.SetConditionTag(vString(tag));
    p.Conditional_End();
  }};
}
inline frameTestItem frameUnconditional() {
  return {[](framePass& p) {
    p.Unconditional();
    p.ClearConditionTag();
  }};
}

using frameTestLine = std::vector<frameTestItem>;

struct frameTestDocument {
  std::vector<frameTestStep> steps;

  frameTestDocument& Page(bool body, int rect) {
    steps.push_back([body, rect](framePass& p) {
      p.SetStatement(121);
      p.SetPageType(body ? 56 : 57);
      vInt r(rect);
      p.NoteTextRect(&r);
    });
    return *this;
  }
  // An anchored frame with a text rectangle (0: none) and an imported file ("" : none).
  frameTestDocument& Frame(int id, int unique, int rect, std::string import = "") {
    steps.push_back([=](framePass& p) {
      p.SetStatement(71);
      vInt i(id), u(unique), r(rect);
      p.SetFrameId(&i);
      p.Frame_Unique(&i, &u);
      if (!import.empty()) p.ImportObject_FileDI(vString(import), &i, &u);
      if (rect) p.NoteTextRect(&r);
    });
    return *this;
  }
  frameTestDocument& Table(int id, int unique) {
    steps.push_back([=](framePass& p) {
      p.SetStatement(20);
      vInt i(id), u(unique);
      p.SetTblId(&i);
      p.Tbl_Unique(&i, &u);
    });
    return *this;
  }
  frameTestDocument& CatalogPgf(std::string tag, std::string family) {
    steps.push_back([=](framePass& p) {
      p.SetStatement(15);
      p.SetCatalogPgfTag(vString(tag));
      p.SetPgfFontFamily(vString(family));
      p.Pgf_End();
    });
    return *this;
  }
  frameTestDocument& CatalogFont(std::string tag) {
    steps.push_back([=](framePass& p) {
      p.SetStatement(17);
      p.Font_FTag(vString(tag));
      p.SetFontTag(vString(tag));
      p.Font_End();
    });
    return *this;
  }
  frameTestDocument& Condition(std::string tag, int state) {
    steps.push_back([=](framePass& p) {
      p.SetStatement(8);
      p.ConditionCatalog_Condition(vString(tag), state);
    });
    return *this;
  }
  // A paragraph of TextFlow whose lines all lie in rectangle `rect`.
  frameTestDocument& Para(std::string tag, int unique, int rect, std::vector<frameTestLine> lines,
                          std::string number = "") {
    steps.push_back([=](framePass& p) {
      p.SetStatement(22);
      vInt u(unique), r(rect);
      p.SetParaUnique(&u);
      p.SetPgfTag(vString(tag));
      if (!number.empty()) p.Para_PgfNumString(vString(number));
      for (const frameTestLine& line : lines) {
        p.SetLineTextRect(&r);
        for (const frameTestItem& item : line) item.step(p);
        p.ParaLine_End();
      }
      p.Para_End();
      p.EndPara();
    });
    return *this;
  }

  void Replay(framePass& pass) const {
    for (const frameTestStep& step : steps) step(pass);
    pass.TextFlow_End();
  }
};

// Style data with a macro and, optionally, options and list-level texts.
inline std::shared_ptr<kdtStyle_Data> frameTestStyle(std::string macro, int options = 0,
                                                     int level = -1, std::string open = "",
                                                     std::string close = "",
                                                     std::string openPad = "",
                                                     std::string closePad = "") {
  auto style = std::make_shared<kdtStyle_Data>();
  style->put(kdtTok::Macro, kdtStr(macro));
  style->put(kdtTok::Options, kdtInt(options));
  style->put(kdtTok::Level, kdtInt(level));
  style->put(kdtTok::Open, kdtStr(open));
  style->put(kdtTok::Close, kdtStr(close));
  style->put(kdtTok::OpenPad, kdtStr(openPad));
  style->put(kdtTok::ClosePad, kdtStr(closePad));
  return style;
}

// A template whose style set 0 gets the styles added with Style() and whose entry 1 is the
// document `document` (its own MIF file); output goes to the document's directory.
class frameTestTemplate {
 public:
  explicit frameTestTemplate(const std::string& document, const std::string& lineEndings = "\r\n")
      : set_(std::make_shared<kdtFileSet>()) {
    kdtFileSet_Options* options = set_->options();
    options->put(kdtTok::UseDOSFileInfo, kdtInt(1));
    options->put(kdtTok::LineEndings, kdtStr(lineEndings));
    vFile doc{vString(document)};
    options->put(kdtTok::DestDir, std::make_shared<vFile>(doc));
    auto entry = std::make_shared<kdtFile>(*set_->files()->file(0));
    entry->put(kdtTok::FileInfo, std::make_shared<vFile>(doc));
    entry->mifFileInfo() = doc;
    set_->files()->add("", entry);
    set_->LinkAll();
  }
  kdtFileSet& set() { return *set_; }
  kdtFile& entry() { return *set_->files()->file(1); }
  kdtStyleSet& styles() { return *set_->styleSets()->set(0); }

  // Adds (or replaces) style `name` of `kind` in style set 0.
  void Style(int kind, const std::string& name, std::shared_ptr<kdtStyle_Data> style) {
    kdtStyleSet_Entry* entry = styles().entry(kind);
    entry->RemoveName(name);
    entry->AddSorted(name, style);
  }
  // Maps FrameMaker name `from` of `kind` to style `to` in the document entry.
  void Map(int kind, const std::string& from, const std::string& to) {
    kdtMappings_Entry* mapping = entry().mappings()->entry(kind);
    mapping->RemoveName(from);
    mapping->AddSorted(from, kdtStr(to));
  }

 private:
  std::shared_ptr<kdtFileSet> set_;
};

#endif  // DOCWEAVE_TESTS_SUPPORT_FRAMETESTDOCUMENT_H_
