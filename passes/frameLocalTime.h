// frameLocalTime: the current time as the local clock shows it, for the texts that date a page.
// The system's time-zone rules are read by the one platform file behind this header.
#ifndef DOCWEAVE_PASSES_FRAMELOCALTIME_H_
#define DOCWEAVE_PASSES_FRAMELOCALTIME_H_

#include <ctime>
#include <string>

struct frameLocalTime {
  std::tm fields{};
  // The zone's abbreviation in effect at that time ("UTC", "CEST"); empty when the system
  // names none.
  std::string zone;
};

// Now, in the local zone.
frameLocalTime frameLocalTimeNow();

#endif  // DOCWEAVE_PASSES_FRAMELOCALTIME_H_
