// frameMarginText: where the text of margin flows goes on a page. Beside the main flow of a body
// page stand flows of their own that have no tag and do not autoconnect: line numbers and margin
// notes. The scan pass hands it the body pages' text rectangles and every flow paragraph's lines
// and, for the flows that may be margin flows, their text; its end gives each margin note the
// main-flow paragraph at its height on its page. The convert pass writes a note before that
// paragraph, wherever its flow lies in the file. It lives in the file entry's run-time dictionary
// under "File MarginText" between the passes of one command.
#ifndef DOCWEAVE_PASSES_FRAMEMARGINTEXT_H_
#define DOCWEAVE_PASSES_FRAMEMARGINTEXT_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "passes/framevIntAndvString.h"
#include "support/vCollectable.h"

inline constexpr const char* frameMarginTextKey = "File MarginText";

class frameMarginText : public vCollectable {
 public:
  // A piece of a note's text as the document writes it: a String, a Char's keyword (its value
  // code in `code`) or the end of a line; with the font family in effect (empty: the format's).
  struct Piece {
    enum Kind { kString, kChar, kLineEnd } kind = kString;
    int code = 0;
    std::string text, font;
  };
  struct Note {
    std::int32_t unique = 0;  // the note paragraph's Unique
    std::string tag;          // its paragraph format
    std::vector<Piece> pieces;
    bool textOnly = true;     // it holds nothing but the pieces (no marker, link, note, anchor)
  };

  // ---- filled by the scan, in the order of the file
  void Clear();
  // A text rectangle `id` of body page `page` (a page number of the pass base); again with where
  // it lies when its BRect is read (a height of 0: not known).
  void BodyRect(int id, int page, double top = 0, double height = 0);
  // A line of the paragraph being read, in rectangle `rect`; the paragraph's text, kept for the
  // paragraphs of flows that may be margin flows.
  void Line(int rect);
  void Text(Piece piece);
  // The paragraph being read holds more than text (a marker, a cross-reference, a variable, a
  // footnote, an anchored table or frame): written from its pieces it would lose that, so it
  // stays where its flow lies.
  void HoldsMore() { pending_.textOnly = false; }
  // The end of the paragraph: number `paragraph` (framePassBase::flowParagraph) of flow `flow`,
  // whose flow has a tag or autoconnects (`main`).
  void EndParagraph(int paragraph, int flow, bool main, std::int32_t unique, std::string_view tag);
  // Decides which flows are margin flows (beside a main flow on a page) and where each of their
  // notes goes. Called once, at the end of the scan.
  void Place();

  // ---- asked by the convert pass
  bool IsMarginFlow(int flow) const { return marginFlows_.count(flow) != 0; }
  // The margin paragraph is written before a main-flow paragraph, not where its flow lies.
  bool IsPlaced(int paragraph) const { return placed_.count(paragraph) != 0; }
  // The notes written before flow paragraph `paragraph`, from the top of the page down.
  const std::vector<Note>* NotesBefore(int paragraph) const;

  vClassID classID() const override { return frameMarginTextID; }
  std::unique_ptr<vCollectable> copy() const override;

 private:
  struct Rect {
    int page = 0;
    double top = 0, height = 0;
    int lines = 0;  // lines of all flows in it
  };
  struct Line_ {
    int rect = 0, index = 0;  // the rectangle and the line's number in it (0 for its first)
  };
  // A paragraph keeps the first of its lines in each rectangle it runs through (all that the
  // placing asks), in lines_ from `firstLine` on, so that a long document costs little here.
  struct Para {
    int number = 0, flow = 0;
    bool main = false;
    std::uint32_t firstLine = 0, lineCount = 0;
    std::int32_t note = -1;  // its text in notes_: kept only for flows that are not main flows
    const Line_& front(const std::vector<Line_>& lines) const { return lines[firstLine]; }
  };
  template <typename Each>
  void ForLines(const Para& para, Each each) const {
    for (std::uint32_t i = 0; i < para.lineCount; ++i) each(lines_[para.firstLine + i]);
  }
  // Where a line's top lies: rectangles fill from their top at an even pitch; the last one a
  // flow reaches may stay part empty, so it takes the pitch of the flow's full ones.
  double LineTop(const Line_& line, const std::unordered_map<int, double>& pitches) const;
  static bool IsLineNumber(const Note& note);
  // Place() for a layout that holds notes.
  void PlaceNotes();

  std::unordered_map<int, Rect> rects_;
  std::vector<Para> paras_;
  std::vector<Line_> lines_;
  std::vector<Note> notes_;
  std::uint32_t pendingFirst_ = 0;  // where the lines of the paragraph being read begin
  Note pending_{};
  std::unordered_set<int> marginFlows_, placed_;
  std::unordered_map<int, std::vector<Note>> before_;
};

#endif  // DOCWEAVE_PASSES_FRAMEMARGINTEXT_H_
