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

std::shared_ptr<vPair> MakePair(const vSet& frames, const vSet& tables) {
  return std::make_shared<vPair>(std::make_shared<vSet>(frames), std::make_shared<vSet>(tables));
}

}  // namespace

frameMifPrep::frameMifPrep(const vFile& input)
    : frameMifFilter(frameMifPrepscan(), "frameMifPrep"), input_(input) {}

bool frameMifPrep::fPrepPassThruMIF(const vFile& output, vSet* textRectIDSet,
                                    vHash* aFramesHash, vHash* tblsHash, vHash* textFlowsHash) {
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
  return ok && !out.fail();
}

int frameMifPrep::Body() {
  for (;;) {
    Next();
    if (AtEof()) return 0;
    if (BufferFull()) {
      Flush();
      continue;
    }
    switch (Code()) {
      case prep_Document:
        Copy();
        Document();
        break;
      case prep_AFrames:
        Copy();
        AFrames();
        break;
      case prep_Tbls:
        Copy();
        Tbls();
        break;
      case prep_Page:
        Flush();
        Page();
        break;
      case prep_TextFlow:
        Flush();
        TextFlow();
        break;
      case prep_END:
        Copy();
        CopyRest();
        return 0;
      default:
        Copy();
        Unexpected();
        return Code();
    }
  }
}

bool frameMifPrep::ReadId(std::int32_t* id) {
  std::string prefix, digits;
  bool read = ReadInteger(&prefix, &digits, id);
  Write(prefix);
  Write(digits);
  return read;
}

void frameMifPrep::Document() {
  for (;;) {
    Next();
    if (Code() != prep_DPageSize) {
      if (CopyUntilEnd()) continue;
      return;
    }
    Copy();
    // The scanner copies the size up to the statement's ">", which ends its context.
    for (;;) {
      Next();
      if (BufferFull()) {
        Drop();
        continue;
      }
      if (Code() == prep_END) {
        Drop();
        Write(" 8.5\" 11.0\">");
      } else {
        Unexpected();
        Unget();
      }
      break;
    }
  }
}

void frameMifPrep::AFrames() {
  for (;;) {
    Next();
    if (Code() == prep_Frame) {
      Copy();
      Frame();
    } else if (!CopyUntilEnd()) {
      return;
    }
  }
}

void frameMifPrep::Frame() {
  vSet rects;
  std::int32_t frameId = -1;
  std::vector<int> open{prep_Frame};  // the statements the current one stands in
  while (!open.empty()) {
    Next();
    std::int32_t id = 0;
    switch (BufferFull() ? kMifBufferFull : Code()) {
      case kMifBufferFull:
        Flush();
        break;
      case prep_Frame:
      case prep_TextRect:
        Copy();
        open.push_back(Code());
        break;
      case prep_ID:
        Copy();
        if (!ReadId(&id)) break;
        if (open.back() == prep_TextRect) {
          Add(rects, id);
        } else if (open.size() == 1) {
          frameId = id;
        }
        break;
      case prep_END:
        Copy();
        open.pop_back();
        break;
      default:
        Unexpected();
        Unget();
        open.clear();
        break;
    }
  }
  if (auto* known = dynamic_cast<vSet*>(aFramesHash_.find(vInt(frameId)))) {
    known->unionWith(rects);
  } else {
    aFramesHash_.insertOrAssign(std::make_shared<vInt>(frameId), std::make_shared<vSet>(rects));
  }
  vLogCategory("frameMifPrep::pTextRectIDSet") << "FrameID is " << frameId << std::endl;
  frameMifLogObject("frameMifPrep::pTextRectIDSet", rects);
}

void frameMifPrep::Tbls() {
  for (;;) {
    Next();
    if (Code() == prep_Tbl) {
      Copy();
      Tbl();
    } else if (!CopyUntilEnd()) {
      return;
    }
  }
}

void frameMifPrep::Tbl() {
  vSet frames, tables;
  std::int32_t tblId = -1;
  int depth = 0;
  for (bool open = true; open;) {
    Next();
    std::int32_t id = 0;
    switch (BufferFull() ? kMifBufferFull : Code()) {
      case kMifBufferFull:
        Flush();
        break;
      case prep_TblID:
        Copy();
        if (ReadId(&id)) tblId = id;
        break;
      case prep_TblTitleContent:
      case prep_TblH:
      case prep_TblBody:
      case prep_TblF:
      case prep_Row:
      case prep_Cell:
      case prep_CellContent:
      case prep_Notes:
      case prep_FNote:
      case prep_Para:
      case prep_ParaLine:
        Copy();
        ++depth;
        break;
      case prep_PgfNumString:
        PgfNumString();
        break;
      case prep_AFrame:
        Copy();
        if (ReadId(&id)) Add(frames, id);
        break;
      case prep_ATbl:
        Copy();
        if (ReadId(&id)) Add(tables, id);
        break;
      case prep_END:
        Copy();
        if (depth-- == 0) open = false;
        break;
      default:
        Unexpected();
        Unget();
        open = false;
        break;
    }
  }
  // A table ID seen before keeps what its first table anchors.
  if (!tblsHash_.contains(vInt(tblId))) {
    tblsHash_.insert(std::make_shared<vInt>(tblId), MakePair(frames, tables));
  }
}

void frameMifPrep::Page() {
  if (!pageWritten_) {
    Write(kSyntheticPage);
    pageWritten_ = true;
  }
  BeginCollect(Text());
  vSet rects;
  std::string typeName;
  int typeCode = 0;
  int depth = 0;
  for (bool open = true; open;) {
    Next();
    std::int32_t id = 0;
    switch (BufferFull() ? kMifBufferFull : Code()) {
      case kMifBufferFull:
        Flush();
        break;
      case prep_PageType: {
        Copy();
        std::string prefix;
        bool read = ReadValue(&prefix, &typeName, &typeCode);
        Write(prefix);
        if (read) Write(typeName);
        break;
      }
      case prep_Frame:
      case prep_TextRect:
        Copy();
        ++depth;
        break;
      case prep_ID:
        Copy();
        if (ReadId(&id)) Add(rects, id);
        break;
      case prep_END:
        Copy();
        if (depth-- == 0) open = false;
        break;
      default:
        Unexpected();
        Unget();
        open = false;
        break;
    }
  }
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
  int depth = 0;
  for (bool open = true; open;) {
    Next();
    std::int32_t id = 0;
    switch (BufferFull() ? kMifBufferFull : Code()) {
      case kMifBufferFull:
        Flush();
        break;
      case prep_Para:
      case prep_ParaLine:
        Copy();
        ++depth;
        break;
      case prep_PgfNumString:
        PgfNumString();
        break;
      case prep_TextRectID:
        Copy();
        if (!ReadId(&id)) break;
        if (currentTextRect_ != -1 && currentTextRect_ != id) CloseTextRect(currentTextRect_);
        currentTextRect_ = id;
        break;
      case prep_AFrame:
        Copy();
        if (ReadId(&id)) Add(flowFrames_, id);
        break;
      case prep_ATbl:
        Copy();
        if (ReadId(&id)) Add(flowTbls_, id);
        break;
      case prep_END:
        Copy();
        if (depth-- == 0) open = false;
        break;
      default:
        Unexpected();
        Unget();
        open = false;
        break;
    }
  }
  CloseTextRect(currentTextRect_);
  std::string flow = TakeCollected();
  if (!textRectIDSet_.contains(vInt(currentTextRect_))) Write(flow);
}

// The scanner copies neither the keyword nor the string; its ">" follows.
void frameMifPrep::PgfNumString() {
  std::string keyword(Text());
  Flush();
  std::string prefix, text;
  if (!ReadString(&prefix, &text)) {
    Write(keyword);
    Write(prefix);
    return;
  }
  Write("<PgfNumFormat `");
  Write(text);
  Write("'>\n  <PgfNumString ");
  Write(prefix);
  Write(text);
  Write("'");
}
