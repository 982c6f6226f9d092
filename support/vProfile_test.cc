// Profile lookups, edits that keep the rest of the file, and the profile directory.
#include "support/vProfile.h"

#include <gtest/gtest.h>

#include "tests/support/vTestScratch.h"

namespace {

// Checks profile reading and editing on literal text, then on real files and under changed
// environment variables. Most tests build a profile in memory through this helper, edit it with
// set() and compare the whole of text(), so an unwanted change to any other line shows up as well.
// The tables give each case a fresh profile, which keeps one edit from affecting the next. The
// last tests go through load(), save() and the static read(), where the environment decides which
// directory is used.
vProfile parsed(std::string_view text) {
  vProfile p;
  p.parse(text);
  return p;
}

// One text holds all the lookup rules together, so each row also shows that the neighbouring lines
// do not disturb it. The repeated header ends in CR LF although the first line ends in LF; the CR
// must be removed there for the header to match.
TEST(vProfileTest, LookupRules) {
  vProfile p = parsed(
      "; a comment\n"
      "orphan=before any section\n"
      "[Korvane Vintner version 1.5]\n"
      "  InstallDirectory =  D:\\Tools\\K  \n"
      "installdirectory=second\n"
      "# InstallDirectory=commented\n"
      "novalue\n"
      "Empty=\n"
      "Quoted = \"C:\\Program Files\\K \" \n"
      "Single='x'\n"
      "Lone=\"\n"
      "Mixed=\"x'\n"
      "\n"
      "[Other]\n"
      "InstallDirectory=other\n"
      "[ KORVANE VINTNER VERSION 1.5 ]\r\n"
      "Later=from the repeated section\n");
  // An expected "fallback" means the key was not found. The row for Empty expects "" instead,
  // because a key that is present without a value does not use the fallback.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Korvane Vintner version 1.5", "InstallDirectory", "D:\\Tools\\K"},
      {"korvane vintner VERSION 1.5", "INSTALLDIRECTORY", "D:\\Tools\\K"},
      {"Korvane Vintner version 1.5", "Empty", ""},
      {"Korvane Vintner version 1.5", "Quoted", "C:\\Program Files\\K "},
      {"Korvane Vintner version 1.5", "Single", "x"},
      {"Korvane Vintner version 1.5", "Lone", "\""},
      {"Korvane Vintner version 1.5", "Mixed", "\"x'"},
      {"Korvane Vintner version 1.5", "Later", "from the repeated section"},
      {"Korvane Vintner version 1.5", "novalue", "fallback"},
      {"Korvane Vintner version 1.5", "orphan", "fallback"},
      {"Other", "InstallDirectory", "other"},
      {"Missing", "InstallDirectory", "fallback"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.value(c.section, c.key, "fallback"), c.expected) << c.section << " / " << c.key;
  }
  EXPECT_TRUE(p.contains("other", "installdirectory"));
  // Empty exists only in the first section, so finding it here would mean that keys leak across a
  // header.
  EXPECT_FALSE(p.contains("Other", "Empty"));
}

// "B=3" repeats "b" in another case and is left out, and "c" belongs to the next section, so two
// of the four keys remain. They come in file order, b before a, not sorted.
TEST(vProfileTest, EntriesInFileOrderFirstOccurrenceOnly) {
  vProfile p = parsed("[maker5]\nb=1\na = 2\nB=3\n[fminit]\nc=4\n");
  auto entries = p.entries("MAKER5");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>("b", "1")));
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>("a", "2")));
}

// The section header shares its line with the byte order mark and is found only if the mark is
// skipped. After the edit the mark and the CR LF endings must still be in the text.
TEST(vProfileTest, ByteOrderMarkAndCarriageReturns) {
  vProfile p = parsed("\xEF\xBB\xBF[FrameMaker5]\r\nFMHome=C:\\maker5\r\n");
  EXPECT_EQ(p.value("FrameMaker5", "FMHome"), "C:\\maker5");
  ASSERT_TRUE(p.set("FrameMaker5", "FMHome", "D:\\fm"));
  EXPECT_EQ(p.text(), "\xEF\xBB\xBF[FrameMaker5]\r\nFMHome=D:\\fm\r\n");
}

// Each row gives the full text before and after one edit, so both the place of the change and the
// untouched lines are checked.
TEST(vProfileTest, SetKeepsOtherLines) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      // The first occurrence is replaced, its spacing kept.
      {"[APIClients]\n; keep\nKorvaneDocweave = old\nkorvanedocweave=dup\n", "apiclients",
       "KorvaneDocweave", "new",
       "[APIClients]\n; keep\nKorvaneDocweave = new\nkorvanedocweave=dup\n"},
      // A new key goes after the section's last non-blank line, before the next section.
      {"[APIClients]\nA=1\n\n[Next]\nB=2\n", "APIClients", "K", "v",
       "[APIClients]\nA=1\nK=v\n\n[Next]\nB=2\n"},
      // A new section is appended after a blank line.
      {"[Other]\nx=1\n", "APIClients", "K", "v", "[Other]\nx=1\n\n[APIClients]\nK=v\n"},
      {"", "APIClients", "K", "v", "[APIClients]\nK=v\n"},
      // An empty section gets its key right after the header.
      {"[APIClients]\n[Next]\n", "APIClients", "K", "v", "[APIClients]\nK=v\n[Next]\n"},
      // Values that would not read back as they are go in quotes.
      {"[S]\nK=old\n", "S", "K", " padded\t", "[S]\nK=\" padded\t\"\n"},
      {"[S]\n", "S", "K", "'quoted'", "[S]\nK=\"'quoted'\"\n"},
      {"[S]\n", "S", "K", "\"", "[S]\nK=\"\n"},
  };
  for (const Case& c : cases) {
    vProfile p = parsed(c.before);
    ASSERT_TRUE(p.set(c.section, c.key, c.value)) << c.before;
    EXPECT_EQ(p.text(), c.after) << c.before;
    // Reads back the value as it was given, not as it is stored: " padded" with its tab comes back
    // without the added quotes.
    EXPECT_EQ(p.value(c.section, c.key), c.value);
  }
}

TEST(vProfileTest, SetRefusesWhatWouldNotReadBack) {
  const char* original = "[S]\nk=v\n";
  struct Case {
    // Views rather than C strings, so that the value with a zero byte keeps its full length of 8;
    // a C string would end after "nul".
    std::string_view section, key, value;
  } cases[] = {
      {"S", "k", "two\nlines"}, {"S", "k", "cr\rhere"},
      {"S", "new\nkey", "v"},   {"S]x", "k", "v"},
      {"S", "a=b", "v"},        {"S", ";k", "v"},
      {"S", "[k", "v"},         {"", "k", "v"},
      {"S", "  ", "v"},         {"S", "k", std::string_view("nul\0byte", 8)},
  };
  for (const Case& c : cases) {
    vProfile p = parsed(original);
    EXPECT_FALSE(p.set(c.section, c.key, c.value)) << c.section << "/" << c.key;
    // A refusal must come before any edit, so the text is compared even for keys that exist.
    EXPECT_EQ(p.text(), original);
  }
}

TEST(vProfileTest, SaveAndLoadFiles) {
  vScratchDirectory dir;
  vProfile p;
  // A failed load leaves a usable empty profile, which the next line shows by getting the default.
  EXPECT_FALSE(p.load(dir / "missing.ini"));
  EXPECT_EQ(p.value("S", "k", "default"), "default");

  std::string path = dir.write("maker.ini", "[Fonts]\nx=1\n");
  // The same object is loaded again, so load() has to replace its content.
  ASSERT_TRUE(p.load(path));
  ASSERT_TRUE(p.set("APIClients", "KorvaneDocweave",
                    "Standard,Convert Frame documents to HTML,fminit/docweave.so"));
  ASSERT_TRUE(p.save(path));
  // Compares the bytes on disk: the old section comes first, then one separating blank line and
  // the new section.
  EXPECT_EQ(vScratchDirectory::read(path),
            "[Fonts]\nx=1\n\n[APIClients]\n"
            "KorvaneDocweave=Standard,Convert Frame documents to HTML,fminit/docweave.so\n");
  // The parent directory does not exist, so the file cannot be written and save() must report it.
  EXPECT_FALSE(p.save(dir / "no/such/dir/maker.ini"));
}

// Goes down the order of precedence, taking away one variable at a time while HOME stays set until
// the end.
TEST(vProfileTest, ProfileDirectoryChoice) {
  vScopedEnvironment home("HOME", "/home/writer");
  {
    vScopedEnvironment own("KORVANE_PROFILE_DIR", "/etc/korv");
    vScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(vProfile::directory(), "/etc/korv");
    EXPECT_EQ(vProfile::pathOf("korvane.ini"), "/etc/korv/korvane.ini");
  }
  vScopedEnvironment own("KORVANE_PROFILE_DIR", std::nullopt);
  {
    vScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(vProfile::directory(), "/xdg/korvane");
  }
  {
    // A relative path is passed over, not joined to anything, so the choice falls through to HOME.
    vScopedEnvironment xdg("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(vProfile::directory(), "/home/writer/.config/korvane");
  }
  vScopedEnvironment xdg("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(vProfile::directory(), "/home/writer/.config/korvane");
  vScopedEnvironment noHome("HOME", std::nullopt);
  EXPECT_EQ(vProfile::directory(), "");
  // Without a profile directory there is no file to open, and read() hands back its fallback.
  EXPECT_EQ(vProfile::read("korvane.ini", "S", "k", "C:\\KORVANE"), "C:\\KORVANE");
}

TEST(vProfileTest, ReadFromProfileDirectory) {
  vScratchDirectory dir;
  vScopedEnvironment own("KORVANE_PROFILE_DIR", dir.path());
  // The directory exists but the file does not yet. The same call succeeds once the file is
  // written, because read() keeps nothing between calls.
  EXPECT_EQ(vProfile::read("win.ini", "FrameMaker5", "FMHome", "none"), "none");
  dir.write("win.ini", "[FrameMaker5]\nFMHome=/opt/maker5\n");
  EXPECT_EQ(vProfile::read("win.ini", "framemaker5", "fmhome", "none"), "/opt/maker5");
  // File and section are present here, so only the missing key leads to the fallback.
  EXPECT_EQ(vProfile::read("win.ini", "FrameMaker5", "Other", "none"), "none");
}

}  // namespace
