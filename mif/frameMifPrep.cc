// The page preparation filter over frameMifPrepscan.
#include "mif/frameMifPrep.h"

#include <fstream>
#include <memory>
#include <vector>

#include "mif/frameMifPrepscan.h"
#include "support/vInt.h"
#include "support/vLog.h"
#include "support/vPair.h"

namespace {

constexpr int kReferencePage = 4;  // frameMifPrepscan's value code

// The ID 99999 is what the extraction's new text flow names as its TextRectID, so the two must
// change together. It is never added to textRectIDSet_, which holds rectangles of the document's
// own pages.
constexpr const char kSyntheticPage[] =
    "<Page \n"
    " <PageType BodyPage>\n"
    " <PageOrientation Portrait>\n"
    " <PageAngle 0.0>\n"
    " <PageBackground None>\n"
    " <TextRect \n"
    "  <ID 99999>\n"
    "  <Pen 15>\n"
    "  <Fill 15>\n"
    "  <PenWidth 1.0 pt>\n"
    "  <Separation 0>\n"
    "  <BRect 0.25\" 0.25\" 8.0\" 10.5\" >\n"
    "  <ShapeRect 0.25\" 0.25\" 8.0\" 10.5\" >\n"
    " >\n"
    ">\n";

void Add(vSet& set, std::int32_t id) {
  if (!set.contains(vInt(id))) set.insert(std::make_shared<vInt>(id));
}

// The sets are copied because CloseTextRect clears its own right after the call.
std::shared_ptr<vPair> MakePair(const vSet& frames, const vSet& tables) {
  return std::make_shared<vPair>(std::make_shared<vSet>(frames), std::make_shared<vSet>(tables));
}

}  // namespace

frameMifPrep::frameMifPrep(const vFile& input)
    : frameMifFilter(frameMifPrepscan(), "frameMifPrep"), input_(input) {}

bool frameMifPrep::fPrepPassThruMIF(const vFile& output, vSet* textRectIDSet, vHash* aFramesHash,
                                    vHash* tblsHash, vHash* textFlowsHash) {
  // Opening the output empties it even when the input turns out to be unusable, so it must not be
  // the input file. The members are cleared next, which lets one object run more than once.
  std::ofstream out(output.fullPath().str(), std::ios::binary | std::ios::trunc);
  textRectIDSet_.clear();
  aFramesHash_.clear();
  tblsHash_.clear();
  textFlowsHash_.clear();
  flowFrames_.clear();
  flowTbls_.clear();
  pageWritten_ = false;
  currentTextRect_ = -1;
  bool ok = false;
  if (out && input_.check()) ok = Run(input_, out, "fPrepPassThruMIF()");
  out.close();
  *textRectIDSet = textRectIDSet_;
  *aFramesHash = aFramesHash_;
  *tblsHash = tblsHash_;
  *textFlowsHash = textFlowsHash_;
  // The stream is closed before this test so that an error in writing the last buffered bytes is
  // counted too.
  return ok && !out.fail();
}

bool frameMifPrep::TopKeyword(int code) {
  switch (code) {
    case prep_Document:
      Copy();
      Document();
      return true;
    case prep_AFrames:
      Copy();
      Each(prep_Frame, [this] { Frame(); });
      return true;
    case prep_Tbls:
      Copy();
      Each(prep_Tbl, [this] { Tbl(); });
      return true;
    // For pages and flows the pending text is flushed first, so that it goes out whether or not
    // the statement that follows is kept.
    case prep_Page:
      Flush();
      Page();
      return true;
    case prep_TextFlow:
      Flush();
      TextFlow();
      return true;
    default:
      return false;
  }
}

void frameMifPrep::Document() {
  Statement({}, [this](int code, const auto&) {
    if (code != prep_DPageSize) return false;
    Copy();
    // The scanner copies the size up to the statement's ">", which ends its context.
    for (;;) {
      // The old size arrives in pieces and is thrown away, its ">" included, which is why the
      // replacement brings its own. A size of 7" 9" becomes 8.5" 11.0". Any other token is given
      // back for the caller to handle.
      Next();
      Drop();
      if (BufferFull() || Code() == prep_STRING) continue;  // whatever the size held goes
      if (Code() == prep_END) {
        Write(" 8.5\" 11.0\">");
      } else {
        Unexpected();
        Unget();
      }
      return true;
    }
  });
}

// A frame directly under AFrames: its ID, and the text rectangles in it and in its frames.
void frameMifPrep::Frame() {
  vSet rects;
  std::int32_t frameId = -1;
  Statement({prep_Frame, prep_TextRect}, [&](int code, const std::vector<int>& open) {
    std::int32_t id = 0;
    if (code != prep_ID) return false;
    Copy();
    if (!CopyInteger(&id)) return true;
    // The innermost open statement decides whose ID this is: with none open it is the frame's own,
    // inside a TextRect it is a rectangle's, and that of a nested frame is ignored. Frame 1
    // holding a TextRect with ID 30 is recorded as 1 with the set {30}.
    if (!open.empty() && open.back() == prep_TextRect) {
      Add(rects, id);
    } else if (open.empty()) {
      frameId = id;
    }
    return true;
  });
  // A frame ID that occurs again adds its rectangles to those already known, unlike a repeated
  // table ID.
  if (auto* known = dynamic_cast<vSet*>(aFramesHash_.find(vInt(frameId)))) {
    known->unionWith(rects);
  } else {
    aFramesHash_.insertOrAssign(std::make_shared<vInt>(frameId), std::make_shared<vSet>(rects));
  }
  vLogCategory("frameMifPrep::pTextRectIDSet") << "FrameID is " << frameId << std::endl;
  frameMifLogObject("frameMifPrep::pTextRectIDSet", rects);
}

void frameMifPrep::Tbl() {
  vSet frames, tables;
  std::int32_t tblId = -1;
  // The listed statements are entered, so anchors in titles, cells and footnotes all count for the
  // table.
  Statement({prep_TblTitleContent, prep_TblH, prep_TblBody, prep_TblF, prep_Row, prep_Cell,
             prep_CellContent, prep_Notes, prep_FNote, prep_Para, prep_ParaLine},
            [&](int code, const auto&) {
              std::int32_t id = 0;
              if (code == prep_TblID || code == prep_AFrame || code == prep_ATbl) {
                Copy();
                if (!CopyInteger(&id)) return true;
                if (code == prep_TblID) {
                  tblId = id;
                } else {
                  Add(code == prep_AFrame ? frames : tables, id);
                }
                return true;
              }
              return Paragraph(code);
            });
  // A table ID seen before keeps what its first table anchors.
  if (!tblsHash_.contains(vInt(tblId))) {
    tblsHash_.insert(std::make_shared<vInt>(tblId), MakePair(frames, tables));
  }
}

bool frameMifPrep::Paragraph(int code) {
  if (code != prep_PgfNumString) return false;
  PgfNumString();
  return true;
}

void frameMifPrep::Page() {
  // Written ahead of the first page of whatever type, and once. A document without pages gets
  // none.
  if (!pageWritten_) {
    Write(kSyntheticPage);
    pageWritten_ = true;
  }
  // The page is held back because its type is known only after reading it. Reference pages are
  // then written; others, including those without a PageType, are dropped and their rectangles
  // remembered.
  BeginCollect(Text());
  vSet rects;
  std::string typeName;
  int typeCode = 0;
  Statement({prep_Frame, prep_TextRect}, [&](int code, const auto&) {
    std::int32_t id = 0;
    if (code == prep_PageType) {
      Copy();
      std::string prefix;
      bool read = ReadValue(&prefix, &typeName, &typeCode);
      Write(prefix);
      if (read) Write(typeName);
    } else if (code == prep_ID) {
      Copy();
      if (CopyInteger(&id)) Add(rects, id);
    } else {
      return false;
    }
    return true;
  });
  std::string page = TakeCollected();
  vLogCategory("frameMifPrep::TempTextRectIDSet") << "PageType is " << typeName << std::endl;
  frameMifLogObject("frameMifPrep::TempTextRectIDSet", rects);
  if (typeCode == kReferencePage) {
    Write(page);
  } else {
    textRectIDSet_.unionWith(rects);
  }
}

void frameMifPrep::CloseTextRect(std::int32_t rect) {
  if (auto* known = dynamic_cast<vPair*>(textFlowsHash_.find(vInt(rect)))) {
    // A rectangle that the flows come back to keeps the anchors of all its lines.
    if (auto* frames = dynamic_cast<vSet*>(known->first())) frames->unionWith(flowFrames_);
    if (auto* tables = dynamic_cast<vSet*>(known->second())) tables->unionWith(flowTbls_);
  } else {
    textFlowsHash_.insert(std::make_shared<vInt>(rect), MakePair(flowFrames_, flowTbls_));
  }
  flowFrames_.clear();
  flowTbls_.clear();
}

void frameMifPrep::TextFlow() {
  BeginCollect(Text());
  Statement({prep_Para, prep_ParaLine}, [this](int code, const auto&) {
    std::int32_t id = 0;
    if (code != prep_TextRectID && code != prep_AFrame && code != prep_ATbl) {
      return Paragraph(code);
    }
    Copy();
    if (!CopyInteger(&id)) return true;
    if (code == prep_AFrame) {
      Add(flowFrames_, id);
    } else if (code == prep_ATbl) {
      Add(flowTbls_, id);
    } else {
      // Anchors gathered so far belong to the rectangle named before them. With rectangle 10,
      // frame 1, rectangle 30, frame 2 in one flow, 10 gets {1} and 30 gets {2}. Naming the same
      // rectangle again closes nothing.
      if (currentTextRect_ != -1 && currentTextRect_ != id) CloseTextRect(currentTextRect_);
      currentTextRect_ = id;
    }
    return true;
  });
  CloseTextRect(currentTextRect_);
  std::string flow = TakeCollected();
  // The last rectangle named decides for the whole flow. This relies on the pages coming before
  // the flows, since Page fills the set that is asked here.
  if (!textRectIDSet_.contains(vInt(currentTextRect_))) Write(flow);
}

// The scanner copies neither the keyword nor the string; its ">" follows.
void frameMifPrep::PgfNumString() {
  // Kept as a copy because reading the string moves the scanner on, and the keyword must be
  // written back if that fails.
  std::string keyword(Text());
  Flush();
  std::string prefix, text;
  if (!ReadString(&prefix, &text)) {
    Write(keyword);
    Write(prefix);
    return;
  }
  // The string is written twice, first as a PgfNumFormat: `1.' gives a format `1.' followed by the
  // number string `1.'. The prefix already ends with the opening quote, so only the closing one is
  // added.
  Write("<PgfNumFormat `");
  Write(text);
  Write("'>\n  <PgfNumString ");
  Write(prefix);
  Write(text);
  Write("'");
}
