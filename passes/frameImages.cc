// Choosing, writing and converting the graphics of a page.
#include "passes/frameImages.h"

#include <utility>

#include "passes/framePageFile.h"
#include "support/vFileSystem.h"
#include "support/vMessageSink.h"

namespace {

// A file's name after its last separator, and that name without its last extension.
std::string_view FileName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A leading dot counts as part of the name, so ".eps" stays ".eps", while "fig.v2.eps" gives
// "fig.v2".
std::string_view Stem(std::string_view path) {
  std::string_view name = FileName(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The result comes without its dot and is empty when the name has none. Here a leading dot does
// start an extension: ".eps" gives "eps".
std::string_view Extension(std::string_view path) {
  std::string_view name = FileName(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Keeps the closing slash, so that a file name can be appended directly; a bare name gives an
// empty string.
std::string Directory(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// A path whose status cannot be had counts as no file, and so does a directory of that name.
bool IsFile(const std::string& path) {
  std::optional<vFileStatus> status = vFileSystem::status(path);
  return status && (status->mode & vFileSystem::kTypeMask) == vFileSystem::kRegularType;
}

// The format a facet's name announces ("FrameImage" is FrameMaker's own raster: a Sun
// rasterfile).
frameImageFormat FacetFormat(std::string_view name) {
  if (name == "FrameImage") return frameImageFormat::kSunRaster;
  return frameImageFormatOfExtension(name);
}

// What the image becomes on the page: web formats stay, rasters become PNG, the others what
// their converter makes.
frameImageFormat PageFormat(frameImageFormat format) {
  if (frameIsWebImage(format)) return format;
  if (format == frameImageFormat::kTiff || format == frameImageFormat::kSunRaster)
    return frameImageFormat::kPng;
  return frameConverterFor(format).makes;
}

// Better facets rank higher: a web format as it is, then a raster decoded here, then one an
// outside program converts (only when conversions are asked for); 0 is a facet left out.
int Rank(frameImageFormat format, bool convert) {
  // With conversions off a PostScript facet ranks 0, with them on 1, so it still loses to a TIFF
  // (2) or a GIF (3) of the same object.
  if (frameIsWebImage(format)) return 3;
  if (format == frameImageFormat::kTiff || format == frameImageFormat::kSunRaster) return 2;
  if (convert && !frameConverterFor(format).program.empty()) return 1;
  return 0;
}

// The web-format names looked for beside a graphic, in this order: GIF first, the name pages
// have always used, so that a folder prepared for those pages keeps its images.
constexpr const char* kBeside[] = {"gif", "png", "svg", "jpg", "jpeg", "webp",
                                   "GIF", "PNG", "SVG", "JPG", "JPEG", "WEBP"};

}  // namespace

// One facet on its way to the page. FacetBegin makes it in streaming_, FacetData fills it, and
// FacetEnd moves it to best_ or drops it; ObjectEnd then takes it out and hands it to Finish.
struct frameImages::Candidate {
  frameImageFormat format = frameImageFormat::kUnknown;
  int rank = 0;
  int unique = 0;
  std::unique_ptr<framePageFile> file;  // the facet's own bytes, in a temporary file
  std::uint64_t size = 0;
  std::string head;  // the first bytes, to check the format
  // Empty while all is well. Once set, FacetData ignores further bytes and FacetEnd does not let
  // the facet become best_.
  std::string problem;
};

frameImages::frameImages(frameImageSettings settings) : settings_(std::move(settings)) {
  // Names are appended straight to the folder, so it must end in a slash. An empty folder stays
  // empty, since a lone slash would mean the root.
  if (!settings_.folder.empty() && settings_.folder.back() != '/') settings_.folder += '/';
}

// Defined here because destroying the unique_ptr members needs the complete Candidate, which the
// header only declares.
frameImages::~frameImages() = default;

void frameImages::Warn(const std::string& key, const std::string& text) {
  if (!warned_.insert(key).second) return;
  vMessageSink::warning("Warning: `" + settings_.document.fullPath().str() + "': " + text);
}

// Tries, in order: the file itself, an image beside it, an earlier conversion, a new conversion,
// the fallback. A ready image beside the graphic thus wins over running an outside program.
vFile frameImages::PageImage(const vFile& referenced, const vFile& fallback) {
  const std::string path = referenced.fullPath().str();
  const std::string shown = "the graphic `" + path + "'";
  frameImageFormat format = frameImageFormatOfExtension(Extension(path));
  const bool present = IsFile(path);
  if (frameIsWebImage(format) && present) return referenced;
  const std::string stem = Directory(path) + std::string(Stem(path));
  for (const char* extension : kBeside) {
    std::string beside = stem + "." + extension;
    if (IsFile(beside)) return vFile(vString(beside), referenced, vString());
  }
  // Reached only when the file is missing and nothing lies beside it. The page then keeps the
  // referenced name, not the fallback.
  if (frameIsWebImage(format)) {
    Warn(path, shown + " is missing.");
    return referenced;
  }
  // Failed conversions are remembered too, with the fallback as their result, so the outside
  // program runs once at most for a path.
  if (auto done = converted_.find(path); done != converted_.end()) return done->second;
  vFile result = fallback;
  if (settings_.convert && present && !frameConverterFor(format).program.empty()) {
    std::string target = settings_.folder + std::string(Stem(path)) + "." +
                         std::string(frameImageExtension(frameConverterFor(format).makes));
    framePageFile out(target);
    std::string err;
    // The order matters: nothing is converted without an open temporary file, and nothing is
    // committed unless the conversion succeeded.
    if (out.isOpen() && frameConvertImage(format, path, out, settings_.timeoutMs, &err) &&
        out.commit()) {
      result = vFile(vString(target), referenced, vString());
    } else {
      // An empty reason means that opening or committing the file failed, as a failed conversion
      // brings its own.
      if (err.empty()) err = "`" + target + "' could not be written";
      Warn(path, shown + " could not be converted: " + err + ".");
    }
    converted_.emplace(path, result);
    return result;
  }
  // The fallback is returned in any case; whether it exists only decides if a warning is due.
  vFile check = fallback;
  if (!check.exists()) {
    if (!present) {
      Warn(path, shown + " is missing.");
    } else {
      std::string hint = !settings_.convert && !frameConverterFor(format).program.empty()
                             ? " (--convert-images converts it)"
                             : "";
      Warn(path, shown + " is in a format a browser does not show, and `" +
                     fallback.fullPath().str() + "' is missing" + hint + ".");
    }
  }
  return result;
}

// For doc.mif, unique 7 and PNG give "doc-7.png"; with unique 0 the frame number steps in, so
// frame 3 gives "doc-frame3.png".
std::string frameImages::ImageName(int unique, int frameId, frameImageFormat format) const {
  std::string id = unique != 0 ? std::to_string(unique) : "frame" + std::to_string(frameId);
  return settings_.folder + std::string(Stem(settings_.document.fullPath().view())) + "-" + id +
         "." + std::string(frameImageExtension(format));
}

void frameImages::FacetBegin(std::string_view name, int frameId, int unique, bool wanted) {
  streaming_.reset();
  if (!wanted) return;
  // Names are gathered before the rank is checked, so that a warning can also list the facets
  // passed over.
  if (!facetsSeen_.empty()) facetsSeen_ += ", ";
  facetsSeen_ += name;
  frameImageFormat format = FacetFormat(name);
  int rank = Rank(format, settings_.convert);
  if (!settings_.convert && !frameConverterFor(format).program.empty()) convertibleSeen_ = true;
  // At equal rank the earlier facet stays: of two GIF facets the second is not read.
  if (rank == 0 || (best_ && best_->rank >= rank)) return;
  streaming_ = std::make_unique<Candidate>();
  streaming_->format = format;
  streaming_->rank = rank;
  streaming_->unique = unique;
  // The name carries the facet's own format. For a web format that is already the final name,
  // which lets Finish simply commit this file.
  streaming_->file = std::make_unique<framePageFile>(ImageName(unique, frameId, format));
  if (!streaming_->file->isOpen())
    streaming_->problem = "no file could be made in `" + settings_.folder + "'";
}

void frameImages::FacetData(std::string_view bytes) {
  Candidate* c = streaming_.get();
  if (!c || !c->problem.empty()) return;
  c->size += bytes.size();
  // The total is checked before the piece is written, so no more than maxBytes reach the file;
  // resetting it gives up what was written so far.
  if (c->size > settings_.maxBytes) {
    c->problem = "it is larger than " + std::to_string(settings_.maxBytes) + " bytes";
    c->file.reset();
    return;
  }
  if (c->head.size() < 64) c->head.append(bytes.substr(0, 64 - c->head.size()));
  if (!c->file->write(bytes)) c->problem = "its file could not be written";
}

// best_ is replaced only by a facet that arrived complete and whose first bytes match its name. A
// higher-ranked facet that fails leaves the earlier, lesser one in place.
void frameImages::FacetEnd() {
  std::unique_ptr<Candidate> c = std::move(streaming_);
  if (!c) return;
  if (c->problem.empty() && frameSniffImage(c->head) != c->format)
    c->problem = "its data is not the image its name announces";
  if (c->problem.empty()) {
    best_ = std::move(c);
  } else {
    // The facet's name is the last one in the list, so the reason lands right behind it, as in
    // "TIFF, PNG: its data is ...".
    facetsSeen_ += ": " + c->problem;
  }
}

bool frameImages::Finish(Candidate& c, const std::string& target, std::string* err) {
  if (frameIsWebImage(c.format)) {
    if (c.file->commit()) return true;
    *err = "`" + target + "' could not be written";
    return false;
  }
  // The facet's own file serves only as input here and is not committed; the page gets a second
  // file, named for the format it is turned into.
  framePageFile out(target);
  if (!out.isOpen()) {
    *err = "`" + target + "' could not be written";
    return false;
  }
  const std::string& from = c.file->temporaryPath();
  bool made = false;
  if (c.format == frameImageFormat::kTiff) {
    made = frameWritePngFromTiff(from, out, err);
  } else if (c.format == frameImageFormat::kSunRaster) {
    made = frameWritePngFromSunRaster(from, out, err);
  } else {
    made = frameConvertImage(c.format, from, out, settings_.timeoutMs, err);
  }
  if (made && out.commit()) return true;
  // A decoder or converter that fails has set the reason itself; only a failed commit still needs
  // one.
  if (made) *err = "`" + target + "' could not be written";
  return false;
}

void frameImages::ObjectEnd(int frameId) {
  // The state of the object is taken out before any return, so the next ImportObject starts with
  // nothing left from this one.
  std::unique_ptr<Candidate> best = std::move(best_);
  std::string seen = std::move(facetsSeen_);
  facetsSeen_.clear();
  bool convertibleSeen = std::exchange(convertibleSeen_, false);
  streaming_.reset();
  if (!best) {
    // No wanted facet was seen, so nothing is recorded and Embedded returns null without a
    // warning.
    if (seen.empty()) return;
    std::string hint = convertibleSeen ? "; --convert-images converts it" : "";
    leftOut_.emplace(frameId, "no facet a browser can show (" + seen + ")" + hint);
    return;
  }
  std::string target = ImageName(best->unique, frameId, PageFormat(best->format));
  std::string err;
  if (Finish(*best, target, &err)) {
    embedded_.emplace(frameId, vFile(vString(target), settings_.document, vString()));
    ++embeddedWritten_;
    if (!frameIsWebImage(best->format)) ++embeddedDecoded_;
  } else {
    leftOut_.emplace(frameId, err);
  }
}

// The pointer leads into embedded_, from which nothing is erased, so it stays valid as long as
// this object, even when later frames are added. An image wins over a recorded reason, so a frame
// that has one gives no warning.
const vFile* frameImages::Embedded(int frameId) {
  if (auto it = embedded_.find(frameId); it != embedded_.end()) return &it->second;
  if (auto it = leftOut_.find(frameId); it != leftOut_.end())
    Warn("frame " + std::to_string(frameId), "the embedded graphic of frame " +
                                                 std::to_string(frameId) +
                                                 " is left out: " + it->second + ".");
  return nullptr;
}
