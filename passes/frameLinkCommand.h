// Marker classification shared by the scan and convert passes: the names of marker types, the
// kinds of hypertext commands (jumps that cover the next piece of text, link targets, unknown
// commands) and the split of a hypertext command into a target document and a tag.
#ifndef DOCWEAVE_PASSES_FRAMELINKCOMMAND_H_
#define DOCWEAVE_PASSES_FRAMELINKCOMMAND_H_

#include <string_view>

#include "support/vString.h"

// The marker style names the passes give markers besides the marker type names.
inline constexpr std::string_view frameHyperGotoFile = "Hyper Goto File";
inline constexpr std::string_view frameHyperGotoFileTag = "Hyper Goto File&Tag";
inline constexpr std::string_view frameHyperTag = "Hyper Tag";
inline constexpr std::string_view frameHyperUnknown = "Hyper Unknown";
inline constexpr std::string_view frameHyperEnd = "Hyper End";
inline constexpr std::string_view frameXRefTag = "X-Ref Tag";
inline constexpr std::string_view frameXRefGotoFile = "X-Ref Goto File";
inline constexpr std::string_view frameXRefGotoFileTag = "X-Ref Goto File&Tag";
inline constexpr std::string_view frameXRefEnd = "X-Ref End";
inline constexpr std::string_view frameConditionalText = "Conditional Text";
// The marker style of footnote references: its Macro writes the reference in the text, its Notes
// macro the note itself.
inline constexpr std::string_view frameFootnote = "Footnote";

// The name of marker type `mtype` ("Index", "Hypertext", ...; "Type 11" for unnamed numbers).
vString frameMarkerTypeName(int mtype);

// What a marker's text makes of it.
struct frameMarkerClass {
  vString type;          // the marker type name that replaces the one given
  bool pending = false;  // a jump: it waits for the next String or Char of its line
};

// Classifies a marker of type `type` with text `text`. "Hypertext" markers become one of the
// "Hyper ..." names by their command word (matched exactly, letter case included), "X-Ref"
// markers become "X-Ref Tag", every other type stays as it is.
frameMarkerClass frameClassifyMarker(const vString& type, std::string_view text);

// Splits a hypertext command ("gotolink chap2.fm:Intro", "gotoObjectId chap2.fm:2 4711",
// "newlink Intro") into its target document and tag. Either may come out empty; neither ever
// holds more than `text`.
void frameParseLinkTarget(std::string_view text, vString* file, vString* tag);

// The first match of "^[^:]+" in `text` (the whole text when it holds no colon, empty when it
// starts with one): the tag part of a cross-reference source or an X-Ref marker.
vString frameTagBeforeColon(std::string_view text);

#endif  // DOCWEAVE_PASSES_FRAMELINKCOMMAND_H_
