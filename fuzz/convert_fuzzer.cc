// Arbitrary bytes as a document through both passes, with a template that maps paragraph,
// character and marker formats to macros using every kind of built-in and asks for web images
// (so embedded facets are decoded and written): no crash, no hang, no sanitizer report, no page
// or image outside the scratch directory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "mif/frameMif.h"
#include "passes/frameConvertPass.h"
#include "passes/frameScanPass.h"
#include "support/vInt.h"
#include "template/kdtFileSet.h"
#include "tests/support/frameTestDocument.h"

namespace {

const std::string& ScratchDocument() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "docweave-convert-fuzz").string();
    std::filesystem::create_directories(dir);
    return dir + "/doc.mif";
  }();
  return path;
}

void Styles(frameTestTemplate& tmpl) {
  tmpl.Style(kdtTok::Paragraphs, "Default", frameTestStyle("<P>$Default;</P>\n", 5));
  tmpl.Style(kdtTok::Paragraphs, "H", frameTestStyle("<H1>$H;$AUTOTAG;</H1>\n", 13));
  tmpl.Style(kdtTok::Paragraphs, "L", frameTestStyle("<LI>$L;\n", 5, 2, "<UL>", "</UL>", "<ul>",
                                                     "</ul>"));
  tmpl.Style(kdtTok::Characters, "E", frameTestStyle("<EM>$E;</EM>"));
  tmpl.Style(kdtTok::Markers, "Default",
             frameTestStyle("<A HREF=\"$LINKFILE(html, relative);#$LINKTAG;\">$Default;", 1));
  tmpl.Style(kdtTok::NewFiles, "Default",
             frameTestStyle("$NEWFILE(unix, name);$NEWFILEPREV(dos, path);$NEWFILENEXT(mif, "
                            "fullname);$H;$Default;"));
  tmpl.Style(kdtTok::AnchoredFrames, "Default", frameTestStyle("<IMG SRC=\"$REFFILE(html, "
                                                               "relative);\">"));
  // Tables, footnotes and variables, with every table built-in.
  auto table = frameTestStyle("<T $TBLFORMAT;$TBLCOLUMNS;>$TBLTITLE;$TBLHEAD;$TBLBODY;$TBLFOOT;"
                              "$Default;</T>$TBLNOTES;");
  table->put(kdtTok::Title, kdtStr("<C>$Default;</C>"));
  table->put(kdtTok::Row, kdtStr("<R $TBLROWGROUP;>$Default;</R>"));
  table->put(kdtTok::Cell, kdtStr("<$TBLCELLTAG; $TBLCOLSPAN; $TBLROWSPAN;>$Default;"));
  table->put(kdtTok::Notes, kdtStr("<N>$Default;</N>"));
  tmpl.Style(kdtTok::Tables, "Default", table);
  auto note = frameTestStyle("<F $FNOTENUMBER;>$Note;</F>");
  note->put(kdtTok::Notes, kdtStr("<FN $FNOTELABEL;>$Note;$FOOTNOTES;</FN>"));
  tmpl.Style(kdtTok::Markers, "Note", note);
  tmpl.Map(kdtTok::Markers, "Footnote", "Note");
  tmpl.set().options()->put(kdtTok::Variables, kdtInt(1));
  for (const char* tag : {"Heading", "Title"}) tmpl.Map(kdtTok::Paragraphs, tag, "H");
  tmpl.Map(kdtTok::Paragraphs, "Item", "L");
  tmpl.Map(kdtTok::Characters, "Emphasis", "E");
  // Inference from the catalogs.
  for (const char* style : {"Heading2", "Heading3", "Indented"})
    tmpl.Style(kdtTok::Paragraphs, style,
               frameTestStyle("<I>$PGFNUMBER;$" + std::string(style) + ";</I>\n", 5));
  tmpl.Style(kdtTok::Characters, "Bold", frameTestStyle("<B>$Bold;</B>"));
  for (int option : {kdtTok::InferMappings, kdtTok::InferCharacters})
    tmpl.set().options()->put(option, kdtInt(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  frameTestTemplate tmpl(ScratchDocument());
  Styles(tmpl);
  // The web options too: margin flows, the text lines of frames and rebuilt cross-references.
  for (int option : {kdtTok::WebImages, kdtTok::MarginText, kdtTok::GraphicText, kdtTok::WebXRefs})
    tmpl.set().options()->put(option, std::make_shared<vInt>(1));
  frameMif parser(&tmpl.set());
  {
    frameScanPass scan(tmpl.set(), 1);
    parser.ScanMIFText(scan, text);
  }
  {
    frameConvertPass convert(tmpl.set(), 1);
    parser.ScanMIFText(convert, text);
  }
  // The images a run wrote would pile up over the runs.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ScratchDocument()).parent_path(), ec))
    if (entry.path().extension() != ".mif") std::filesystem::remove(entry.path(), ec);
  return 0;
}
