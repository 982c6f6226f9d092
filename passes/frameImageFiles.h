// frameImageFiles: making image files a browser shows. Recognises image formats by their first
// bytes, writes PNG files from Sun rasterfiles (the raster of a "FrameImage" facet) and from TIFF
// files, and converts PostScript, PDF and Windows metafiles with an outside program (Ghostscript,
// libwmf's wmf2svg). Every result goes through a framePageFile, so it lands whole or not at all.
#ifndef DOCWEAVE_PASSES_FRAMEIMAGEFILES_H_
#define DOCWEAVE_PASSES_FRAMEIMAGEFILES_H_

#include <cstdint>
#include <string>
#include <string_view>

class framePageFile;

// The image formats the converter tells apart.
enum class frameImageFormat {
  kUnknown,
  kGif,
  kPng,
  kJpeg,
  kSvg,
  kWebp,
  kTiff,
  kSunRaster,
  kPostScript,  // PostScript and EPS, EPSI included
  kPdf,
  kWmf,
  kEmf,
};

// The largest image the converter writes or decodes: bytes of a file, and pixels of a raster.
inline constexpr std::uint64_t frameImageMaxBytes = 64u << 20;
inline constexpr std::uint64_t frameImageMaxPixels = 32u << 20;

// The format of a file that begins with `head` (a few dozen bytes suffice).
frameImageFormat frameSniffImage(std::string_view head);
// The format an extension names ("png", "EPS", ...), kUnknown for others.
frameImageFormat frameImageFormatOfExtension(std::string_view extension);
// Whether a browser shows the format as it is.
bool frameIsWebImage(frameImageFormat format);
// The extension a file of the format is written with ("png", "svg", ...).
std::string_view frameImageExtension(frameImageFormat format);

// Decodes the Sun rasterfile or TIFF file at `from` (a file of ours, at most frameImageMaxBytes)
// and writes it as a PNG file into `to` (not committed). False with the reason in `err`.
bool frameWritePngFromSunRaster(const std::string& from, framePageFile& to, std::string* err);
bool frameWritePngFromTiff(const std::string& from, framePageFile& to, std::string* err);

// What an outside conversion runs: the program and the format it makes from `format` (PNG from
// PostScript and PDF, SVG from WMF), or an empty program when none converts it.
struct frameImageConverter {
  std::string program;
  frameImageFormat makes = frameImageFormat::kUnknown;
};
frameImageConverter frameConverterFor(frameImageFormat format);

// Converts `from` (an absolute path) into the temporary file of `to` with the converter for
// `format`, waiting at most `timeoutMs`. No shell is involved and neither name can be read as an
// option. False with the reason in `err` (program missing, failed, too slow, no image made).
bool frameConvertImage(frameImageFormat format, const std::string& from, framePageFile& to,
                       int timeoutMs, std::string* err);

#endif  // DOCWEAVE_PASSES_FRAMEIMAGEFILES_H_
