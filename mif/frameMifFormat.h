// frameMifFormat: the properties of one paragraph format of the PgfCatalog or one character
// format of the FontCatalog that the parser hands over, so that a pass can tell what a format
// looks like (size, weight, angle, spacing, numbering) when its name says nothing.
#ifndef DOCWEAVE_MIF_FRAMEMIFFORMAT_H_
#define DOCWEAVE_MIF_FRAMEMIFFORMAT_H_

#include <string>

struct frameMifFormat {
  // Alignments and positions, as the parser reports them.
  enum Alignment : int { kLeftRight = 0, kLeft, kCenter, kRight };
  enum Position : int { kNormal = 0, kSuperscript, kSubscript };

  std::string tag;         // PgfTag or FTag
  std::string family;      // FFamily; empty when the format leaves it as it is
  std::string weight;      // FWeight ("Bold", "Regular", ...); empty: as it is
  std::string angle;       // FAngle ("Italic", "Regular", ...); empty: as it is
  double size = 0;         // FSize in its unit (points in practice); 0: as it is
  int position = kNormal;  // FPosition
  bool underline = false;  // FUnderlining other than FNoUnderlining
  // Paragraph formats only.
  int alignment = kLeftRight;
  double spaceBefore = 0;   // PgfSpBefore
  double leftIndent = 0;    // PgfLIndent
  double firstIndent = 0;   // PgfFIndent
  bool autoNumber = false;  // PgfAutoNum Yes
  std::string numFormat;    // PgfNumFormat, as written
};

#endif  // DOCWEAVE_MIF_FRAMEMIFFORMAT_H_
