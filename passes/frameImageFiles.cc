// Image formats, the two raster decoders with the PNG writer (libpng, libtiff) and the outside
// converters.
#include "passes/frameImageFiles.h"

#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "passes/framePageFile.h"
#include "support/vFileSystem.h"

namespace {

// A text shorter than the prefix is simply no match: substr clamps the length, so the comparison
// fails without reading past the end.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Lowers ASCII letters alone, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- PNG output

struct PngSink {
  // Not owned: the file must outlive the encoding that writes through it.
  framePageFile* file;
  // Stays set once a write has failed, so that WritePng can learn of it after encoding.
  bool failed = false;
};

// Called by libpng for each chunk of output. A failed write is only recorded here and libpng
// carries on, so a true result from EncodePng does not yet mean that the bytes reached the file.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (!sink->file->write(std::string_view(reinterpret_cast<const char*>(data), length)))
    sink->failed = true;
}

// Empty but needed: given no flush function, libpng would use its own, which treats the io pointer
// as a C FILE, while here it is a PngSink.
void PngFlush(png_structp) {}

// libpng requires that an error function does not return. The jump lands at the setjmp in
// EncodePng, which then returns false; the message itself is dropped.
void PngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The libpng calls, on their own so that a libpng error's return through setjmp leaves no
// local object of ours behind.
bool EncodePng(png_structp png, png_infop info, PngSink* sink, std::uint32_t width,
               std::uint32_t height, int channels, png_bytep* rows) {
  // Must come before the calls below, since an error in one of them comes back here with a nonzero
  // value. The caller still owns png and info and destroys them on both paths.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, width, height, 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// Writes `rows` (8-bit RGB or RGBA, `channels` 3 or 4) as a PNG file. Everything that needs
// destroying is made before setjmp, which libpng's errors return to.
bool WritePng(framePageFile& file, std::uint32_t width, std::uint32_t height, int channels,
              std::vector<unsigned char>& pixels, std::string* err) {
  PngSink sink{&file};
  std::vector<png_bytep> rows(height);
  for (std::uint32_t y = 0; y < height; ++y)
    rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * channels;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, as info is also null when png could not be made; destroying a null png
  // does nothing.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *err = "out of memory";
    return false;
  }
  // The sink is looked at after EncodePng has run, because a failed write does not stop libpng.
  // When both went wrong, the message below names the write.
  bool ok = EncodePng(png, info, &sink, width, height, channels, rows.data()) && !sink.failed;
  png_destroy_write_struct(&png, &info);
  if (!ok) *err = sink.failed ? "the image file could not be written" : "PNG encoding failed";
  return ok;
}

// Both decoders call this before they allocate pixels, so their buffer sizes rest on this limit.
// The parameters are 64 bits wide so that the product of two 32-bit sizes, such as 65536 by 65536,
// cannot wrap around to a small number.
bool PixelsFit(std::uint64_t width, std::uint64_t height, std::string* err) {
  if (width == 0 || height == 0) {
    *err = "the image is empty";
    return false;
  }
  if (width * height > frameImageMaxPixels) {
    *err = "the image is larger than " + std::to_string(frameImageMaxPixels) + " pixels";
    return false;
  }
  return true;
}

// The caller makes sure that four bytes exist at `at`. Going through unsigned char keeps a byte of
// 0x80 or more from being sign-extended over the others: 00 00 01 40 gives 320.
std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i]));
  };
  return b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3);
}

}  // namespace

// Judges by the leading bytes and never by a name. The binary signatures are tried first and the
// looser text test for SVG last; a head cut too short for a signature falls through to kUnknown.
frameImageFormat frameSniffImage(std::string_view head) {
  using F = frameImageFormat;
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return F::kGif;
  if (StartsWith(head, "\x89PNG\r\n\x1a\n")) return F::kPng;
  if (StartsWith(head, "\xff\xd8\xff")) return F::kJpeg;
  // The size test comes first because substr throws when its start lies beyond the end of the
  // view.
  if (head.size() >= 12 && StartsWith(head, "RIFF") && head.substr(8, 4) == "WEBP") return F::kWebp;
  if (StartsWith(head, "II*\0") || StartsWith(head, std::string_view("MM\0*", 4))) return F::kTiff;
  if (StartsWith(head, "\x59\xa6\x6a\x95")) return F::kSunRaster;
  if (StartsWith(head, "%!") || StartsWith(head, "\xc5\xd0\xd3\xc6")) return F::kPostScript;
  if (StartsWith(head, "%PDF-")) return F::kPdf;
  // Signatures with a zero byte inside are given with their length, since a plain literal would
  // end at that zero.
  if (StartsWith(head, "\xd7\xcd\xc6\x9a") ||
      StartsWith(head, std::string_view("\x01\0\x09\0", 4)) ||
      StartsWith(head, std::string_view("\x02\0\x09\0", 4)))
    return F::kWmf;
  if (head.size() >= 44 && StartsWith(head, std::string_view("\x01\0\0\0", 4)) &&
      head.substr(40, 4) == " EMF")
    return F::kEmf;
  std::string_view text = head;
  // A byte order mark and blank space may precede the markup. Anything that opens with an XML
  // declaration counts as SVG, whatever its root element is.
  if (StartsWith(text, "\xef\xbb\xbf")) text.remove_prefix(3);
  while (!text.empty() && (text[0] == ' ' || text[0] == '\n' || text[0] == '\r' || text[0] == '\t'))
    text.remove_prefix(1);
  if (StartsWith(text, "<svg") || StartsWith(text, "<?xml")) return F::kSvg;
  return F::kUnknown;
}

frameImageFormat frameImageFormatOfExtension(std::string_view extension) {
  using F = frameImageFormat;
  static const struct {
    const char* extension;
    frameImageFormat format;
  } kExtensions[] = {
      {"gif", F::kGif},        {"png", F::kPng},         {"jpg", F::kJpeg},
      {"jpeg", F::kJpeg},      {"jpe", F::kJpeg},        {"svg", F::kSvg},
      {"webp", F::kWebp},      {"tif", F::kTiff},        {"tiff", F::kTiff},
      {"eps", F::kPostScript}, {"epsi", F::kPostScript}, {"epsf", F::kPostScript},
      {"ps", F::kPostScript},  {"ai", F::kPostScript},   {"pdf", F::kPdf},
      {"wmf", F::kWmf},        {"emf", F::kEmf},
  };
  // The table is in lower case and without dots: "TIF" is found, ".tif" is not.
  std::string lower = Lower(extension);
  for (const auto& e : kExtensions)
    if (lower == e.extension) return e.format;
  return F::kUnknown;
}

bool frameIsWebImage(frameImageFormat format) {
  using F = frameImageFormat;
  return format == F::kGif || format == F::kPng || format == F::kJpeg || format == F::kSvg ||
         format == F::kWebp;
}

std::string_view frameImageExtension(frameImageFormat format) {
  // Without a default case, a compiler that warns about unhandled enumerators points here when a
  // format is added.
  switch (format) {
    case frameImageFormat::kGif:
      return "gif";
    case frameImageFormat::kPng:
      return "png";
    case frameImageFormat::kJpeg:
      return "jpg";
    case frameImageFormat::kSvg:
      return "svg";
    case frameImageFormat::kWebp:
      return "webp";
    case frameImageFormat::kTiff:
      return "tif";
    case frameImageFormat::kSunRaster:
      return "ras";
    case frameImageFormat::kPostScript:
      return "eps";
    case frameImageFormat::kPdf:
      return "pdf";
    case frameImageFormat::kWmf:
      return "wmf";
    case frameImageFormat::kEmf:
      return "emf";
    case frameImageFormat::kUnknown:
      break;
  }
  return "bin";
}

// A Sun rasterfile: eight big-endian words (magic, width, height, depth, length, type, map type,
// map length), the colour map, then rows padded to 16 bits, run-length encoded for type 2
// (0x80 n v: n + 1 bytes v; 0x80 0: one byte 0x80).
bool frameWritePngFromSunRaster(const std::string& from, framePageFile& to, std::string* err) {
  // One byte more than the limit is asked for, so that a file that is too large shows up as such
  // instead of passing as a cut one.
  std::optional<std::string> data = vFileSystem::readPrefix(from, frameImageMaxBytes + 1);
  if (!data || data->size() < 32 || data->size() > frameImageMaxBytes ||
      frameSniffImage(*data) != frameImageFormat::kSunRaster) {
    *err = "not a Sun rasterfile";
    return false;
  }
  const std::string& d = *data;
  // The header words are read only now that at least 32 bytes are known to exist.
  std::uint32_t width = BigEndian32(d, 4), height = BigEndian32(d, 8), depth = BigEndian32(d, 12);
  std::uint32_t type = BigEndian32(d, 20), mapType = BigEndian32(d, 24),
                mapLength = BigEndian32(d, 28);
  // Has to precede the size arithmetic below, which counts on a bounded, nonzero width and height.
  if (!PixelsFit(width, height, err)) return false;
  if ((depth != 1 && depth != 8 && depth != 24 && depth != 32) || type > 3 || mapType > 2 ||
      mapLength > d.size() - 32) {
    *err = "an unsupported Sun rasterfile (depth " + std::to_string(depth) + ", type " +
           std::to_string(type) + ")";
    return false;
  }
  // The map: a third of it each for red, green and blue.
  std::size_t entries = mapType != 0 ? mapLength / 3 : 0;
  const std::vector<unsigned char> map(d.begin() + 32,
                                       d.begin() + 32 + static_cast<std::ptrdiff_t>(3 * entries));
  // Bits per row, rounded up to whole 16-bit units, in bytes: 3 pixels of depth 24 are 72 bits,
  // (72 + 15) / 16 = 5 units, so 10 bytes, of which the last is padding.
  std::size_t rowBytes = (static_cast<std::size_t>(width) * depth + 15) / 16 * 2;
  std::size_t need = rowBytes * height;
  std::vector<unsigned char> raw;
  raw.reserve(need);
  // The full map length is skipped, even when it is no multiple of 3 or the map type is 0 and the
  // map goes unused.
  std::size_t at = 32 + mapLength;
  if (type == 2) {
    // Stops at whichever ends first, the picture or the file, so surplus data is ignored and a cut
    // file gives a short `raw`.
    while (raw.size() < need && at < d.size()) {
      unsigned char c = static_cast<unsigned char>(d[at++]);
      if (c != 0x80) {
        raw.push_back(c);
      } else if (at < d.size() && d[at] == 0) {
        raw.push_back(0x80);
        ++at;
      } else if (at + 1 < d.size()) {
        std::size_t n = static_cast<unsigned char>(d[at]) + 1u;
        unsigned char v = static_cast<unsigned char>(d[at + 1]);
        at += 2;
        // The run is clipped to what the picture still needs, so `raw` never exceeds `need`. For
        // example 0x80 0x04 0xFF adds five bytes 0xFF, or two if only two are missing.
        raw.insert(raw.end(), std::min(n, need - raw.size()), v);
      } else {
        break;
      }
    }
  } else {
    raw.assign(d.begin() + static_cast<std::ptrdiff_t>(at),
               d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), at + need)));
  }
  // `d` refers into `data` and may not be used from here on; the map and the raster are copies.
  data.reset();  // the file's bytes are no longer needed: one image in memory at a time
  if (raw.size() < need) raw.resize(need, 0);  // a short raster: the rest stays black

  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = raw.data() + rowBytes * y;
    unsigned char* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (std::uint32_t x = 0; x < width; ++x, out += 3) {
      if (depth == 24 || depth == 32) {
        // At depth 32 the first of the four bytes is skipped: pixel 2 starts at 2 * 4 + 1 = 9. At
        // depth 24 it starts at 6.
        const unsigned char* p = row + static_cast<std::size_t>(x) * (depth / 8) + (depth == 32);
        // Type 3 holds red first; the others blue first.
        out[0] = type == 3 ? p[0] : p[2];
        out[1] = p[1];
        out[2] = type == 3 ? p[2] : p[0];
        continue;
      }
      // At depth 1 the leftmost pixel is the highest bit: x = 10 reads row[1] shifted right by 5.
      unsigned index = depth == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1;
      // The map holds all reds, then all greens, then all blues, hence the steps of `entries`. An
      // index beyond a short map takes the grey branch, which also keeps the read within the map.
      if (index < entries) {
        out[0] = map[index];
        out[1] = map[entries + index];
        out[2] = map[2 * entries + index];
      } else {
        // No map: grey levels, and for one bit set means black.
        unsigned char v = depth == 8 ? static_cast<unsigned char>(index) : index ? 0 : 255;
        out[0] = out[1] = out[2] = v;
      }
    }
  }
  // Frees the raster before encoding, which needs only `rgb`.
  raw.clear();
  raw.shrink_to_fit();
  return WritePng(to, width, height, 3, rgb, err);
}

// Lets libtiff turn whatever layout the file has into packed 32-bit pixels, then spreads these
// into the RGBA bytes WritePng expects.
bool frameWritePngFromTiff(const std::string& from, framePageFile& to, std::string* err) {
  // libtiff would print its complaints on standard error; the caller reports the outcome.
  TIFFSetErrorHandler(nullptr);
  // Both handlers are global to the process, so this silences other users of libtiff in it too.
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(from.c_str(), "r");
  if (!tiff) {
    *err = "not a TIFF file libtiff can read";
    return false;
  }
  // The zeros matter: a tag missing from the file leaves its variable alone, and PixelsFit then
  // rejects the image as empty.
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  if (!PixelsFit(width, height, err)) {
    TIFFClose(tiff);
    return false;
  }
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
  // Top-left orientation puts the first row at the top, the order in which WritePng takes rows.
  // The final 0 tells libtiff not to stop at the first read error.
  int read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
  // Closed before the result is tested, so that success and failure both release the handle.
  TIFFClose(tiff);
  if (!read) {
    *err = "the TIFF image could not be decoded";
    return false;
  }
  std::vector<unsigned char> rgba(raster.size() * 4);
  for (std::size_t i = 0; i < raster.size(); ++i) {
    std::uint32_t p = raster[i];
    // The accessors pick the channels out of the packed value, which keeps the byte order
    // independent of the machine's.
    rgba[4 * i] = static_cast<unsigned char>(TIFFGetR(p));
    rgba[4 * i + 1] = static_cast<unsigned char>(TIFFGetG(p));
    rgba[4 * i + 2] = static_cast<unsigned char>(TIFFGetB(p));
    rgba[4 * i + 3] = static_cast<unsigned char>(TIFFGetA(p));
  }
  raster.clear();
  raster.shrink_to_fit();
  return WritePng(to, width, height, 4, rgba, err);
}

// Names the program for a format and the format it is to produce. An empty program means that
// there is none, which is how frameConvertImage recognises a format it cannot handle.
frameImageConverter frameConverterFor(frameImageFormat format) {
  switch (format) {
    case frameImageFormat::kPostScript:
    case frameImageFormat::kPdf:
      return {"gs", frameImageFormat::kPng};
    case frameImageFormat::kWmf:
      return {"wmf2svg", frameImageFormat::kSvg};
    default:
      return {};
  }
}

// Has the program write straight to the temporary path of `to`, then accepts the result only if
// the exit status is 0 and the output's own bytes show the promised format. Every failure puts its
// reason in *err.
bool frameConvertImage(frameImageFormat format, const std::string& from, framePageFile& to,
                       int timeoutMs, std::string* err) {
  const frameImageConverter converter = frameConverterFor(format);
  const std::string& out = to.temporaryPath();
  if (converter.program.empty()) {
    *err = "no converter for this format";
    return false;
  }
  // Absolute names begin with "/", so no program can take one for an option.
  if (!StartsWith(from, "/") || !StartsWith(out, "/")) {
    *err = "a file name is not absolute";
    return false;
  }
  std::vector<std::string> argv;
  if (converter.program == "gs") {
    // Ghostscript reads "%" in the output name as a page number's format.
    std::string output;
    // Doubling keeps the name literal: "/tmp/a%d.png" is passed as "/tmp/a%%d.png".
    for (char c : out) output += c == '%' ? std::string("%%") : std::string(1, c);
    argv = {"gs",
            "-q",
            "-dSAFER",
            "-dBATCH",
            "-dNOPAUSE",
            "-dFirstPage=1",
            "-dLastPage=1",
            "-sDEVICE=pngalpha",
            "-r144",
            "-dTextAlphaBits=4",
            "-dGraphicsAlphaBits=4",
            "-sOutputFile=" + output};
    // Crops the page to the bounding box an EPS file declares, instead of drawing it on a full
    // default page.
    if (format == frameImageFormat::kPostScript) argv.push_back("-dEPSCrop");
    argv.push_back("-f");
    argv.push_back(from);
  } else {
    argv = {converter.program, "-o", out, from};
  }
  int status = -1;
  switch (vFileSystem::run(argv, timeoutMs, &status)) {
    case vRunOutcome::kNotStarted:
      *err = converter.program + " could not be started (is it installed?)";
      return false;
    case vRunOutcome::kTimedOut:
      *err =
          converter.program + " took longer than " + std::to_string(timeoutMs / 1000) + " seconds";
      return false;
    case vRunOutcome::kEnded:
      break;
  }
  // The exit status alone is not enough, as a program may end with 0 and leave nothing usable. A
  // short prefix will do, since only the signature is examined.
  std::optional<std::string> head = vFileSystem::readPrefix(out, 64);
  if (status != 0 || !head || frameSniffImage(*head) != converter.makes) {
    *err = converter.program +
           (status != 0 ? " failed (status " + std::to_string(status) + ")" : " made no image");
    return false;
  }
  return true;
}
