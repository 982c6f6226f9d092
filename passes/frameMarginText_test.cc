#include "passes/frameMarginText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Piece = frameMarginText::Piece;

// Feeds one paragraph of `lines` lines in rectangle `rect` with the text `text`.
void Paragraph(frameMarginText& layout, int number, int flow, bool main, int rect, int lines,
               const std::string& text = "") {
  for (int i = 0; i < lines; ++i) layout.Line(rect);
  if (!text.empty()) layout.Text({Piece::kString, 0, text, {}});
  layout.EndParagraph(number, flow, main, 100 + number, main ? "Body" : "Note");
}

std::vector<std::int32_t> UniquesBefore(const frameMarginText& layout, int paragraph) {
  std::vector<std::int32_t> uniques;
  if (const auto* notes = layout.NotesBefore(paragraph))
    for (const auto& note : *notes) uniques.push_back(note.unique);
  return uniques;
}

TEST(frameMarginText, NotesGoBeforeTheParagraphAtTheirHeight) {
  frameMarginText layout;
  layout.BodyRect(1, 1, 10, 40);  // the main flow: 10 lines, 4 apart
  layout.BodyRect(2, 1, 4, 2);    // above all the main text
  layout.BodyRect(3, 1, 27, 2);   // a line below the second paragraph's first
  layout.BodyRect(4, 1, 26, 2);   // a line number level with it
  Paragraph(layout, 0, 1, false, 2, 1, "Heading note");
  Paragraph(layout, 1, 2, true, 1, 4);
  Paragraph(layout, 2, 2, true, 1, 6);
  Paragraph(layout, 3, 3, false, 3, 1, "Fees");
  Paragraph(layout, 4, 4, false, 4, 1, "15");
  layout.Place();
  EXPECT_EQ(UniquesBefore(layout, 1), std::vector<std::int32_t>{100});
  EXPECT_EQ(UniquesBefore(layout, 2), std::vector<std::int32_t>{103});
  EXPECT_TRUE(layout.IsPlaced(0) && layout.IsPlaced(3));
  // A line number is no note: it is left where it is (and out of the page).
  EXPECT_TRUE(layout.IsMarginFlow(4));
  EXPECT_FALSE(layout.IsPlaced(4));
}

TEST(frameMarginText, PlacesNothingItCannotMeasure) {
  // Untagged flows alone on their page are the text; a page whose main rectangle has no place
  // keeps its notes where their flows lie.
  frameMarginText layout;
  layout.BodyRect(1, 1, 10, 40);
  layout.BodyRect(2, 2);
  layout.BodyRect(3, 2, 12, 2);
  layout.BodyRect(4, 3, 10, 40);
  Paragraph(layout, 0, 1, false, 1, 3, "A title page of its own");
  Paragraph(layout, 1, 2, true, 2, 3);
  Paragraph(layout, 2, 3, false, 3, 1, "Note");
  Paragraph(layout, 3, 4, false, 4, 1, "Alone");
  layout.Place();
  EXPECT_FALSE(layout.IsMarginFlow(1));
  EXPECT_FALSE(layout.IsMarginFlow(4));
  EXPECT_TRUE(layout.IsMarginFlow(3));
  EXPECT_FALSE(layout.IsPlaced(2));
  EXPECT_EQ(layout.NotesBefore(1), nullptr);
}

}  // namespace
