// Object-graph persistence: the stored byte layouts, back-references, and what bad input gets.
#include "support/vPersist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/vFactory.h"
#include "support/vHash.h"
#include "support/vInt.h"
#include "support/vPersistError.h"
#include "support/vPortableStream.h"
#include "support/vSet.h"
#include "support/vSlist.h"
#include "support/vString.h"

namespace {

std::string saved(const vCollectable* object) {
  vPOStream out;
  vPersist::save(object, out);
  return out.text();
}

// Replaces the error hook for one test and records what it is told.
class HookRecorder {
 public:
  // The lambda keeps `this`, and `messages` is declared before `previous_`, so the vector already
  // exists when the hook is installed.
  HookRecorder()
      : previous_(vSetPersistErrorHook([this](std::string_view m) { messages.emplace_back(m); })) {}
  // Runs before the members are destroyed, so the hook does not outlive the vector it writes to.
  ~HookRecorder() { vSetPersistErrorHook(std::move(previous_)); }
  std::vector<std::string> messages;

 private:
  vPersistErrorHook previous_;
};

// Unless a HookRecorder is alive in the caller, a reported error reaches the default hook and ends
// the process.
vCollectablePtr restored(std::string_view text, HookRecorder* hook = nullptr) {
  vPIStream in(text);
  return vPersist::restore(in);
}

TEST(vPersist, HiSavedAsAString) {
  vString hi("Hi");
  // 263 is the string's class id and 2 its length; a newline ends each number, and the braces of
  // the object form appear as "\[" and "\]".
  EXPECT_EQ(saved(&hi), ":263\n\\[2\n\"Hi\"\\]");
  auto back = restored(":263\n\\[2\n\"Hi\"\\]");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(hi));
}

TEST(vPersist, EightyOneCharactersWrapOnceInsideTheQuotes) {
  std::string text(81, 'a');
  vString s(text);
  std::string bytes = saved(&s);
  // ":" and "\[" take 3 columns, the opening quote the 4th: 76 letters fit on the first line.
  EXPECT_EQ(bytes, ":263\n\\[81\n\"" + std::string(76, 'a') + "\n" + std::string(5, 'a') + "\"\\]");
  // The raw newline is only a wrap break and is dropped on reading, so the 76 and 5 letters join
  // to 81 again.
  auto back = restored(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(static_cast<vString&>(*back), text);
}

TEST(vPersist, EscapedBytesOfAString) {
  vString s(std::string_view(" {}\\\"\xe9"));
  std::string bytes = saved(&s);
  // The length counts the six characters of the text, not the longer escaped form. A brace in the
  // text is written just like the object's own braces, and only the quotes tell them apart.
  EXPECT_EQ(bytes, ":263\n\\[6\n\"\\x20\\[\\]\\\\\\\"\\xe9\"\\]");
  auto back = restored(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(static_cast<vString&>(*back), s);
}

TEST(vPersist, EmptyStringAndBracesInAString) {
  vString empty, braces("{x}");
  EXPECT_EQ(saved(&empty), ":263\n\\[0\n\"\"\\]");
  EXPECT_EQ(saved(&braces), ":263\n\\[3\n\"\\[x\\]\"\\]");
}

TEST(vPersist, HashIsWrittenAsAssociations) {
  vHash hash;
  hash.insert(std::make_shared<vString>("k"), std::make_shared<vInt>(7));
  std::string bytes = saved(&hash);
  // The hash (512) stores a count of 1, then an association (32776), which has no count of its
  // own: its key (263) and value (259) follow at once.
  EXPECT_EQ(bytes, ":512\n\\[1\n:32776\n\\[:263\n\\[1\n\"k\"\\]:259\n\\[7\n\\]\\]\\]");
  auto back = std::dynamic_pointer_cast<vHash>(restored(bytes));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(hash));
  auto* v = dynamic_cast<vInt*>(back->find(vString("k")));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->value(), 7);
}

TEST(vPersist, SharedMemberIsWrittenOnceThenAsBackReference) {
  vSlist list;
  auto s = std::make_shared<vString>("x");
  list.append(s);
  list.append(s);
  std::string bytes = saved(&list);
  // The list is object 1, the string object 2.
  EXPECT_EQ(bytes, ":515\n\\[2\n:263\n\\[1\n\"x\"\\]@2\n\\]");
  auto back = std::dynamic_pointer_cast<vSlist>(restored(bytes));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  // Pointer equality: both places must hold the one restored string, not two equal copies.
  EXPECT_EQ(back->at(0), back->at(1));
  EXPECT_EQ(static_cast<vString&>(*back->at(0)), "x");
}

TEST(vPersist, NullMemberIsAtZero) {
  vSlist list;
  list.append(nullptr);
  std::string bytes = saved(&list);
  EXPECT_EQ(bytes, ":515\n\\[1\n@0\n\\]");
  auto back = std::dynamic_pointer_cast<vSlist>(restored(bytes));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(back->at(0), nullptr);
  EXPECT_EQ(saved(nullptr), "@0\n");
}

TEST(vPersist, EachOutermostSaveNumbersAfresh) {
  vString tag("veltrane-kdt-fileset-95"), content("c");
  vPOStream out;
  vPersist::save(&tag, out);
  vPersist::save(&tag, out);  // a new outermost call: written in full again, not as "@1"
  EXPECT_EQ(out.text(),
            ":263\n\\[23\n\"veltrane-kdt-fileset-95\"\\]:263\n\\[23\n\""
            "veltrane-kdt-fileset-95\"\\]");
}

TEST(vPersist, NestedBackReferencesRoundTrip) {
  // A hash whose values are lists sharing one string with a later key.
  auto shared = std::make_shared<vString>("shared");
  vHash hash;
  auto inner = std::make_shared<vSlist>();
  inner->append(shared);
  inner->append(std::make_shared<vInt>(3));
  hash.insert(std::make_shared<vString>("a"), inner);
  vSlist top;
  top.append(std::make_shared<vHash>(hash));
  top.append(shared);
  auto back = std::dynamic_pointer_cast<vSlist>(restored(saved(&top)));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(top));
}

// Restoring malformed bytes: which message the hook gets (none for a merely failed stream).
TEST(vPersist, BadInputEndsInTheHookOrAFailedStream) {
  // The two bad references fail for different reasons: "@5" lies beyond a table that holds only
  // entries 0 and 1, while "@1" names the list whose contents are still being read. The truncated
  // list and the huge count both fail at the closing brace, which stands where a member's ":" or
  // "@" is due; the loop in restoreEach then stops, so 4000000000 rounds are never made. 70000 is
  // above the 16-bit limit of 65535.
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // null: no message, only a failed stream
  } cases[] = {
      {"unknown class", ":4660\n\\[\\]",
       "[NOCREATE] RWFactory: no create function for class with ID 4660 (0x1234)"},
      {"reference beyond the table", ":515\n\\[1\n@5\n\\]", "[REF] Bad persistence reference"},
      {"reference to an enclosing object", ":515\n\\[1\n@1\n\\]",
       "[REF] Bad persistence reference"},
      {"string without quote", ":263\n\\[2\nHi\\]",
       "[SYNSTREAM] Syntax error in input stream: expected '\"', got 'H'"},
      {"not an object", "hello", nullptr},
      {"empty", "", nullptr},
      {"truncated string", ":263\n\\[5\n\"abc", nullptr},
      {"truncated list", ":515\n\\[3\n:259\n\\[1\n\\]", nullptr},
      {"text longer than its length", ":263\n\\[2\n\"abc\"\\]", nullptr},
      {"hash member not an association", ":512\n\\[1\n:259\n\\[1\n\\]\\]", nullptr},
      {"class id beyond 16 bits", ":70000\n\\[\\]", nullptr},
      {"huge count, no members", ":515\n\\[4000000000\n\\]", nullptr},
  };
  for (const Case& c : cases) {
    HookRecorder hook;
    vPIStream in(c.bytes);
    EXPECT_EQ(vPersist::restore(in), nullptr) << c.name;
    EXPECT_TRUE(in.fail()) << c.name;
    if (c.message) {
      ASSERT_EQ(hook.messages.size(), 1u) << c.name;
      EXPECT_EQ(hook.messages[0], c.message) << c.name;
    } else {
      // gtest evaluates the streamed part only when the check fails, so `messages[0]` is read only
      // if there is one.
      EXPECT_TRUE(hook.messages.empty()) << c.name << ": " << hook.messages[0];
    }
  }
}

TEST(vPersist, HugeStoredLengthAllocatesOnlyWhatIsRead) {
  HookRecorder hook;
  auto back = restored(":263\n\\[4000000000\n\"ab\"\\]");
  ASSERT_TRUE(back);
  // A stored length larger than the text is accepted, whereas the case above with a text longer
  // than its length fails.
  EXPECT_EQ(static_cast<vString&>(*back), "ab");
}

TEST(vPersist, NestingBeyondTheBoundFailsWithoutRecursingFurther) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += ":515\n\\[1\n";
    text += "@0\n";
    for (int i = 0; i < depth; ++i) text += "\\]";
    return text;
  };
  // 1000 lists are just allowed: the innermost is checked with 999 already open, and the "@0" in
  // it returns before the depth check.
  EXPECT_TRUE(restored(nested(vPersist::kMaxDepth)));
  HookRecorder hook;
  std::string deep = nested(200000);
  vPIStream in(deep);
  EXPECT_EQ(vPersist::restore(in), nullptr);
  EXPECT_TRUE(in.fail());
}

TEST(vPersist, RestoreIntoAnExistingObject) {
  vSlist list;
  vPIStream in(":515\n\\[1\n:259\n\\[4\n\\]\\]");
  ASSERT_TRUE(vPersist::restore(in, list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(static_cast<vInt*>(list.at(0))->value(), 4);
}

TEST(vPersistDeathTest, DefaultHookShowsTheMessageAndExitsWithOne) {
  // No HookRecorder here, since the default hook itself is under test; EXPECT_EXIT runs the
  // statement in a child process, and that is the one that exits.
  EXPECT_EXIT(restored(":4660\n\\[\\]"), testing::ExitedWithCode(1),
              "Fatal Error.*\\[NOCREATE\\] RWFactory: no create function for class with ID "
              "4660 \\(0x1234\\)");
}

// A keyed record as the template stores it: entries in ascending token value.
constexpr vClassID kToken = 1280, kOptions = 1295, kTokenList = 1286, kFileInfo = 257;

class Token : public vInt {
 public:
  using vInt::vInt;
  vClassID classID() const override { return kToken; }
};
class Options : public vHash {
 public:
  vClassID classID() const override { return kOptions; }

 protected:
  // Sorting by the key's number makes the bytes independent of the order of insertion. Each key
  // must be a vInt, as the cast is not checked.
  std::vector<vAssociation*> saveOrder() const override {
    auto order = entries();
    std::sort(order.begin(), order.end(), [](vAssociation* a, vAssociation* b) {
      return static_cast<vInt*>(a->key())->value() < static_cast<vInt*>(b->key())->value();
    });
    return order;
  }
};
class TokenList : public vSlist {
 public:
  vClassID classID() const override { return kTokenList; }
};
// The stored shape of a file description: name, seven numbers, type.
class FileInfo : public vCollectable {
 public:
  vClassID classID() const override { return kFileInfo; }
  std::unique_ptr<vCollectable> copy() const override { return std::make_unique<FileInfo>(); }
  // Both strings live until the end of the call, so their addresses differ and the store table
  // takes them as two objects; the second is written in full, not as "@".
  void saveContents(vPOStream& out) const override {
    vString name, type;
    vPersist::save(&name, out);
    for (int i = 0; i < 7; ++i) out.putNumber(0);
    vPersist::save(&type, out);
  }
};

TEST(vPersist, OptionsRecordListing) {
  Options options;
  options.insert(std::make_shared<Token>(26), std::make_shared<vInt>(1));
  options.insert(std::make_shared<Token>(23), std::make_shared<FileInfo>());
  // A newline in the text has to be written as the escape "\n", since a raw one would be taken for
  // a wrap break.
  options.insert(std::make_shared<Token>(25), std::make_shared<vString>("\n"));
  options.insert(std::make_shared<Token>(24), std::make_shared<vInt>(0));
  auto list = std::make_shared<TokenList>();
  for (int t = 16; t <= 19; ++t) list->append(std::make_shared<Token>(t));
  options.insert(std::make_shared<Token>(57), list);
  // Entries come out as 23, 24, 25, 26, 57. The bare newline between the two closing braces after
  // token 26 is a wrap: numbers and their newlines take no columns, the other characters have
  // filled 79 of 80 by then, and the next "\]" needs two.
  const char* expected =
      ":1295\n\\[5\n:32776\n\\[:1280\n\\[23\n\\]:257\n\\[:263\n\\[0\n\"\"\\]0\n0\n0\n0\n0\n0\n0\n"
      ":263\n\\[0\n\"\"\\]\\]\\]:32776\n\\[:1280\n\\[24\n\\]:259\n\\[0\n\\]\\]:32776\n\\[:1280\n"
      "\\[25\n\\]:263\n\\[1\n\"\\n\"\\]\\]:32776\n\\[:1280\n\\[26\n\\]:259\n\\[1\n\\]\n\\]:32776\n"
      "\\[:1280\n\\[57\n\\]:1286\n\\[4\n:1280\n\\[16\n\\]:1280\n\\[17\n\\]:1280\n\\[18\n\\]:1280\n"
      "\\[19\n\\]\\]\\]\\]";
  std::string bytes = saved(&options);
  EXPECT_EQ(bytes, expected);
}

}  // namespace

namespace {

// Each level holds the level below twice: a graph of linear size with exponentially many
// paths.  Two such graphs, equal but sharing nothing, go into one set while restoring.
TEST(vPersist, SharedSubgraphsCompareInLinearTime) {
  auto ladder = [] {
    vCollectablePtr level = std::make_shared<vInt>(1);
    // Each level doubles the paths, giving 2 to the 64th in all, yet only 64 lists and one integer
    // exist; on saving, the second append of each level becomes a "@".
    for (int i = 0; i < 64; ++i) {
      auto list = std::make_shared<vSlist>();
      list->append(level);
      list->append(level);
      level = list;
    }
    return level;
  };
  vSlist outer;
  auto a = ladder(), b = ladder();
  outer.append(a);
  outer.append(b);
  EXPECT_TRUE(a->isEqual(*b));
  std::string bytes = saved(&outer);
  // Only the outermost id changes, and ":515" and ":514" are both four characters long; the inner
  // lists stay lists.
  bytes.replace(0, 4, ":514");  // the same members, restored as a set
  vPIStream in(bytes);
  auto set = vPersist::restore(in);
  ASSERT_TRUE(set);
  EXPECT_EQ(static_cast<vSet&>(*set).size(), 1u);
}

}  // namespace

namespace {

// Large and degenerate inputs: each must end (restored or failed) without a report it does
// not deserve.
TEST(vPersist, PathologicalInputs) {
  auto repeat = [](std::string_view unit, std::size_t n) {
    std::string text;
    text.reserve(unit.size() * n);
    for (std::size_t i = 0; i < n; ++i) text += unit;
    return text;
  };
  // 1 << 18 is 262144. The escapes case has 131072 pairs of two bytes, so its stored length is
  // 131072. In the back-reference case the list is object 1 and the string object 2, and the count
  // is the string plus 200000 references. The wrap breaks add nothing to the text, so a length of
  // 1 fits "x".
  struct Case {
    const char* name;
    std::string bytes;
    bool restores;
  } cases[] = {
      {"quarter-megabyte of white space before a number",
       ":263\n\\[" + std::string(1 << 18, ' ') + "0\n\"\"\\]", true},
      {"quarter-megabyte of white space and no object", std::string(1 << 18, '\n'), false},
      {"endless digits", ":263\n\\[" + std::string(1 << 18, '7'), false},
      {"quarter-megabyte string of escapes",
       ":263\n\\[131072\n\"" + repeat("\\[", 1 << 17) + "\"\\]", true},
      {"unterminated quarter-megabyte string", ":263\n\\[5\n\"" + std::string(1 << 18, 'a'), false},
      {"list of a 200 thousand nulls", ":515\n\\[200000\n" + repeat("@0\n", 200000) + "\\]", true},
      {"200 thousand back-references to one string",
       ":515\n\\[200001\n:263\n\\[1\n\"s\"\\]" + repeat("@2\n", 200000) + "\\]", true},
      {"ten thousand wrap breaks inside one string",
       ":263\n\\[1\n\"" + std::string(10000, '\n') + "x\"\\]", true},
  };
  for (const Case& c : cases) {
    HookRecorder hook;
    vPIStream in(c.bytes);
    EXPECT_EQ(vPersist::restore(in) != nullptr, c.restores) << c.name;
    // Holds for the failing cases too: their stream merely fails, with nothing sent to the hook.
    EXPECT_TRUE(hook.messages.empty()) << c.name;
  }
}

}  // namespace
