// The parse-context operations record nothing unless a pass framework overrides them.
#include "mif/framePass.h"

// Gives the context setters that the header only declares, along with the destructor, their empty
// bodies, so a pass that derives directly from this class can override just the ones it needs.
framePass::~framePass() = default;
void framePass::SetStatement(int) {}
void framePass::SetPageType(int) {}
void framePass::SetPgfTag(const vString&) {}
void framePass::SetCatalogPgfTag(const vString&) {}
void framePass::SetPgfFontFamily(const vString&) {}
// Null means the statement carried no integer, so an override tests the pointer first and copies
// the value if it must outlast the call.
void framePass::SetParaUnique(const vInt*) {}
void framePass::EndPara() {}
void framePass::SetLineTextRect(const vInt*) {}
void framePass::AfterString() {}
void framePass::AfterChar() {}
void framePass::SetFontTag(const vString&) {}
void framePass::SetFontFamily(const vString&) {}
void framePass::SetMarkerType(const vInt*) {}
void framePass::SetMarkerText(const vString&) {}
void framePass::SetMarkerUnique(const vInt*) {}
void framePass::SetConditionTag(const vString&) {}
void framePass::ClearConditionTag() {}
void framePass::SetXRefUnique(const vInt*) {}
void framePass::SetFrameId(const vInt*) {}
void framePass::SetTblId(const vInt*) {}
void framePass::NoteTextRect(const vInt*) {}
