// POSIX local time: localtime_r and the zone name the C library keeps beside the broken-down time.
#include <time.h>

#include "passes/frameLocalTime.h"

frameLocalTime frameLocalTimeNow() {
  frameLocalTime now;
  std::time_t seconds = std::time(nullptr);
  if (::localtime_r(&seconds, &now.fields) != nullptr && now.fields.tm_zone != nullptr) {
    now.zone = now.fields.tm_zone;
  }
  // The library's zone text may change with the next zone setting; callers keep the copy.
  now.fields.tm_zone = nullptr;
  return now;
}
