// kdtFSToken: the small enumerated token that keys every record of a mapping template (class
// 1280). Tokens 12-15 double as the four mapping kinds and 16-19 as the four external-file kinds.
#pragma once

#include <string_view>

#include "support/vInt.h"

// Token values: the record fields and kinds of the template, used as kdtTok::Files etc.
struct kdtTok {
  enum : int {
    Index = 1,
    FileInfo = 2,
    NameInfo = 3,
    Geometry = 4,
    Selection = 5,
    Options = 6,
    Display = 7,
    Data = 8,
    Hash = 9,
    Styles = 10,
    ParaCounts = 11,
    Paragraphs = 12,
    Characters = 13,
    Markers = 14,
    Fonts = 15,
    NewFiles = 16,
    Tables = 17,
    AnchoredFrames = 18,
    UnanchoredFrames = 19,
    Files = 20,
    StyleSets = 21,
    CharMapSets = 22,
    DestDir = 23,
    UseDOSFileInfo = 24,
    LineEndings = 25,
    Generate = 26,
    Mappings = 27,
    Conditions = 28,
    Macros = 29,
    UsesDefault = 30,
    UsesStyleSet = 31,
    UsesCharMapSet = 32,
    ExternFiles = 33,
    RegFileInfo = 34,
    DOSFileInfo = 35,
    Types = 36,
    MapTo = 37,
    Show = 38,
    Hide = 39,
    User = 40,
    Macro = 41,
    Level = 42,
    Extension = 43,
    Open = 44,
    Close = 45,
    OpenPad = 46,
    ClosePad = 47,
    Title = 48,
    Row = 49,
    Cell = 50,
    Notes = 51,
    MaxCharSize = 52,
    Normal = 53,
    Symbolic = 54,
    PassThrough = 55,
    UsesType = 56,
    GenerationList = 57,
    // Options beyond the original record set, read only when present (absent: off).
    Variables = 58,  // non-zero: a Variable in the text writes the variable's text
    WebImages = 59,  // non-zero: graphics a browser can show, embedded ones written (frameImages)
    WebNavigation = 60,  // non-zero: no link of a page to itself, no navigation that leads nowhere
    WebXRefs = 61,  // non-zero: cross-references name no print page (frameWebXRef)
    MarginText = 62,  // non-zero: margin flows leave out line numbers, the rest takes style Margin
    InferMappings = 63,  // non-zero: a paragraph format nothing names takes a style its name suggests
    GraphicText = 64,  // non-zero: a drop cap's letter in an anchored frame joins its word
    // Fields of styles beyond the original record set, read only when present (absent: none).
    HeadingLevel = 65,  // paragraph style: its paragraphs are headings of the contents, level N
    ContentsPage = 66,  // NewFiles style: a kdtStyle_Data of the macros of the contents page
    IndexPage = 67,     // NewFiles style: a kdtStyle_Data of the macros of the index page
    Entry = 68,         // in those two: the macro of one entry
    Reference = 69,     // in the index page's: the macro of one reference of an entry
    InferCharacters = 70,  // non-zero: a character format nothing names takes the style it suggests
    // Scan records: format -> "Style<TAB>reason" of what inference chose (paragraphs, characters).
    Inferred = 71,
    InferredCharacters = 72,
    NoEntries = 73,  // in the contents and index pages': written in place of an empty list
    Last = NoEntries,
  };
};

// The name of a token value ("Index" .. "NoEntries"); empty outside 1-73.
std::string_view kdtTokenName(int value);
// The value of a token name, or 0 when no token has that name.
int kdtTokenValue(std::string_view name);

inline constexpr unsigned short kdtFSTokenID = 1280;

class kdtFSToken final : public vInt {
 public:
  kdtFSToken() = default;
  explicit kdtFSToken(int value) : vInt(value) {}

  std::string_view name() const { return kdtTokenName(value()); }

  // Equal to another token of the same value; ordered and hashed by value.
  vClassID classID() const override { return kdtFSTokenID; }
  std::unique_ptr<vCollectable> copy() const override {
    return std::make_unique<kdtFSToken>(*this);
  }
  bool isEqual(const vCollectable& other) const override;
};
