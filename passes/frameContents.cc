// The run's contents and index pages: setting them up between the scans and the conversions,
// and writing them through the template's macros once every document is converted.
#include "passes/frameContents.h"

#include <algorithm>
#include <cctype>

#include "passes/frameClock.h"
#include "passes/frameConvertPass.h"
#include "passes/frameEdition.h"
#include "passes/frameHtmlText.h"
#include "passes/framePageFile.h"
#include "passes/frameWebPages.h"
#include "support/vInt.h"
#include "support/vSlist.h"
#include "template/kdtEFiles.h"
#include "template/kdtFileSet.h"
#include "template/kdtLookups.h"
#include "template/kdtMacro.h"
#include "template/kdtMacroFiles.h"

// Carries a run's contents and index pages from planning to writing. frameStartContents runs first
// and leaves a shared record in the template's runtime with the chosen page paths and the run's
// page order. While that record exists, frameContentsLinks turns it into navigation texts for
// other pages. frameWriteContents takes the record out again, renders its headings and index
// through a Writer, which answers the macro callbacks, and commits the results only once each page
// has been written in full.
const kdtStyle_Data* frameContentsStyle(const kdtFile& file, int field) {
  const kdtStyleSet* styles = file.linkedStyleSet();
  const kdtStyleSet_Entry* newFiles = styles ? styles->entry(kdtTok::NewFiles) : nullptr;
  // Only the first style of NewFiles is consulted, whatever others the set holds.
  const kdtStyle_Data* page = newFiles ? newFiles->first() : nullptr;
  const kdtStyle_Data* record = page ? page->get<kdtStyle_Data>(field) : nullptr;
  // A record with an empty macro counts as absent, so a caller that gets a pointer has something
  // to expand.
  return record && !record->macro().empty() ? record : nullptr;
}

std::string frameIndexTextFromMif(std::string_view mif) {
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string text;
  for (std::size_t i = 0; i < mif.size(); ++i) {
    const char c = mif[i];
    // A backslash that ends the string starts no escape and is kept as text.
    if (c != '\\' || i + 1 == mif.size()) {
      text += c;
      continue;
    }
    // Moves i onto the escape letter, so the digits of \xNN lie at i + 1 and i + 2.
    const char next = mif[++i];
    switch (next) {
      case '>': text += '>'; break;
      case 'q': text += '\''; break;
      case 'Q': text += '`'; break;
      case 't': text += '\t'; break;
      case '\\': text += '\\'; break;
      case 'x':
        // Both digits must be there. In "\x4 end" the second is a blank, so the case falls
        // through: the backslash and the x are kept, and "4 end" follows as ordinary text.
        if (i + 2 < mif.size() && hex(mif[i + 1]) && hex(mif[i + 2])) {
          text += '\x01';
          text += mif.substr(i + 1, 2);
          i += 2;
          // One blank after the digits belongs to the escape and goes with it; a second one is
          // text, so "\x8e  au" keeps a single blank before "au".
          if (i + 1 < mif.size() && mif[i + 1] == ' ') ++i;
          break;
        }
        [[fallthrough]];
      default:  // not an escape MIF writes: kept as it stands
        text += '\\';
        text += next;
    }
  }
  return text;
}

// Gives back the same text, though not always the same spelling: "\x8eau" became the marker byte
// and "8eau", and returns as "\x8e au", because the closing blank is written each time.
std::string frameMifFromIndexText(std::string_view text) {
  std::string mif;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (const char c = text[i]) {
      case '>': mif += "\\>"; break;
      case '\'': mif += "\\q"; break;
      case '`': mif += "\\Q"; break;
      case '\t': mif += "\\t"; break;
      case '\\': mif += "\\\\"; break;
      case '\x01':
        // A marker byte with fewer than two characters after it is dropped alone; what follows it
        // is copied as text.
        if (i + 2 < text.size()) {
          mif += "\\x";
          mif += text.substr(i + 1, 2);
          mif += ' ';
          i += 2;
        }
        break;
      default: mif += c;
    }
  }
  return mif;
}

namespace {

// A count that is missing, or is no vInt, reads as 0, so such an entry adds nothing to the run's
// totals.
int Count(kdtFile& entry, const char* key) {
  const auto* count = dynamic_cast<const vInt*>(entry.runtime().find(vString(key)));
  return count ? count->value() : 0;
}

// The page of a run named after `namedAfter` (its name without its last extension, then
// `suffix`), free in the template's name tables and then taken. The names this run's earlier
// start took for the same page are given up first, so that a run made again keeps its names.
std::string PageName(kdtFileSet& fileSet, const vFile& namedAfter, std::string_view suffix,
                     std::string_view extension, frameContents& record) {
  std::string base(kdtBaseName(namedAfter.name().view()));
  // With the suffix ".toc", "guide.book" becomes the base "guide.toc". A dot in first place starts
  // no extension, so ".guide" stays whole.
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
    base.resize(dot);
  base += suffix;
  auto taken = framePassBase::Record<vHash>(fileSet.runtime(), "FileSet ContentsNames");
  // The suffix is part of the key because both pages can be named after the same file and each
  // must find its own earlier names.
  const vString key(namedAfter.fullPath() + "|" + vString(std::string(suffix)));
  // In the stored pair, name() is the regular name and type() the DOS name, matching how the pair
  // is made below.
  if (const auto* earlier = dynamic_cast<const kdtNameAndType*>(taken->find(key))) {
    kdtReleaseName(fileSet.regNames(), earlier->name().view());
    kdtReleaseName(fileSet.dosNames(), earlier->type().view());
  }
  const kdtExternNames names =
      MakeExternNames(base, extension, kdtTok::NewFiles, 0, fileSet.regNames(),
                      fileSet.dosNames(), frameKdtEdition());
  // Both names are taken, though only one ends up in the path, so the next call, for the index
  // page, sees the two tables with this page already in them.
  kdtAddName(fileSet.regNames(), names.regular);
  kdtAddName(fileSet.dosNames(), names.dos);
  record.names.emplace_back(names.regular, names.dos);
  taken->insertOrAssign(std::make_shared<vString>(key),
                        std::make_shared<kdtNameAndType>(names.regular, names.dos));
  const kdtFileSet_Options* options = fileSet.options();
  const bool dos = options && options->intField(kdtTok::UseDOSFileInfo, 0) != 0;
  const vFile* destDir = options ? options->destDir() : nullptr;
  // Without a destination folder in the options, or with one whose name is empty, namedAfter
  // supplies the location.
  const vFile folder = destDir && !destDir->name().empty() ? *destDir : namedAfter;
  return vFile(vString(dos ? names.dos : names.regular), folder, vString()).fullPath().str();
}

}  // namespace

void frameStartContents(kdtFileSet& fileSet, int first, int last, const vFile& namedAfter,
                        bool book) {
  // Removed before any return below, so a run that makes neither page leaves no older record for
  // frameContentsLinks or frameWriteContents to pick up.
  fileSet.runtime().remove(vString(frameContentsKey));
  kdtSelection_Files* files = fileSet.files();
  kdtFile* lead = files ? files->file(first) : nullptr;
  if (!lead) return;
  const kdtStyle_Data* contentsStyle = frameContentsStyle(*lead, kdtTok::ContentsPage);
  const kdtStyle_Data* indexStyle = frameContentsStyle(*lead, kdtTok::IndexPage);
  if (!contentsStyle && !indexStyle) return;

  auto record = std::make_shared<frameContents>();
  record->entryIndex = first;
  int headings = 0, entries = 0;
  // The range includes last. Pages are collected in file order and, within a file, in the order of
  // its entry; that position later becomes the page number printed in the index.
  for (int i = first; i <= last; ++i) {
    kdtFile* entry = files->file(i);
    if (!entry) continue;
    headings += Count(*entry, frameHeadingCountKey);
    entries += Count(*entry, frameIndexCountKey);
    const kdtExternFiles* extern_ = entry->externFiles();
    const kdtExternFiles_Entry* newFiles = extern_ ? extern_->entry(kdtTok::NewFiles) : nullptr;
    for (std::size_t n = 0; newFiles && n < newFiles->count(); ++n) {
      const kdtExternFile_Data* data = newFiles->valueAt(n);
      if (const vFile* page = data ? data->effectiveFile() : nullptr)
        record->pages.push_back(page->fullPath().str());
    }
  }
  // A single document with one page stops here, while a book with one page goes on. Without any
  // page there is no first page to record, so front() below relies on this check.
  if (record->pages.empty() || (!book && record->pages.size() < 2)) return;
  record->firstPage = record->pages.front();
  // The chain needs no null checks: one of the two styles was found, and frameContentsStyle
  // reaches it only through this same style set, entry and first style.
  const vString extension = lead->linkedStyleSet()->entry(kdtTok::NewFiles)->first()->extension();
  // A book has both pages, so that its navigation is the same whatever its chapters hold; a single
  // document has those it has something for.
  if (contentsStyle && (book || headings > 0))
    record->contentsPage = PageName(fileSet, namedAfter, ".toc", extension.view(), *record);
  if (indexStyle && (book || entries > 0))
    record->indexPage = PageName(fileSet, namedAfter, ".ix", extension.view(), *record);
  // A single document of three pages with no headings and no index entries gets this far but names
  // no page, so no record is stored.
  if (record->active())
    fileSet.runtime().insertOrAssign(std::make_shared<vString>(frameContentsKey), record);
}

namespace {

// Expands the macros of the two pages: each name is an element's own content, a built-in of the
// page (text or file), or a user macro of the entry.
class Writer {
 public:
  // Sets the built-ins that hold for the whole run. The clock is read for each Writer, so DATE and
  // TIME belong to the moment it was made.
  Writer(kdtFileSet& fileSet, const frameContents& record, const vFile& pageFolder)
      : pageFolder_(pageFolder) {
    entry_ = fileSet.files()->file(record.entryIndex);
    const kdtFileSet_Options* options = fileSet.options();
    lineEndings_ = options ? options->stringField(kdtTok::LineEndings) : vString("\n");
    vString date, time;
    frameNow(&date, &time);
    text_["DATE"] = date;
    text_["TIME"] = time;
    files_["NEWFILEFIRST"] = vFile(vString(record.firstPage));
    text_["NEWFILETOTAL"] = vInt(static_cast<int>(record.pages.size())).text();
  }

  // The name and content are kept in members because the callback reads them during the expansion.
  // Another call replaces both, so nested parts must be finished texts before they are passed in
  // as content. Line endings are adapted in the macro alone, not in the content.
  vString Expand(const vString& name, const vString& content, const vString& macro) {
    name_ = name;
    content_ = content;
    vString text = frameReplaceLineFeeds(macro, lineEndings_);
    kdtMacro expander(text);
    expander.Expand(&Writer::Callback, this);
    return text;
  }
  // For style texts that are inserted as they stand, such as Open and Close: line endings are
  // adapted but no macro is expanded.
  vString Literal(const vString& text) const { return frameReplaceLineFeeds(text, lineEndings_); }

  void SetText(const char* name, const vString& value) { text_[name] = value; }
  vString Text(const char* name) const {
    auto it = text_.find(name);
    return it == text_.end() ? vString() : it->second;
  }
  void SetFile(const char* name, const vFile& value) { files_[name] = value; }
  // An empty page gives an empty LINKFILE, which clears the link left by the entry before.
  void SetLink(const frameIndexPlace& place) {
    files_["LINKFILE"] =
        place.page.empty() ? vFile() : vFile::relativeName(pageFolder_, vFile(vString(place.page)));
    text_["LINKTAG"] = vString(place.anchor);
  }

  // The text of an index level: each run through the style of its character format.
  vString Runs(const std::vector<frameIndexRun>& runs) {
    vString html;
    for (const frameIndexRun& run : runs) {
      vString name;
      // A run that names no format, or one that resolves to no style, goes out as bare text.
      const kdtStyle_Data* style =
          run.format.empty() || !entry_
              ? nullptr
              : ResolveStyle(*entry_, kdtTok::Characters, run.format, name);
      html += style ? Expand(name, vString(run.text), style->macro()) : vString(run.text);
    }
    return html;
  }

  kdtFile* entry() const { return entry_; }

 private:
  static void Callback(int kind, const vString& name, const vSlist& arguments, vString& output,
                       void* self) {
    static_cast<Writer*>(self)->Answer(kind, name, arguments, output);
  }
  // A reference is looked up in a fixed order: the element's own name, then the text built-ins,
  // then the entry's user macros. A built-in therefore hides a user macro of the same name. A call
  // looks only among the files. A name found nowhere leaves the output empty.
  void Answer(int kind, const vString& name, const vSlist& arguments, vString& output) {
    output.clear();
    if (kind == kdtMacroReference) {
      if (name == name_) {
        output = content_;
      } else if (auto it = text_.find(name.str()); it != text_.end()) {
        output = it->second;
      } else if (const kdtMacros* macros = entry_ ? entry_->macros() : nullptr) {
        if (const kdtMacros_Entry* user = macros->entry(kdtTok::User))
          if (const vString* text = user->valueAs(name.view())) output = Literal(*text);
      }
    } else if (kind == kdtMacroCall) {
      if (auto it = files_.find(name.str()); it != files_.end())
        output = kdtMacroFormatFile(it->second, pageFolder_, arguments);
    }
  }

  vFile pageFolder_;
  kdtFile* entry_ = nullptr;
  vString lineEndings_, name_, content_;
  // Values stay from one expansion to the next, so whoever expands an entry must first set each
  // built-in that differs between entries.
  std::map<std::string, vString> text_;
  std::map<std::string, vFile> files_;
};

// The nested lists of the headings from `*i` on that lie deeper than `above`.
vString HeadingList(Writer& w, const kdtStyle_Data& style, const vString& name,
                    const std::vector<frameContentsHeading>& headings, std::size_t* i, int above) {
  vString items;
  // With levels 1, 2, 2, 1 and above 0, the first heading is taken here, the inner call takes both
  // 2s and stops at the last 1, and this loop goes on with it. A skipped level, 1 then 3, still
  // nests just one list deeper.
  while (*i < headings.size() && headings[*i].level > above) {
    const frameContentsHeading& h = headings[(*i)++];
    // The inner call sets the same link and entry built-ins, so it has to finish before this
    // heading's own values go in. It also moves *i past the headings it used.
    const vString sub = HeadingList(w, style, name, headings, i, h.level);
    w.SetLink(h.place);
    w.SetText("SUBENTRIES", sub);
    w.SetText("ENTRYNUMBER", vString(h.number));
    w.SetText("ENTRYLEVEL", vInt(h.level).text());
    items += w.Expand(name, vString(h.text), style.stringField(kdtTok::Entry));
  }
  // Without items there is no Open or Close either. A heading with nothing below it thus gets
  // empty SUBENTRIES, and the caller can tell an empty page by the empty text.
  if (items.empty()) return items;
  return w.Literal(style.stringField(kdtTok::Open)) + items +
         w.Literal(style.stringField(kdtTok::Close));
}

// Renders one level of the index. For each node the children come first, then the references, then
// the text, and last the Entry macro that puts them together. All of these write to the built-ins
// of the same Writer, so the node's own values are set just before that last expansion.
vString IndexList(Writer& w, const kdtStyle_Data& style, const vString& name,
                  const std::vector<frameIndexNode>& nodes, const frameContents& record) {
  vString items;
  for (const frameIndexNode& node : nodes) {
    const vString sub = IndexList(w, style, name, node.children, record);
    // Each reference by the number of its page in the run; a range by its two ends.
    auto number = [&record](const frameIndexPlace& place) {
      // The third page of the run gives 3; a page that is not in the run's list gives 0.
      auto it = std::find(record.pages.begin(), record.pages.end(), place.page);
      return vInt(it == record.pages.end() ? 0 : static_cast<int>(it - record.pages.begin()) + 1)
          .text();
    };
    vString refs;
    std::string lastPage;
    const vString reference = style.stringField(kdtTok::Reference);
    auto write = [&](const frameIndexPlace& place, const char* kind) {
      w.SetLink(place);
      w.SetText("REFKIND", kind);
      refs += w.Expand(name, number(place), reference);
    };
    // Only neighbouring references are compared: places on pages 2, 2, 3 and 2 come out as 2, 3
    // and 2.
    for (const frameIndexRef& ref : node.refs) {
      if (ref.range) {
        write(ref.from, "start");
        write(ref.to, "end");
        // A range ends the comparison, so a place that follows it is written even when it lies on
        // the range's last page.
        lastPage.clear();
      } else if (ref.from.page != lastPage) {  // one reference per page is enough
        write(ref.from, "place");
        lastPage = ref.from.page;
      }
    }
    const vString text = w.Runs(node.text);
    // The entry itself leads to its first reference. One that only groups subentries has none, and
    // its link is cleared so that it does not keep a child's.
    if (!node.refs.empty()) w.SetLink(node.refs.front().from);
    else w.SetLink({});
    w.SetText("SUBENTRIES", sub);
    w.SetText("ENTRYREFS", refs);
    items += w.Expand(name, text, style.stringField(kdtTok::Entry));
  }
  if (items.empty()) return items;
  return w.Literal(style.stringField(kdtTok::Open)) + items +
         w.Literal(style.stringField(kdtTok::Close));
}

// What a page of a book with nothing to list says instead (its record's NoEntries).
vString Empty(Writer& w, const kdtStyle_Data& style, const vString& name) {
  return w.Expand(name, vString(), style.stringField(kdtTok::NoEntries));
}

// The links the pages' navigation shows to the two pages (each record's Title, with LINKFILE
// the page), as written from `pageFolder`.
void SetNavigation(Writer& w, const frameContents& record, const kdtFile& entry) {
  const struct {
    const std::string& page;
    int field;
    const char* builtin;
    const char* name;
  } pages[] = {{record.contentsPage, kdtTok::ContentsPage, "CONTENTSLINK", "Contents"},
               {record.indexPage, kdtTok::IndexPage, "INDEXLINK", "Index"}};
  for (const auto& p : pages) {
    const kdtStyle_Data* style = frameContentsStyle(entry, p.field);
    // A page that is not made leaves its built-in unset, and Text then reads it as empty.
    if (p.page.empty() || !style) continue;
    w.SetLink({p.page, std::string()});
    w.SetText(p.builtin, w.Expand(p.name, vString(), style->stringField(kdtTok::Title)));
  }
}

}  // namespace

// Without a record, or when its file entry is gone, both outputs keep the values they came with.
// Otherwise both are assigned.
void frameContentsLinks(kdtFileSet& fileSet, const vFile& pageFolder, vString* contents,
                        vString* index) {
  const auto* record =
      dynamic_cast<const frameContents*>(fileSet.runtime().find(vString(frameContentsKey)));
  kdtFile* entry = record ? fileSet.files()->file(record->entryIndex) : nullptr;
  if (!entry) return;
  Writer w(fileSet, *record, pageFolder);
  SetNavigation(w, *record, *entry);
  *contents = w.Text("CONTENTSLINK");
  *index = w.Text("INDEXLINK");
}

bool frameWriteContents(kdtFileSet& fileSet, std::string* error, int* pages) {
  auto record = std::dynamic_pointer_cast<frameContents>(
      fileSet.runtime().findShared(vString(frameContentsKey)));
  // The shared pointer keeps the record alive for the rest of this call. A second call finds none
  // and returns true without writing.
  fileSet.runtime().remove(vString(frameContentsKey));
  kdtFile* entry = record ? fileSet.files()->file(record->entryIndex) : nullptr;
  if (!entry) return true;
  const kdtFileSet_Options* options = fileSet.options();
  const bool web = options && options->intField(kdtTok::WebNavigation, 0) != 0;

  std::vector<std::unique_ptr<framePageFile>> pending;
  // Builds one page and writes it in full, but does not commit it; it joins the pending list only
  // after finish() succeeds. Each page gets a Writer of its own because links are worked out from
  // the page's own path.
  auto writePage = [&](const std::string& path, int field, const char* name, const vString& body) {
    const kdtStyle_Data* style = frameContentsStyle(*entry, field);
    const vFile file{vString(path)};
    Writer w(fileSet, *record, file);
    SetNavigation(w, *record, *entry);
    w.SetFile("NEWFILE", file);
    // Neither page is in the run's page list, so it has no number, and NEWFILETOTAL does not count
    // it.
    w.SetText("NEWFILENUMBER", vString());
    vString page = w.Expand(name, body, style->macro());
    if (web) frameDropLinksToPage(page, file, file);
    frameHtmlTextReport report;
    frameHtmlText(page, false, {}, 0, report);
    auto out = std::make_unique<framePageFile>(path);
    if (!out->isOpen() || !out->write(page.view()) || !out->finish()) {
      *error = "Unable to write the HTML file " + path;
      return false;
    }
    pending.push_back(std::move(out));
    return true;
  };

  bool ok = true;
  if (!record->contentsPage.empty()) {
    // A contents path is set only when this style was found for the same entry, which is why the
    // style is used without a check; the index page below relies on the same rule.
    const kdtStyle_Data* style = frameContentsStyle(*entry, kdtTok::ContentsPage);
    Writer w(fileSet, *record, vFile(vString(record->contentsPage)));
    // Starting at 0 with above 0 takes in all headings, as the convert pass hands over only those
    // of level 1 or more.
    std::size_t i = 0;
    const vString list = HeadingList(w, *style, "Contents", record->headings, &i, 0);
    ok = writePage(record->contentsPage, kdtTok::ContentsPage, "Contents",
                   list.empty() ? Empty(w, *style, "Contents") : list);
  }
  if (ok && !record->indexPage.empty()) {
    const kdtStyle_Data* style = frameContentsStyle(*entry, kdtTok::IndexPage);
    Writer w(fileSet, *record, vFile(vString(record->indexPage)));
    vString groups;
    for (const frameIndexGroup& group : record->index.Groups()) {
      const vString list = IndexList(w, *style, "Index", group.nodes, *record);
      // Set for each group just before its Row macro, which receives the group's finished list as
      // the content of "Index".
      w.SetText("INDEXGROUP", vString(group.heading));
      groups += w.Expand("Index", list, style->stringField(kdtTok::Row));
    }
    ok = writePage(record->indexPage, kdtTok::IndexPage, "Index",
                   groups.empty() ? Empty(w, *style, "Index") : groups);
  }
  if (!ok) return false;  // the pages written so far are dropped with their temporaries
  // Replacing older pages starts only now, when no page can fail in rendering or writing any more.
  // The count rises page by page, so after a failed commit it covers just the pages put in place
  // before it.
  for (const auto& page : pending) {
    if (!page->commit()) {
      *error = "Unable to write the HTML file " + page->path();
      return false;
    }
    ++*pages;
  }
  return true;
}
