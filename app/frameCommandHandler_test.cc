// Command messages: splitting into lines and the exact command words.
#include "app/frameCommandHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::_;

// Checks how message text is cut into fields and which command words reach the handler. A table of
// inputs exercises frameSplitCommand directly, while the dispatch tests send text through
// HandleCommand to a mock whose expectations are set beforehand.
class MockCommands : public frameCommandHandler {
 public:
  MOCK_METHOD(void, Convert, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, Mapping, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, Exiting, (), (override));
};

struct SplitCase {
  const char* text;
  const char* command;
  const char* document;
  const char* mifFile;
};

// The rows cover runs of mixed line ends, which act as one separator, missing lines, which give
// empty fields, and a fourth line, which is dropped. The last row shows that blanks are kept, so
// "convert " is not the word "convert".
TEST(frameSplitCommandTest, TakesTheFirstThreeLines) {
  const SplitCase cases[] = {
      {"convert\nC:\\doc\\a.fm\nC:\\doc\\a.mif", "convert", "C:\\doc\\a.fm", "C:\\doc\\a.mif"},
      {"convert\r\n/d/a.fm\r\n/d/a.mif\r\n", "convert", "/d/a.fm", "/d/a.mif"},
      {"\n\nmapping\n\n/d/a.fm\r\r/d/a.mif", "mapping", "/d/a.fm", "/d/a.mif"},
      {"convert", "convert", "", ""},
      {"convert\n/d/a.fm", "convert", "/d/a.fm", ""},
      {"", "", "", ""},
      {"a\nb\nc\nd", "a", "b", "c"},
      {"convert \n with blanks \n", "convert ", " with blanks ", ""},
  };
  for (const SplitCase& c : cases) {
    const frameCommandMessage message = frameSplitCommand(c.text);
    EXPECT_EQ(message.command, c.command) << c.text;
    EXPECT_EQ(message.document, c.document) << c.text;
    EXPECT_EQ(message.mifFile, c.mifFile) << c.text;
  }
}

TEST(frameCommandHandlerTest, DispatchesTheThreeCommandsAndAlwaysReturnsZero) {
  MockCommands commands;
  // Makes the order of the expectations binding, so a message that triggers the wrong command
  // fails the test.
  testing::InSequence order;
  EXPECT_CALL(commands, Convert("/d/a.fm", "/d/a.mif"));
  EXPECT_CALL(commands, Mapping("/d/b.fm", "/d/b.mif"));
  EXPECT_CALL(commands, Exiting());
  EXPECT_EQ(commands.HandleCommand("convert\n/d/a.fm\n/d/a.mif"), 0);
  EXPECT_EQ(commands.HandleCommand("mapping\r\n/d/b.fm\r\n/d/b.mif"), 0);
  EXPECT_EQ(commands.HandleCommand("exiting"), 0);
}

TEST(frameCommandHandlerTest, OnlyTheExactWordsAreCommands) {
  MockCommands commands;
  EXPECT_CALL(commands, Convert(_, _)).Times(0);
  EXPECT_CALL(commands, Mapping(_, _)).Times(0);
  EXPECT_CALL(commands, Exiting()).Times(0);
  // "convert " and " convert" fail because blanks stay in the command field; "" and "\r\n" contain
  // no line at all and leave it empty.
  for (const char* text : {"Convert\na\nb", "convert \na\nb", " convert\na\nb", "CONVERT", "exit",
                           "exiting now", "mappings\na\nb", "", "\r\n"}) {
    EXPECT_EQ(commands.HandleCommand(text), 0) << text;
  }
}

TEST(frameCommandHandlerTest, OneLineMessageGivesEmptyPaths) {
  MockCommands commands;
  // The newline at the end starts no second line, yet the command still runs, so an implementation
  // of Convert must expect empty paths.
  EXPECT_CALL(commands, Convert("", ""));
  commands.HandleCommand("convert\n");
}

}  // namespace
