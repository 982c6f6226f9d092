// The operating-system seam: status, temporary files, exclusive copy, delete, program start.
#include "support/vFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/support/vTestScratch.h"

namespace {

TEST(vFileSystemTest, StatusOfFileDirectoryAndMissing) {
  vScratchDirectory dir;
  std::string file = dir.write("a.txt", "12345");
  ::chmod(file.c_str(), 0640);
  auto st = vFileSystem::status(file);
  ASSERT_TRUE(st);
  EXPECT_EQ(st->size, 5u);
  // The mask is needed because the mode also carries the file type bits; an ordinary file with
  // 0640 has 0x8000 set as well.
  EXPECT_EQ(st->mode & 0777, 0640u);
  EXPECT_EQ(st->mode & vFileSystem::kDirectoryBit, 0u);
  EXPECT_GT(st->modified, 0);
  EXPECT_GT(st->created, 0);
  EXPECT_EQ(st->owner, ::getuid());

  auto d = vFileSystem::status(dir.path());
  ASSERT_TRUE(d);
  EXPECT_NE(d->mode & vFileSystem::kDirectoryBit, 0u);

  EXPECT_FALSE(vFileSystem::status(dir / "missing"));
  EXPECT_FALSE(vFileSystem::status(""));
  // The explicit length 3 keeps the zero byte in the path. Read as a C string the path would end
  // there and name "a" instead, so it has to be refused.
  EXPECT_FALSE(vFileSystem::status(std::string("a\0b", 3)));
}

TEST(vFileSystemTest, TemporaryFilesAreNewAndDistinct) {
  vScratchDirectory dir;
  auto a = vFileSystem::createTemporary(dir.path(), "templ");
  // Same directory and same prefix as the call before, so the random part alone can make the two
  // names differ.
  auto b = vFileSystem::createTemporary(dir.path(), "templ");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(std::filesystem::path(*a).parent_path(), dir.path());
  EXPECT_TRUE(std::filesystem::path(*a).filename().string().starts_with("templ"));
  EXPECT_EQ(std::filesystem::file_size(*a), 0u);

  EXPECT_FALSE(vFileSystem::createTemporary(dir / "missing", "mif"));
  // Taken literally, this prefix would place the file outside the given directory.
  EXPECT_FALSE(vFileSystem::createTemporary(dir.path(), "../x"));
  // A backslash counts as a separator too, although Linux allows it inside a file name.
  EXPECT_FALSE(vFileSystem::createTemporary(dir.path(), "a\\b"));
}

TEST(vFileSystemTest, CopyNeverOverwritesAndKeepsPermissions) {
  vScratchDirectory dir;
  std::string big(200000, 'x');
  // A zero byte in the middle catches a copy that treats the data as a C string: it would stop
  // after 123456 of the 200000 bytes.
  big[123456] = '\0';
  std::string from = dir.write("from", big);
  ::chmod(from.c_str(), 0750);
  ASSERT_TRUE(vFileSystem::copyExclusive(from, dir / "to"));
  EXPECT_EQ(vScratchDirectory::read(dir / "to"), big);
  EXPECT_EQ(vFileSystem::status(dir / "to")->mode & 0777, 0750u);

  std::string existing = dir.write("existing", "keep");
  EXPECT_FALSE(vFileSystem::copyExclusive(from, existing));
  EXPECT_EQ(vScratchDirectory::read(existing), "keep");
  EXPECT_FALSE(vFileSystem::copyExclusive(dir / "missing", dir / "t2"));
  // A directory cannot be a source, and the refusal must not leave an empty target behind, which
  // the next check confirms.
  EXPECT_FALSE(vFileSystem::copyExclusive(dir.path(), dir / "t3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "t3"));
}

TEST(vFileSystemTest, RemoveRefusesDirectories) {
  vScratchDirectory dir;
  std::string file = dir.write("f", "x");
  EXPECT_EQ(vFileSystem::removeFile(file), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(vFileSystem::removeFile(file), -1);
  std::filesystem::create_directory(dir / "sub");
  // The directory is empty, so the C library's remove() would delete it; removeFile must not.
  EXPECT_EQ(vFileSystem::removeFile(dir / "sub"), -1);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
}

TEST(vFileSystemTest, ReadPrefixOnlyOfOrdinaryFiles) {
  vScratchDirectory dir;
  std::string file = dir.write("f", std::string(3000, 'a'));
  // The limit is a cap, not a required length: of 3000 bytes, limit 1024 gives 1024 and limit 5000
  // gives all 3000.
  EXPECT_EQ(vFileSystem::readPrefix(file, 1024)->size(), 1024u);
  EXPECT_EQ(vFileSystem::readPrefix(file, 5000)->size(), 3000u);
  EXPECT_FALSE(vFileSystem::readPrefix(dir.path(), 10));
  EXPECT_FALSE(vFileSystem::readPrefix(dir / "missing", 10));
  std::string fifo = dir / "fifo";
  // Nobody opens this FIFO for writing, so a plain blocking open for reading would wait forever
  // and hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(vFileSystem::readPrefix(fifo, 10));  // must not block
  EXPECT_FALSE(vFileSystem::copyExclusive(fifo, dir / "copy"));
}

TEST(vFileSystemTest, ReplaceContentKeepsMode) {
  vScratchDirectory dir;
  std::string file = dir.write("p.ini", "old");
  ::chmod(file.c_str(), 0600);
  ASSERT_TRUE(vFileSystem::replaceContent(file, "new"));
  EXPECT_EQ(vScratchDirectory::read(file), "new");
  // The rename puts a new file in place of the old one, so the mode 0600 survives only if it is
  // carried over to the new file.
  EXPECT_EQ(vFileSystem::status(file)->mode & 0777, 0600u);
  // Counts the directory's entries: p.ini alone gives 1, while a leftover temporary file would
  // make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(vFileSystemTest, CurrentDirectoryRoundTrip) {
  vScratchDirectory dir;
  // The current directory belongs to the whole process, so it is remembered here and restored
  // below, before the scratch directory goes out of scope.
  std::string before = vFileSystem::currentDirectory();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(vFileSystem::changeDirectory(dir.path()));
  // Both sides are made canonical because the scratch path may run through symbolic links that the
  // system's answer has resolved. A mismatch does not end the test here, so the old directory is
  // still restored.
  EXPECT_EQ(std::filesystem::canonical(vFileSystem::currentDirectory()),
            std::filesystem::canonical(dir.path()));
  ASSERT_TRUE(vFileSystem::changeDirectory(before));
  EXPECT_FALSE(vFileSystem::changeDirectory(dir / "missing"));
  EXPECT_FALSE(vFileSystem::executableDirectory().empty());
}

TEST(vFileSystemTest, SpawnWaitsAndReportsStartFailure) {
  vScratchDirectory dir;
  std::string marker = dir / "ran";
  ASSERT_TRUE(
      vFileSystem::spawn({"sh", "-c", "echo noise; echo >&2 noise; touch \"$0\"", marker}, true));
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(vFileSystem::spawn({"docweave-no-such-program-xyz"}, true));
  // A failed start is reported even without waiting.
  EXPECT_FALSE(vFileSystem::spawn({dir / "missing"}, false));
  EXPECT_FALSE(vFileSystem::spawn({}, true));
}

TEST(vFileSystemTest, SpawnedProgramHasOwnSessionAndNoInheritedFiles) {
  vScratchDirectory dir;
  std::string out = dir / "report";
  // A descriptor of ours that the child must not see.
  int leaked = ::open(dir.write("open", "x").c_str(), O_RDONLY);
  // Descriptors 0 to 2 are open in the child anyway, so a lower number could not show whether ours
  // was inherited.
  ASSERT_GE(leaked, 3);
  // The shell writes its session id, field 6 of its stat line, and then its open descriptors, one
  // per line. Splitting at blanks works because the program name "(sh)" holds none.
  std::string script = "cut -d' ' -f6 /proc/$$/stat >\"$0\"; ls /proc/$$/fd >>\"$0\"";
  ASSERT_TRUE(vFileSystem::spawn({"sh", "-c", script, out}, true));
  ::close(leaked);
  std::string report = vScratchDirectory::read(out);
  std::string sid = report.substr(0, report.find('\n'));
  EXPECT_NE(sid, std::to_string(::getsid(0)));
  // The number is searched for with a newline on both sides, so 5 becomes "\n5\n" and does not
  // match within 15. The session id on the first line guarantees a newline before each listed
  // descriptor.
  std::string line = std::to_string(leaked);
  line.insert(line.begin(), '\n');
  line += '\n';
  EXPECT_EQ(report.find(line), std::string::npos) << report;
}

TEST(vFileSystemTest, SpawnWithoutWaitReturnsAtOnce) {
  vScratchDirectory dir;
  std::string marker = dir / "late";
  ASSERT_TRUE(vFileSystem::spawn({"sh", "-c", "sleep 0.3; touch \"$0\"", marker}, false));
  // The child sleeps 0.3 seconds before it creates the marker, so a marker found here would mean
  // that spawn had waited.
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Polls every 10 ms, at most 1000 times, so a slow machine gets about 10 seconds while a fast
  // one goes on at once.
  for (int i = 0; i < 1000 && !std::filesystem::exists(marker); ++i) ::usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(marker));
  ASSERT_TRUE(vFileSystem::spawn({"true"}, true));  // reaps the finished one
}

TEST(vFileSystemTest, RunWaitsWithinItsTimeLimit) {
  int status = 0;
  EXPECT_EQ(vFileSystem::run({"sh", "-c", "exit 3"}, 5000, &status), vRunOutcome::kEnded);
  EXPECT_EQ(status, 3);
  // The shell kills itself with a signal. That still counts as ended, but there is no exit status
  // to give, hence -1.
  EXPECT_EQ(vFileSystem::run({"sh", "-c", "kill -9 $$"}, 5000, &status), vRunOutcome::kEnded);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(vFileSystem::run({"docweave-no-such-program-xyz"}, 5000, &status),
            vRunOutcome::kNotStarted);
  // A program that outlives its limit is ended, and so is the child it started.
  vScratchDirectory dir;
  std::string marker = dir / "late";
  auto start = std::chrono::steady_clock::now();
  // The background child would create the marker after 0.5 seconds and the shell itself runs for
  // 5, so the limit of 100 ms strikes while both are alive.
  EXPECT_EQ(
      vFileSystem::run({"sh", "-c", "(sleep 0.5; touch \"$0\") & sleep 5", marker}, 100, &status),
      vRunOutcome::kTimedOut);
  // Less than the 5 seconds the shell would sleep, which shows that it was cut short, with room
  // for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  ::usleep(800000);
  // The pause has gone past the 0.5 seconds at which the child would have created the marker, so
  // its absence shows the child was killed too.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
