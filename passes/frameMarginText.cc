// Margin flows: which flows they are, and the main-flow paragraph each margin note stands beside.
#include "passes/frameMarginText.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

void frameMarginText::Clear() {
  *this = frameMarginText();
}

std::unique_ptr<vCollectable> frameMarginText::copy() const {
  return std::make_unique<frameMarginText>(*this);
}

void frameMarginText::BodyRect(int id, int page, double top, double height) {
  Rect& rect = rects_[id];
  rect.page = page;
  rect.top = top;
  rect.height = height;
}

void frameMarginText::Line(int rect) {
  auto found = rects_.find(rect);
  if (found == rects_.end()) return;
  const int index = found->second.lines++;
  if (lines_.size() > pendingFirst_ && lines_.back().rect == rect) return;
  lines_.push_back({rect, index});
}

void frameMarginText::Text(Piece piece) {
  pending_.pieces.push_back(std::move(piece));
}

void frameMarginText::EndParagraph(int paragraph, int flow, bool main, std::int32_t unique,
                                   std::string_view tag) {
  const auto end = static_cast<std::uint32_t>(lines_.size());
  if (end > pendingFirst_) {
    Para para{paragraph, flow, main, pendingFirst_, end - pendingFirst_, -1};
    if (!main) {
      pending_.unique = unique;
      pending_.tag = tag;
      para.note = static_cast<std::int32_t>(notes_.size());
      notes_.push_back(std::move(pending_));
    }
    paras_.push_back(para);
  }
  pendingFirst_ = static_cast<std::uint32_t>(lines_.size());
  pending_ = Note();
}

const std::vector<frameMarginText::Note>* frameMarginText::NotesBefore(int paragraph) const {
  auto found = before_.find(paragraph);
  return found == before_.end() ? nullptr : &found->second;
}

bool frameMarginText::IsLineNumber(const Note& note) {
  // Digits and blanks only (nothing at all counts too): the number of a line beside it.
  for (const Piece& piece : note.pieces) {
    if (piece.kind == Piece::kChar && piece.text != "Tab") return false;
    for (char c : piece.text)
      if (piece.kind == Piece::kString && !(c >= '0' && c <= '9') && c != ' ' && c != '\t')
        return false;
  }
  return true;
}

double frameMarginText::LineTop(const Line_& line,
                                const std::unordered_map<int, double>& pitches) const {
  auto pitch = pitches.find(line.rect);
  return rects_.at(line.rect).top + line.index * (pitch == pitches.end() ? 0 : pitch->second);
}

void frameMarginText::Place() {
  // Only the paragraphs of flows that are no main flow keep a note: without one there is no
  // margin flow, and nothing to place.
  if (!notes_.empty()) PlaceNotes();
  // What the convert pass asks is decided: the layout is no longer needed.
  rects_.clear();
  paras_.clear();
  paras_.shrink_to_fit();
  lines_.clear();
  lines_.shrink_to_fit();
  notes_.clear();
  notes_.shrink_to_fit();
}

void frameMarginText::PlaceNotes() {
  // A margin flow stands on a page that holds text of a main flow: an untagged flow alone on its
  // pages (a document made of such flows) is the text itself.
  std::unordered_set<int> mainPages;
  for (const Para& para : paras_)
    if (para.main)
      ForLines(para, [&](const Line_& line) { mainPages.insert(rects_.at(line.rect).page); });
  for (const Para& para : paras_)
    if (!para.main)
      ForLines(para, [&](const Line_& line) {
        if (mainPages.count(rects_.at(line.rect).page)) marginFlows_.insert(para.flow);
      });

  // The pitch of each rectangle's lines: its height over its lines, but the last rectangle a
  // flow reaches takes no more than the mean pitch of its others, which the flow filled.
  std::map<int, std::vector<int>> flowRects;  // flow -> its rectangles in the order it fills them
  std::set<std::pair<int, int>> filled;       // (flow, rectangle) of flowRects
  for (const Para& para : paras_)
    ForLines(para, [&](const Line_& line) {
      if (filled.emplace(para.flow, line.rect).second) flowRects[para.flow].push_back(line.rect);
    });
  std::unordered_map<int, double> pitches;
  for (const auto& [flow, order] : flowRects) {
    double full = 0;
    int fullCount = 0;
    for (int id : order) {
      const Rect& rect = rects_.at(id);
      pitches[id] = rect.lines > 0 ? rect.height / rect.lines : 0;
      if (id != order.back() && pitches[id] > 0) {
        full += pitches[id];
        ++fullCount;
      }
    }
    if (fullCount > 0) pitches[order.back()] = std::min(pitches[order.back()], full / fullCount);
  }

  // Where each main-flow paragraph begins on each page it reaches. A page with a rectangle whose
  // place is not known places no notes.
  std::unordered_map<int, std::vector<std::pair<double, int>>> starts;  // page -> (top, paragraph)
  std::unordered_set<int> unknown;
  for (const Para& para : paras_) {
    if (!para.main) continue;
    int page = -1;
    ForLines(para, [&](const Line_& line) {
      const Rect& rect = rects_.at(line.rect);
      if (rect.height <= 0) unknown.insert(rect.page);
      if (rect.page == page) return;
      page = rect.page;
      starts[page].push_back({LineTop(line, pitches), para.number});
    });
  }
  for (auto& [page, list] : starts) std::stable_sort(list.begin(), list.end());

  // Each note goes before the last paragraph that begins at or above its first line (half a line
  // lower still counts: the two are set level), or before the page's first when it stands above
  // them all. Notes of the same paragraph keep their order down the page.
  std::vector<std::tuple<int, double, int, const Note*>> notes;  // paragraph, top, number, note
  for (const Para& para : paras_) {
    if (para.main || !marginFlows_.count(para.flow)) continue;
    const Note& note = notes_[para.note];
    if (IsLineNumber(note) || !note.textOnly) continue;
    const Line_& first = para.front(lines_);
    const Rect& rect = rects_.at(first.rect);
    auto list = starts.find(rect.page);
    if (rect.height <= 0 || unknown.count(rect.page) || list == starts.end()) continue;
    const double top = LineTop(first, pitches) + pitches[first.rect] / 2;
    int anchor = list->second.front().second;
    for (const auto& [start, number] : list->second)
      if (start <= top) anchor = number;
    notes.emplace_back(anchor, top, para.number, &note);
    placed_.insert(para.number);
  }
  std::sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
           std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
  });
  for (const auto& [anchor, top, number, note] : notes) before_[anchor].push_back(*note);
}
