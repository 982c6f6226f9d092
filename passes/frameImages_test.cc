// Web images: formats by their bytes, the two raster decoders read back pixel by pixel, the
// outside converter, and the choices frameImages makes for referenced and embedded graphics.
#include "passes/frameImages.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "passes/frameImageFiles.h"
#include "passes/framePageFile.h"
#include "support/vFileSystem.h"
#include "support/vMessageSink.h"
#include "tests/support/vMessageCapture.h"
#include "tests/support/vTestScratch.h"

namespace {

using F = frameImageFormat;

// Writes the number with its highest byte first, as the rasterfile header wants it: 0x59a66a95
// becomes the bytes 59 a6 6a 95.
std::string Word(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Builds a header of eight words, then the map and the pixel data. The data length is left 0 in
// each raster, so the decoder has to work without it. The map type is 1 when a map is given, and
// the map's length is the eighth word, at byte 28.
std::string SunRaster(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                      std::uint32_t type, const std::string& map, const std::string& data) {
  return Word(0x59a66a95) + Word(width) + Word(height) + Word(depth) + Word(0) + Word(type) +
         Word(map.empty() ? 0 : 1) + Word(static_cast<std::uint32_t>(map.size())) + map + data;
}

// The pixels of a PNG file as RGB bytes, empty when it cannot be read.
std::string PngPixels(const std::string& path, std::uint32_t* width, std::uint32_t* height) {
  // The simplified libpng interface wants the structure zeroed and its version set before the
  // first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Asking for RGB makes libpng convert grey and palette images as well, so one kind of expected
  // string suits every case.
  image.format = PNG_FORMAT_RGB;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  // A row stride of 0 means rows packed without padding, which is what the expected strings hold.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return pixels;
}

// Sorted, because a directory iterator gives its entries in no fixed order.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Has libtiff write a real file of one red and one blue pixel, then returns its bytes and removes
// it, so that it does not show up beside the files a test looks at.
std::string Tiff(const vScratchDirectory& dir) {
  std::string path = dir / "made.tif";
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
  unsigned char row[] = {255, 0, 0, 0, 0, 255};
  TIFFWriteScanline(t, row, 0, 0);
  TIFFClose(t);
  std::string bytes = vScratchDirectory::read(path);
  std::filesystem::remove(path);
  return bytes;
}

// The name reaches the shell as $0 and is expanded in quotes, so it is not parsed as part of the
// command. A shell that does not end within five seconds counts as a missing program.
bool HaveProgram(const char* name) {
  int status = 0;
  return vFileSystem::run({"sh", "-c", "command -v \"$0\" >/dev/null", name}, 5000, &status) ==
             vRunOutcome::kEnded &&
         status == 0;
}

TEST(frameImageFiles, FormatsByBytesAndByName) {
  // Heads with a zero byte inside are given an explicit length; built from the bare literal,
  // "MM\0*" would end after the two letters.
  const struct {
    std::string head;
    F format;
  } heads[] = {
      {"GIF89a\x01", F::kGif},
      {"GIF87a", F::kGif},
      {"\x89PNG\r\n\x1a\n", F::kPng},
      {"\xff\xd8\xff\xe0", F::kJpeg},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), F::kWebp},
      {std::string("II*\0", 4), F::kTiff},
      {std::string("MM\0*", 4), F::kTiff},
      {"\x59\xa6\x6a\x95", F::kSunRaster},
      {"%!PS-Adobe-3.0 EPSF-3.0", F::kPostScript},
      {"%PDF-1.4", F::kPdf},
      {"\xd7\xcd\xc6\x9a", F::kWmf},
      {"\xef\xbb\xbf\n <svg xmlns", F::kSvg},
      {"<?xml version", F::kSvg},
      {"GIF8", F::kUnknown},
      {"", F::kUnknown},
  };
  // "GIF8" is the start of both GIF signatures but not a whole one, so it must stay unknown.
  for (const auto& h : heads) EXPECT_EQ(frameSniffImage(h.head), h.format) << h.head;
  // Upper and mixed case must be understood, since facet names such as "EPSI" and "TIFF" go
  // through the same function.
  EXPECT_EQ(frameImageFormatOfExtension("EPS"), F::kPostScript);
  EXPECT_EQ(frameImageFormatOfExtension("Jpeg"), F::kJpeg);
  EXPECT_EQ(frameImageFormatOfExtension("doc"), F::kUnknown);
  EXPECT_TRUE(frameIsWebImage(F::kSvg));
  EXPECT_FALSE(frameIsWebImage(F::kTiff));
}

TEST(frameImageFiles, SunRastersBecomePngFiles) {
  vScratchDirectory dir;
  // Three colours in a map (red, green and blue planes); a 3x2 image, rows padded to 4 bytes.
  const std::string map = std::string("\xff\x00\x00", 3) + std::string("\x00\xff\x00", 3) +
                          std::string("\x00\x00\xff", 3);
  // In the first case the row 0 1 2 0 holds three map indices and one padding byte, giving red,
  // green, blue. In the run-length case 80 02 02 stands for 2 + 1 = 3 pixels of index 2; the next
  // 0 pads the first row, and 1 0 0 0 makes the second: green, red, red. In the 1-bit case 0x40 is
  // binary 01000000, so the first pixel is white and the second black.
  const struct {
    const char* what;
    std::string raster;
    std::string pixels;  // RGB, row by row
  } cases[] = {
      {"8 bits, mapped, plain", SunRaster(3, 2, 8, 1, map, std::string("\0\1\2\0\2\1\0\0", 8)),
       std::string("\xff\0\0\0\xff\0\0\0\xff\0\0\xff\0\xff\0\xff\0\0", 18)},
      {"8 bits, mapped, run-length encoded (a run of three 2s, then 1)",
       SunRaster(3, 2, 8, 2, map, std::string("\x80\x02\x02\0\1\0\0\0", 8)),
       std::string("\0\0\xff\0\0\xff\0\0\xff\0\xff\0\xff\0\0\xff\0\0", 18)},
      {"an escaped 0x80 is one grey pixel of 128",
       SunRaster(1, 1, 8, 2, "", std::string("\x80\x00\0", 3)), "\x80\x80\x80"},
      {"1 bit without a map: set is black", SunRaster(2, 1, 1, 1, "", std::string("\x40\0", 2)),
       std::string("\xff\xff\xff\0\0\0", 6)},
      {"24 bits, blue first", SunRaster(1, 1, 24, 1, "", std::string("\x01\x02\x03\0", 4)),
       "\x03\x02\x01"},
      {"a short raster ends black", SunRaster(2, 1, 8, 1, "", "\x7f"),
       std::string("\x7f\x7f\x7f\0\0\0", 6)},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same input and output, so the pixels must be read back before the
    // next one starts.
    std::string from = dir.write("in.ras", c.raster);
    std::string to = dir / "out.png";
    framePageFile out(to);
    std::string err;
    ASSERT_TRUE(frameWritePngFromSunRaster(from, out, &err)) << c.what << ": " << err;
    // The decoder does not commit, so without this step there would be no file under the final
    // name to read.
    ASSERT_TRUE(out.commit());
    std::uint32_t w = 0, h = 0;
    EXPECT_EQ(PngPixels(to, &w, &h), c.pixels) << c.what;
  }
  // Each raster breaks one rule. 65536 by 65536 is 2^32 pixels, a product that would wrap to 0 in
  // 32 bits and slip under the limit. The long map is made by overwriting the eighth header word,
  // at byte 28, with 999 while no map bytes follow.
  const struct {
    const char* what;
    std::string raster;
  } refused[] = {
      {"depth 7", SunRaster(1, 1, 7, 1, "", "x")},
      {"no pixels", SunRaster(0, 5, 8, 1, "", "")},
      {"more pixels than allowed", SunRaster(1u << 16, 1u << 16, 8, 1, "", "")},
      {"a map longer than the file", SunRaster(1, 1, 8, 1, "", "").replace(28, 4, Word(999))},
      {"not a raster", "GIF89a"},
  };
  for (const auto& r : refused) {
    std::string from = dir.write("in.ras", r.raster);
    framePageFile out(dir / "bad.png");
    std::string err;
    EXPECT_FALSE(frameWritePngFromSunRaster(from, out, &err)) << r.what;
    // Callers put the reason into a warning, so a refusal without one counts as a failure too.
    EXPECT_FALSE(err.empty()) << r.what;
  }
}

TEST(frameImageFiles, TiffBecomesPng) {
  vScratchDirectory dir;
  std::string from = dir.write("in.tif", Tiff(dir));
  framePageFile out(dir / "out.png");
  std::string err;
  ASSERT_TRUE(frameWritePngFromTiff(from, out, &err)) << err;
  ASSERT_TRUE(out.commit());
  std::uint32_t w = 0, h = 0;
  EXPECT_EQ(PngPixels(dir / "out.png", &w, &h), std::string("\xff\0\0\0\0\xff", 6));
  EXPECT_EQ(w, 2u);
  // The first four bytes are a proper TIFF signature, so the file passes for a TIFF by its head
  // and has to be refused by the decoder.
  std::string bad = dir.write("bad.tif", std::string("II*\0garbage", 11));
  framePageFile none(dir / "none.png");
  EXPECT_FALSE(frameWritePngFromTiff(bad, none, &err));
}

TEST(frameImageFiles, OutsideConversionTakesNoNameForAnOption) {
  if (!HaveProgram("gs")) GTEST_SKIP() << "gs (Debian package ghostscript) is not installed";
  vScratchDirectory dir;
  // Names that an option parser or Ghostscript's page-number format would misread.
  std::string from = dir.write("-sDEVICE=txtwrite %d.eps",
                               "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                               "1 0 0 setrgbcolor 0 0 20 10 rectfill showpage\n");
  // With "%d" taken as a page number the image would get another name, such as one with a 1 in it,
  // and the read and the listing below would both notice.
  framePageFile out(dir / "-o %d.png");
  std::string err;
  ASSERT_TRUE(frameConvertImage(F::kPostScript, from, out, 30000, &err)) << err;
  ASSERT_TRUE(out.commit());
  std::uint32_t w = 0, h = 0;
  std::string pixels = PngPixels(dir / "-o %d.png", &w, &h);
  ASSERT_FALSE(pixels.empty());
  // The drawing fills its whole bounding box with red, so the first pixel is red if the right file
  // was drawn and cropped to the box.
  EXPECT_EQ(pixels.substr(0, 3), std::string("\xff\0\0", 3));
  // Only the source and the image may remain: no temporary file and none made under a misread
  // name.
  EXPECT_EQ(Listing(dir.path()),
            (std::vector<std::string>{"-o %d.png", "-sDEVICE=txtwrite %d.eps"}));

  std::string broken = dir.write("broken.eps", "%!PS\nthis is no PostScript\n");
  framePageFile none(dir / "none.png");
  EXPECT_FALSE(frameConvertImage(F::kPostScript, broken, none, 30000, &err));
  // The reason has to name the program, since it ends up in the warning a user reads.
  EXPECT_NE(err.find("gs"), std::string::npos) << err;
}

// Gives each test a scratch folder for the document and its graphics, an output folder inside it,
// and a capture of the messages that frameImages sends. Tests call Images once for each document
// they play through, since warnings and conversions are remembered in that object.
class frameImagesTest : public ::testing::Test {
 protected:
  // frameImages cannot be copied or moved; returning it works because the object is built directly
  // in the caller's variable.
  frameImages Images(bool convert = false) {
    frameImageSettings s;
    s.document = vFile(vString(dir_ / "doc.mif"));
    s.folder = out_;
    s.convert = convert;
    // Small enough for a test to go over, yet large enough for the little TIFF from Tiff().
    s.maxBytes = 1000;
    return frameImages(std::move(s));
  }
  // Plays the part of a page: the fallback is the graphic's name with its extension changed to
  // gif, so art.eps falls back to art.gif whether that exists or not.
  std::string Shown(frameImages& images, const std::string& name) {
    vFile referenced{vString(dir_ / name)};
    std::string stem = name.substr(0, name.rfind('.'));
    vFile fallback{vString(dir_ / (stem + ".gif"))};
    return images.PageImage(referenced, fallback).fullPath().str();
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& [kind, text] : capture_.messages())
      if (kind == vMessageKind::kWarning) texts.push_back(text);
    return texts;
  }
  void SetUp() override { std::filesystem::create_directory(out_); }

  // Must stay before out_, whose initial value is built from it; members are initialised in the
  // order they are declared.
  vScratchDirectory dir_;
  std::string out_ = dir_ / "out";
  vMessageCapture capture_;
};

TEST_F(frameImagesTest, ReferencedGraphicsShowAWebImage) {
  // One byte of content is enough, as PageImage goes by names and existence and does not open the
  // files.
  for (const char* name :
       {"pic.png", "art.eps", "art.png", "art.gif", "plot.ps", "plot.svg", "old.png"})
    dir_.write(name, "x");
  frameImages images = Images();
  const struct {
    const char* referenced;
    std::string shown;
  } cases[] = {
      {"pic.png", dir_ / "pic.png"},  // a web format, as it is
      {"art.eps", dir_ / "art.gif"},  // GIF first among the images beside it
      {"plot.ps", dir_ / "plot.svg"},
      {"old.jpg", dir_ / "old.png"},    // a missing web image gives way to one beside it
      {"gone.eps", dir_ / "gone.gif"},  // nothing: the older name, and a warning
      {"gone.eps", dir_ / "gone.gif"},  // ... only once
      {"gone.jpeg", dir_ / "gone.jpeg"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(images, c.referenced), c.shown) << c.referenced;
  // Exactly two warnings, in the order of the cases: the second request for gone.eps adds none.
  // The last case also shows that a missing web image keeps its own name rather than the fallback.
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{"Warning: `" + dir_ / "doc.mif" + "': the graphic `" +
                                          dir_ / "gone.eps" + "' is missing.",
                                      "Warning: `" + dir_ / "doc.mif" + "': the graphic `" +
                                          dir_ / "gone.jpeg" + "' is missing."}));
}

TEST_F(frameImagesTest, ConversionIntoTheOutputFolder) {
  if (!HaveProgram("gs")) GTEST_SKIP() << "gs (Debian package ghostscript) is not installed";
  dir_.write("fig.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 4\n0 0 4 4 rectfill\n");
  dir_.write("bad.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 4\nnonsense\n");
  {
    // Conversions are off and there is no fig.gif, so the fallback comes back with a warning that
    // names the option.
    frameImages plain = Images(false);
    EXPECT_EQ(Shown(plain, "fig.eps"), dir_ / "fig.gif");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("(--convert-images converts it)"), std::string::npos);
  }
  // Drops the warning of the first half, so that the count below covers the converting object
  // alone.
  capture_.clear();
  frameImages images = Images(true);
  EXPECT_EQ(Shown(images, "fig.eps"), out_ + "/fig.png");
  EXPECT_EQ(Shown(images, "fig.eps"), out_ + "/fig.png");  // converted once
  // This file has a good header but a body that fails, so the program starts and then reports an
  // error; the page gets the fallback name.
  EXPECT_EQ(Shown(images, "bad.eps"), dir_ / "bad.gif");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("bad.eps' could not be converted: gs failed"), std::string::npos)
      << Warnings()[0];
  // The failed conversion must leave neither a bad.png nor a temporary file.
  EXPECT_EQ(Listing(out_), std::vector<std::string>{"fig.png"});
}

TEST_F(frameImagesTest, EmbeddedGraphicsFromTheirBestFacet) {
  // A signature with some filler will do, because a web facet is checked by its first bytes and
  // then committed as it is.
  const std::string gif = "GIF89a-1x1";
  // This one has to be a real TIFF, as it is decoded to PNG.
  const std::string tiff = Tiff(dir_);
  struct Facet {
    const char* name;
    std::string bytes;
  };
  // Conversions are off in every case, so an EPSI facet ranks 0. The oversized GIF has 6 + 2000
  // bytes and comes in pieces of 5: after 200 pieces it stands at exactly 1000, which is still
  // allowed, and the next piece makes it fail.
  const struct {
    const char* what;
    std::vector<Facet> facets;
    bool wanted;
    std::vector<std::string> written;  // in the output folder
    const char* warning;               // part of the warning, or nothing
  } cases[] = {
      {"a GIF after a vector facet",
       {{"FrameVector", "<MakerVector"}, {"GIF", gif}},
       true,
       {"doc-7.gif"},
       nullptr},
      {"a TIFF decoded, as nothing better follows",
       {{"TIFF", tiff}, {"EPSI", "%!PS"}},
       true,
       {"doc-7.png"},
       nullptr},
      {"a later GIF beats an earlier TIFF",
       {{"TIFF", tiff}, {"GIF", gif}},
       true,
       {"doc-7.gif"},
       nullptr},
      {"a PNG facet that holds no PNG",
       {{"PNG", "JFIF"}},
       true,
       {},
       "not the image its name announces"},
      {"a facet over the size limit",
       {{"GIF", "GIF89a" + std::string(2000, 'x')}},
       true,
       {},
       "larger than 1000 bytes"},
      {"EPS without conversions", {{"EPSI", "%!PS"}}, true, {}, "--convert-images converts it"},
      {"a frame no page shows", {{"GIF", gif}}, false, {}, nullptr},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty folder, no messages and a new object; otherwise an earlier
    // image would spoil the listing, or an earlier warning for frame 3 would silence the next.
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    capture_.clear();
    frameImages images = Images();
    for (const Facet& f : c.facets) {
      // Frame 3 and unique 7 differ on purpose: the file is named after 7 (doc-7.gif), while the
      // lookup and the warning go by 3.
      images.FacetBegin(f.name, 3, 7, c.wanted);
      // In pieces, as the parser hands them over.
      for (std::size_t i = 0; i < f.bytes.size(); i += 5)
        images.FacetData(std::string_view(f.bytes).substr(i, 5));
      images.FacetEnd();
    }
    // The image is made only here, after all facets are known; until then Embedded(3) would return
    // null.
    images.ObjectEnd(3);
    const vFile* shown = images.Embedded(3);
    EXPECT_EQ(Listing(out_), c.written) << c.what;  // and no temporary file left behind
    EXPECT_EQ(shown != nullptr, !c.written.empty()) << c.what;
    if (shown) {
      EXPECT_EQ(shown->fullPath().str(), out_ + "/" + c.written[0]) << c.what;
    }
    images.Embedded(3);  // asked again: no second warning
    // The count is taken after both Embedded calls, so a repeated warning would make it 2.
    if (c.warning) {
      ASSERT_EQ(Warnings().size(), 1u) << c.what;
      EXPECT_NE(Warnings()[0].find(c.warning), std::string::npos) << Warnings()[0];
      EXPECT_NE(Warnings()[0].find("the embedded graphic of frame 3"), std::string::npos);
    } else {
      EXPECT_TRUE(Warnings().empty()) << c.what << ": " << Warnings()[0];
    }
  }
}

}  // namespace
