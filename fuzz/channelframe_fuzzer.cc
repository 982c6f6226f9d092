// The channel's frame reader on arbitrary bytes, fed in pieces of arbitrary sizes as a socket
// would deliver them: it must never read past what it holds, and every frame it hands out must
// encode back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/channelFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 32;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  channelFrameReader reader;
  std::string consumed;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.Append(std::string_view(bytes).substr(at, piece));
    channelFrame frame;
    std::string error;
    channelFrameReader::Result result;
    while ((result = reader.Next(&frame, &error)) == channelFrameReader::Result::kFrame) {
      if (frame.payload.size() > channelMaxText) std::abort();
      consumed += channelEncode(frame);
    }
    if (result == channelFrameReader::Result::kBad) return 0;
  }
  if (bytes.compare(0, consumed.size(), consumed) != 0) std::abort();
  return 0;
}
