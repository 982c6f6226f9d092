// The table and frame extraction filter over frameMifPassscan.
#include "mif/frameMifPass.h"

#include <fstream>
#include <memory>

#include "mif/frameMifPassscan.h"
#include "mif/frameMifPrep.h"
#include "support/vInt.h"
#include "support/vPair.h"

namespace {

// Extracts one table or frame from a MIF document into a MIF file of its own. The constructor
// writes a prepared copy to a temporary file, gathers which flows, frames and tables refer to each
// other, and marks all that the starting text rectangles reach for deletion. Each extraction takes
// copies of those sets, spares what the chosen object reaches, and filters the temporary file,
// leaving out the flows, frames and tables still marked. It then appends a new text flow that
// anchors the chosen object. The temporary file serves repeated extractions until the destructor
// removes it.
void Log(const char* name, const vCollectable& object) {
  std::string category = std::string("frameMifPass::frameMifPass()::") + name;
  frameMifLogObject(category, object);
}

// Casting a null pointer gives null, so a missing pair or a member of another type ends as null,
// which AddAll() ignores.
const vSet* PairMember(const vCollectable* pair, int member) {
  const auto* p = dynamic_cast<const vPair*>(pair);
  return p ? dynamic_cast<const vSet*>(member == 0 ? p->first() : p->second()) : nullptr;
}

void AddAll(vSet& to, const vSet* from) {
  if (from) to.unionWith(*from);
}

// TextFlow, Para and ParaLine are left open here; fPassPassThruMIF() adds the anchor and then the
// three closing brackets.
constexpr const char kNewFlowHead[] =
    "<TextFlow \n"
    " <Para \n"
    "  <Pgf \n"
    "   <PgfFIndent 0.0\" >\n"
    "   <PgfLIndent 0.0\" >\n"
    "   <PgfRIndent 0.0\" >\n"
    "   <PgfAlignment Left>\n"
    "   <PgfSpBefore 0 pt >\n"
    "   <PgfSpAfter 0 pt >\n"
    "   <PgfLeading 0 pt >\n"
    "   <PgfPlacement Anywhere>\n"
    "   <PgfPlacementStyle Normal>\n"
    "   <PgfWithPrev No>\n"
    "   <PgfWithNext No>\n"
    "   <PgfAutoNum No>\n"
    "   <PgfTopSeparator `'>\n"
    "   <PgfBotSeparator `'>\n"
    "  >\n"
    "  <ParaLine \n"
    "   <TextRectID 99999>\n";

}  // namespace

frameMifPass::frameMifPass(const vFile& document)
    : frameMifFilter(frameMifPassscan(), "frameMifPass") {
  int status = 0;
  temporary_ = vFile::temporaryIn(document, "mif", &status);
  if (status == 0) {
    // Has to run before Closure(), which walks the hashes filled here.
    frameMifPrep prep(document);
    prepared_ = prep.fPrepPassThruMIF(temporary_, &textRectIDSet_, &aFramesHash_, &tblsHash_,
                                      &textFlowsHash_);
  }
  Log("TextRectIDSet", textRectIDSet_);
  Log("AFramesHash", aFramesHash_);
  Log("TblsHash", tblsHash_);
  Log("TextFlowsHash", textFlowsHash_);
  Closure(textRectIDSet_, vSet(), vSet(), [this](int kind, const vInt& id) {
    vSet& set = kind == 0   ? origDelTextRectIDSet_
                : kind == 1 ? origDelAFramesSet_
                            : origDelTblsSet_;
    set.insert(std::make_shared<vInt>(id));
  });
  Log("OrigDelTextRectIDSet", origDelTextRectIDSet_);
  Log("OrigDelAFramesSet", origDelAFramesSet_);
  Log("OrigDelTblsSet", origDelTblsSet_);
}

frameMifPass::~frameMifPass() {
  if (!temporary_.fullPath().empty()) temporary_.remove();
}

void frameMifPass::Closure(vSet rects, vSet frames, vSet tables,
                           const std::function<void(int, const vInt&)>& record) const {
  // Each ID is followed once, so references that form a cycle end the walk too.
  vSet seen[3];
  // Returns the ID on its first visit and null afterwards, so `record` is called once for each ID
  // of a kind.
  auto first = [&](int kind, const vCollectable* member) -> const vInt* {
    const auto* id = dynamic_cast<const vInt*>(member);
    if (!id || seen[kind].contains(*id)) return nullptr;
    seen[kind].insert(std::make_shared<vInt>(*id));
    record(kind, *id);
    return id;
  };
  // Follows references in rounds until nothing is left to visit. If rectangle 5's flow anchors
  // frame 3, and frame 3 holds rectangle 9, the first round visits 5 and 3, and the second starts
  // from 9.
  while (!rects.empty() || !frames.empty() || !tables.empty()) {
    for (const auto& member : rects) {
      if (const vInt* id = first(0, member.get())) {
        const vCollectable* entry = textFlowsHash_.find(*id);
        AddAll(frames, PairMember(entry, 0));
        AddAll(tables, PairMember(entry, 1));
      }
    }
    // Cleared before the frames are followed, because they refill it for the next round; clearing
    // it later would lose those IDs.
    rects.clear();
    for (const auto& member : frames) {
      if (const vInt* id = first(1, member.get())) {
        AddAll(rects, dynamic_cast<const vSet*>(aFramesHash_.find(*id)));
      }
    }
    frames.clear();
    vSet next;  // tables anchored in tables go round again
    for (const auto& member : tables) {
      if (const vInt* id = first(2, member.get())) {
        const vCollectable* entry = tblsHash_.find(*id);
        AddAll(frames, PairMember(entry, 0));
        AddAll(next, PairMember(entry, 1));
      }
    }
    tables = std::move(next);
  }
}

bool frameMifPass::fPassPassThruMIF(const vFile& output, int kind, std::int32_t id) {
  std::ofstream out(output.fullPath().str(), std::ios::binary | std::ios::trunc);
  kind_ = kind;
  id_ = id;
  flowTextRect_ = -1;
  // Starting from fresh copies keeps an earlier extraction's spared objects from staying in this
  // one.
  delTextRectIDSet_ = origDelTextRectIDSet_;
  delAFramesSet_ = origDelAFramesSet_;
  delTblsSet_ = origDelTblsSet_;
  vSet start;
  start.insert(std::make_shared<vInt>(id));
  // If frames 3 and 7 are marked and frame 3 is chosen, 3 and the rectangles it holds are
  // unmarked, while 7 stays marked unless 3 leads to it.
  Closure(
      vSet(), kind == kFrame ? start : vSet(), kind == kTable ? start : vSet(),
      [this](int which, const vInt& member) {
        (which == 0 ? delTextRectIDSet_ : which == 1 ? delAFramesSet_ : delTblsSet_).remove(member);
      });
  Log("DelTextRectIDSet", delTextRectIDSet_);
  Log("DelAFramesSet", delAFramesSet_);
  Log("DelTblsSet", delTblsSet_);
  // The output was opened with truncation above, so a failure here can leave an empty file behind.
  if (!out || !prepared_ || !temporary_.check()) return false;
  bool ok = Run(temporary_, out, "ScanMIF()");
  // A document whose last line has no line end (a comment, say) must not swallow the new flow.
  if (LastWritten() != 0 && LastWritten() != '\n' && LastWritten() != '\r') out << '\n';
  // The new flow is added even when the run stopped early; only the return value tells the caller.
  out << kNewFlowHead;
  if (kind == kTable) {
    out << "   <ATbl " << id << ">\n";
  } else if (kind == kFrame) {
    out << "   <AFrame " << id << ">\n";
  }
  out << "  >\n >\n>" << std::string(30, ' ') << "\n";
  // Closing flushes the stream, so a write error that shows up only then still makes the result
  // false.
  out.close();
  return ok && !out.fail();
}

bool frameMifPass::TopKeyword(int code) {
  switch (code) {
    case pass_AFrames:
      Copy();
      Each(pass_Frame, [this] { Frame(); });
      return true;
    case pass_Tbls:
      Copy();
      Each(pass_Tbl, [this] { Tbl(); });
      return true;
    case pass_TextFlow:
      // Unlike the two catalogs above, the keyword itself is not written yet: it becomes the head
      // of the collected text, so the flow can be dropped whole.
      Flush();
      TextFlow();
      return true;
    default:
      return false;
  }
}

void frameMifPass::TextFlow() {
  BeginCollect(Text());
  Statement({pass_Para, pass_ParaLine}, [this](int code, const auto&) {
    if (code != pass_TextRectID) return false;
    Copy();
    std::int32_t id = 0;
    if (CopyInteger(&id)) flowTextRect_ = id;  // a flow without one keeps the last one's
    return true;
  });
  std::string flow = TakeCollected();
  // The flow is judged only after it has been read to its end; if it names several rectangles, the
  // last one decides.
  if (!delTextRectIDSet_.contains(vInt(flowTextRect_))) Write(flow);
}

void frameMifPass::Argument(const char* replacement) {
  for (;;) {
    Next();
    if (BufferFull()) {
      // With a replacement, the old argument and its end are dropped, which is why the replacement
      // texts carry their own ">". Without one, everything is copied.
      if (replacement) {
        Drop();
      } else {
        Flush();
      }
      continue;
    }
    if (Code() == pass_END) {
      if (replacement) {
        Drop();
        Write(replacement);
      } else {
        Copy();
      }
    } else {
      Unexpected();
      Unget();
    }
    return;
  }
}

void frameMifPass::Frame() {
  BeginCollect(Text());
  std::int32_t frameId = -1;
  bool chosen = false;
  Statement({}, [&](int code, const auto&) {
    std::int32_t id = 0;
    if (code == pass_ID) {
      Copy();
      if (CopyInteger(&id)) {
        frameId = id;
        // Known only once the ID has been read, so alignment and type statements that come before
        // the ID are copied unchanged.
        chosen = kind_ == kFrame && id == id_;
      }
    } else if (code == pass_AnchorAlign || code == pass_FrameType) {
      Copy();
      Argument(!chosen ? nullptr : code == pass_AnchorAlign ? "Left>" : "Bottom>");
    } else {
      return false;
    }
    return true;
  });
  std::string frame = TakeCollected();
  // A frame without an ID is looked up as -1.
  if (!delAFramesSet_.contains(vInt(frameId))) Write(frame);
}

void frameMifPass::Tbl() {
  BeginCollect(Text());
  std::int32_t tblId = -1;
  bool chosen = false, format = false;
  Statement({}, [&](int code, const auto&) {
    std::int32_t id = 0;
    if (code == pass_TblID) {
      Copy();
      if (CopyInteger(&id)) {
        tblId = id;
        chosen = kind_ == kTable && id == id_;
      }
    } else if (code == pass_TblFormat) {
      Copy();
      TblFormat(chosen);
      format = true;
    } else if (code == pass_TblNumColumns) {
      // The scanner dropped the keyword and copies the rest of the statement.
      Flush();
      // The last chance to give the chosen table a format: it has to stand before the column
      // count, and none has been read so far.
      if (chosen && !format) {
        Write(
            "<TblFormat \n"
            "  <TblAlignment Left>\n"
            "  <TblPlacement PageTop>\n"
            " >\n ");
        format = true;
      }
      Write(Text());
    } else {
      return false;
    }
    return true;
  });
  std::string table = TakeCollected();
  if (!delTblsSet_.contains(vInt(tblId))) Write(table);
}

void frameMifPass::TblFormat(bool chosen) {
  bool alignment = false, placement = false;
  Statement({}, [&](int code, const auto&) {
    if (code == pass_TblAlignment || code == pass_TblPlacement) {
      Copy();
      bool align = code == pass_TblAlignment;
      (align ? alignment : placement) = true;
      Argument(!chosen ? nullptr : align ? "Left>" : "PageTop>");
      return true;
    }
    // Refusing the end lets Statement() copy it. It is taken over only for the chosen table when a
    // statement is missing; a format with just TblAlignment, for example, gets TblPlacement added.
    if (code != pass_END || !chosen || (alignment && placement)) return false;
    // The buffer ends with the format's ">", which moves behind the statements added.
    scanner_.PassThru().pop_back();
    Flush();
    if (!alignment) Write(" <TblAlignment Left>\n");
    if (!placement) Write("  <TblPlacement PageTop>\n");
    Write(" >");
    return true;
  });
}
