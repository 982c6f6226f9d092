// Writing and skipping the tag at the head of a tagged persistent file.
#include "support/vPersistTag.h"

#include <istream>
#include <ostream>

#include "support/vPersist.h"
#include "support/vPortableStream.h"

bool vIsTaggedType(std::string_view type) {
  return vString(type).containsIgnoreCase(vTagWord);
}

bool writeTag(std::ostream& out, const vString& type) {
  if (!vIsTaggedType(type.view())) return true;
  vPOStream stream(out);
  vPersist::save(&type, stream);
  return stream.flush();
}

bool skipTag(std::istream& in, const vString& type) {
  if (!vIsTaggedType(type.view())) return true;
  vPIStream stream(in);
  vPersist::restore(stream);
  return stream.good();
}
