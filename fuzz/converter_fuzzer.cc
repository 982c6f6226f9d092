// Arbitrary bytes as the converter's template: refused, or normalised as at start-up and used by a
// whole "convert" command on a small document (load step, scans, conversion, release). No crash,
// no hang, no sanitizer report, whatever records the template lacks or holds in the wrong class.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/frameConverter.h"
#include "app/frameDefaultTemplate.h"
#include "support/vApp.h"
#include "support/vMessageSink.h"

namespace {

struct Scratch {
  Scratch() {
    dir = std::filesystem::temp_directory_path() / "docweave-converter-fuzz";
    std::filesystem::create_directories(dir);
    templatePath = (dir / "fuzz.kdt").string();
    mifPath = (dir / "doc.mif").string();
    std::ofstream(mifPath, std::ios::binary)
        << "<MIFFile 5.00>\n<Page <PageType BodyPage> <TextRect <ID 1>>>\n"
           "<TextFlow <Para <PgfTag `Heading'> <ParaLine <TextRectID 1>\n"
           " <Marker <MType 8> <MText `gotolink doc.mif:x'>> <String `Jump'>\n"
           " <Font <FTag `Emphasis'>> <String `word'> <Char HardReturn>>>\n"
           " <Para <PgfTag `Body'> <ParaLine <TextRectID 1> <String `Body text.'>>>>\n";
  }
  std::filesystem::path dir;
  std::string templatePath, mifPath;
};

// Swallows what a user would see.
class Quiet : public vMessageSink {
 public:
  void show(vMessageKind, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  static Quiet quiet;
  static vApp app(frameProduct, frameEdition, frameVersion);
  vMessageSink::install(&quiet);
  {
    std::ofstream out(scratch.templatePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (std::shared_ptr<kdtFileSet> fileSet =
          frameLoadTemplate(vFile(vString(scratch.templatePath)))) {
    frameConverter converter(fileSet);
    converter.RunConvert(scratch.mifPath, scratch.mifPath);
    // Pages are written beside the document; only the document stays for the next input.
    for (const auto& item : std::filesystem::directory_iterator(scratch.dir)) {
      const std::string name = item.path().filename().string();
      if (name != "doc.mif" && name != "fuzz.kdt") std::filesystem::remove_all(item.path());
    }
  }
  vMessageSink::install(nullptr);
  return 0;
}
