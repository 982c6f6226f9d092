// External files of the file entries: generated names, the tables that keep names unique across
// all documents of a template, keeping each entry's external-file records in line with a scan,
// and the decisions the convert pass asks for (which file to write, whether to write it).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "template/kdtExternNames.h"
#include "template/kdtFileSet.h"

// "Vintner" or "Foundry"; any other edition is a broken invariant (the process ends).
kdtEdition kdtEditionOf(std::string_view edition);

// The names of item `number` of `kind` for document base name `base` and style extension
// `extension`, unique against both tables.
kdtExternNames MakeExternNames(std::string_view base, std::string_view extension, int kind,
                               int number, const kdtHash_vString_vInt& regNames,
                               const kdtHash_vString_vInt& dosNames, kdtEdition edition);

// Name tables: adding counts a name once more, releasing once less (removed at 0; a name not in
// the table is ignored).
void kdtAddName(kdtHash_vString_vInt& table, std::string_view name);
void kdtReleaseName(kdtHash_vString_vInt& table, std::string_view name);

// Adds, or releases, the names of every external file of one file entry.
void AddExternNames(kdtFileSet& set, const kdtFile& file);
void ReleaseExternNames(kdtFileSet& set, const kdtFile& file);
// The names (ordinary, short) of every external file of one file entry, in the order the entry
// holds them.
std::vector<std::pair<std::string, std::string>> ExternNamesOf(const kdtFile& file);
// The names of its first page (empty when it has none).
std::pair<std::string, std::string> FirstPageNamesOf(const kdtFile& file);
// Empties both tables, then adds the names of file entries 1 and up.
void RebuildNameTables(kdtFileSet& set);

// Brings the external-file record of a document in line with a scan: keeps the items still
// found (with their new types, placed in `destDir`), drops the others (releasing their names),
// and appends the new ones with fresh names.
void SyncExternFiles(kdtExternFiles& record, const vFile& document, const kdtScan_Files& scanned,
                     const kdtStyleSet& styleSet, const vFile& destDir, int useDOSFileInfo,
                     kdtHash_vString_vInt& regNames, kdtHash_vString_vInt& dosNames,
                     kdtEdition edition);

// Whether an external file of `kind` is written: by the options' GenerationList when their
// Generate is non-zero, else by the Generate flag of the file's entry for the kind.
bool IsGenerated(const kdtFileSet_Options& options, const kdtExternFiles& record, int kind);

// The name of the first output file of another document: its short name when the options'
// UseDOSFileInfo is non-zero, else its ordinary name.
vString LinkedDocumentName(std::string_view documentBase, std::string_view extension,
                           const kdtFileSet_Options& options, kdtEdition edition);

// The same for a link made in a run of `set`: never a name that the run has given (its name
// tables), so that the link does not open another document's page; such a name gives way to the
// next one the naming rule makes, as it would for the document's own first page.
vString LinkedDocumentName(std::string_view documentBase, std::string_view extension,
                           kdtFileSet& set, kdtEdition edition);

// The last component of a path (either separator).
std::string_view kdtBaseName(std::string_view path);
