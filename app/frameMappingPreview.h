// The mapping preview: what the current mappings write for the first paragraphs of a document
// that use a paragraph or character format, so that a user sees a re-mapping's effect before
// converting. It converts a private copy of the document with a copy of the template into a
// scratch directory; the real output folder and the template are never touched.
#ifndef DOCWEAVE_APP_FRAMEMAPPINGPREVIEW_H_
#define DOCWEAVE_APP_FRAMEMAPPINGPREVIEW_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

class kdtFileSet;

class frameMappingPreview {
 public:
  // At most this many paragraphs are kept for each format.
  static constexpr std::size_t kParagraphs = 3;

  // `scratch`: a directory of the caller's, which the preview fills and empties as it likes.
  explicit frameMappingPreview(std::string scratch) : scratch_(std::move(scratch)) {}

  // Keeps a copy of the MIF file of the template's document entry, which the command that
  // loaded it may delete afterwards. Call it after the load step's scan. False (and no
  // document) when the entry has no readable MIF file.
  bool Capture(kdtFileSet& fileSet);
  bool HasDocument() const { return !mif_.empty(); }
  // The mappings changed: the next request converts again.
  void Invalidate() { current_ = false; }

  // The texts that `fileSet`'s current mappings write for the first body paragraphs that use
  // paragraph format `name` (`kind` kdtTok::Paragraphs) or character format `name`
  // (kdtTok::Characters), in document order. Empty when the document has none; false (with the
  // reason) when the copy could not be converted.
  bool Paragraphs(const kdtFileSet& fileSet, int kind, const std::string& name,
                  std::vector<std::string>* texts, std::string* error);

 private:
  bool Convert(const kdtFileSet& fileSet, std::string* error);

  std::string scratch_;
  std::string mif_;
  bool current_ = false;
  std::string lastError_;
  std::map<std::pair<int, std::string>, std::vector<std::string>> paragraphs_;
};

#endif  // DOCWEAVE_APP_FRAMEMAPPINGPREVIEW_H_
