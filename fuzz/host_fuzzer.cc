// The host stand-in's readers of outside text: SendKeys notation from the socket, and MIF text
// from the documents it opens. Neither may crash or hang; a save without hidden text only ever
// takes bytes out, and a literal path always types back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "channel/channelKeystrokes.h"
#include "host/hostMif.h"
#include "host/hostSendKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<hostKey> keys;
  std::string error;
  hostParseSendKeys(text, &keys, &error);

  if (!hostParseSendKeys(channelSendKeysLiteral(text), &keys, &error)) std::abort();
  std::string typed;
  for (const hostKey& k : keys) typed += k.ch;
  if (typed != text) std::abort();

  const std::string saved = hostMifWithoutHidden(text);
  if (saved.size() > text.size()) std::abort();
  hostParagraphTexts(saved);
  return 0;
}
