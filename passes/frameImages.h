// frameImages: the graphics a page shows, for a template whose options ask for them (WebImages).
// For a graphic imported by reference it picks the file a browser can show: the file itself in
// a web format, a web-format file of the same base name beside it, or (when asked to) one
// converted into the output folder; else the name the page has always used. A graphic embedded
// in the MIF file is written into the output folder from its best facet, whole or not at all,
// decoded to PNG where a browser cannot show the facet's own format. Whatever a page cannot show
// is reported once per document and name, as a warning.
#ifndef DOCWEAVE_PASSES_FRAMEIMAGES_H_
#define DOCWEAVE_PASSES_FRAMEIMAGES_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "passes/frameImageFiles.h"
#include "support/vFile.h"

class framePageFile;

// The key of the run-time record (in the template's dictionary) that asks for outside
// conversions: a vInt, non-zero for yes (`docweave convert --convert-images`).
inline constexpr const char* frameConvertImagesKey = "FileSet ConvertImages";

struct frameImageSettings {
  vFile document;      // the document being converted: names the images and the warnings
  std::string folder;  // the absolute output folder
  bool convert = false;
  int timeoutMs = 60000;                        // for one outside conversion
  std::uint64_t maxBytes = frameImageMaxBytes;  // the largest facet written
};

class frameImages {
 public:
  explicit frameImages(frameImageSettings settings);
  ~frameImages();
  frameImages(const frameImages&) = delete;
  frameImages& operator=(const frameImages&) = delete;

  // The file a page shows for the graphic `referenced` (the imported file, as the document
  // names it); `fallback` is the name the page uses when nothing better is found.
  vFile PageImage(const vFile& referenced, const vFile& fallback);

  // The facets of one ImportObject, as the parser reports them. `wanted` says whether the
  // frame is shown on a page at all; facets of other frames are skipped unread.
  void FacetBegin(std::string_view name, int frameId, int unique, bool wanted);
  void FacetData(std::string_view bytes);
  void FacetEnd();
  void ObjectEnd(int frameId);

  // The image written for the embedded graphic of frame `frameId`, or null. A frame whose
  // embedded graphic could not be written is reported here, once.
  const vFile* Embedded(int frameId);

  // What was done, for reports.
  int embeddedWritten() const { return embeddedWritten_; }
  int embeddedDecoded() const { return embeddedDecoded_; }

 private:
  struct Candidate;
  void Warn(const std::string& key, const std::string& text);
  bool Finish(Candidate& candidate, const std::string& target, std::string* err);
  std::string ImageName(int unique, int frameId, frameImageFormat format) const;

  frameImageSettings settings_;
  std::unique_ptr<Candidate> streaming_;  // the facet being read
  std::unique_ptr<Candidate> best_;       // the best complete facet of the ImportObject so far
  std::string facetsSeen_;                // names of the ImportObject's facets, for a warning
  bool convertibleSeen_ = false;          // one of them an outside program could convert
  std::map<int, vFile> embedded_;
  std::map<int, std::string> leftOut_;      // frame -> why its embedded graphic is not shown
  std::map<std::string, vFile> converted_;  // source path -> what it became (or its fallback)
  std::set<std::string> warned_;
  int embeddedWritten_ = 0, embeddedDecoded_ = 0;
};

#endif  // DOCWEAVE_PASSES_FRAMEIMAGES_H_
