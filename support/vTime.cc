// vTime: conversion from C library time, text and persistence.
#include "support/vTime.h"

#include <cstdio>

#include "support/vPortableStream.h"

// Turns Unix time into a 32-bit count of seconds by adding kUnixOffset, then prints, compares and
// stores that count.
vTime::vTime() : vTime(fromUnix(std::time(nullptr))) {}

vTime vTime::fromUnix(std::time_t t) {
  std::int64_t s = static_cast<std::int64_t>(t) + kUnixOffset;
  // Clamped before narrowing, because the cast would wrap: 0x100000000 would become 0 instead of
  // 0xffffffff.
  if (s < 0) s = 0;
  if (s > 0xffffffffLL) s = 0xffffffffLL;
  return vTime(static_cast<std::uint32_t>(s));
}

vString vTime::text() const {
  std::time_t t = toUnix();
  const std::tm* local = std::localtime(&t);
  if (!local) return vString("--/--/-- --:--:--");
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 105 prints as 05.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local->tm_mon + 1,
                local->tm_mday, local->tm_year % 100, local->tm_hour, local->tm_min, local->tm_sec);
  return vString(text);
}

int vTime::compareTo(const vCollectable& other) const {
  auto* t = dynamic_cast<const vTime*>(&other);
  if (!t) return vCollectable::compareTo(other);
  return seconds_ < t->seconds_ ? -1 : (seconds_ > t->seconds_ ? 1 : 0);
}

bool vTime::isEqual(const vCollectable& other) const {
  auto* t = dynamic_cast<const vTime*>(&other);
  return t && other.classID() == classID() && t->seconds_ == seconds_;
}

void vTime::saveContents(vPOStream& out) const {
  out.putNumber(seconds_);
}

void vTime::restoreContents(vPIStream& in) {
  // Zeroed first, so the previous time does not outlast a failed read.
  seconds_ = 0;
  in.getNumber(seconds_);
}
