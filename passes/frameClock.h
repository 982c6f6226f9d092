// The texts of the "DATE" and "TIME" built-ins, fixed when a convert pass starts: "December 22,
// 2026" and "05:18am UTC" (12-hour clock, the local zone's name, its daylight-saving name
// while daylight saving is in effect).
#ifndef DOCWEAVE_PASSES_FRAMECLOCK_H_
#define DOCWEAVE_PASSES_FRAMECLOCK_H_

#include <ctime>

#include "support/vString.h"

// The full English month name, the day as two digits, ", " and the four-digit year.
vString frameDateText(const std::tm& local);
// Hour (01-12) ":" minutes, "am"/"pm", a space and `zone`.
vString frameTimeText(const std::tm& local, const char* zone);

// Both texts for the current local time.
void frameNow(vString* date, vString* time);

#endif  // DOCWEAVE_PASSES_FRAMECLOCK_H_
