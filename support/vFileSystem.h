// The operating-system seam under the file objects, the profiles and program start: file status,
// unique temporary files, delete, exclusive copy, the current directory, the environment and
// starting programs. Everything above it is portable; one platform file implements it.
#ifndef DOCWEAVE_SUPPORT_VFILESYSTEM_H_
#define DOCWEAVE_SUPPORT_VFILESYSTEM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the system reports about one file. Times are seconds since 1970 as the C library's file
// status gives them; `created` is the birth time where the file system records one, else the
// change time. `mode` holds the file type bits (0x4000 for a directory) and the permission bits.
struct vFileStatus {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t accessed = 0;
  std::int64_t created = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;
};

// How a program started by vFileSystem::run ended.
enum class vRunOutcome { kNotStarted, kEnded, kTimedOut };

class vFileSystem {
 public:
  static constexpr std::uint32_t kDirectoryBit = 0x4000;
  // The file type bits of a mode and their value for an ordinary file.
  static constexpr std::uint32_t kTypeMask = 0xF000;
  static constexpr std::uint32_t kRegularType = 0x8000;

  // The status of `path` (following symbolic links), or nothing when it cannot be examined.
  static std::optional<vFileStatus> status(const std::string& path);

  // Creates a new, empty file in `directory` whose name is `prefix` followed by random characters,
  // atomically, so no two calls ever get the same file. Returns its path, or nothing when the
  // directory does not allow it or the prefix holds a separator or a zero byte.
  static std::optional<std::string> createTemporary(const std::string& directory,
                                                    std::string_view prefix);

  // Deletes a file that is not a directory: 0 on success, -1 otherwise.
  static int removeFile(const std::string& path);

  // Copies the bytes of `from` into a new file `to` with the same permission bits. Never
  // overwrites: fails when `to` exists. A copy that fails midway leaves no partial target.
  static bool copyExclusive(const std::string& from, const std::string& to);

  // Reads at most `limit` bytes from the start of a file; nothing when it cannot be opened.
  static std::optional<std::string> readPrefix(const std::string& path, std::size_t limit);

  // Replaces the content of `path` as one step: the text is written to a new file beside it,
  // which is then renamed over the old one, so a reader sees the old or the new file, never a mix.
  static bool replaceContent(const std::string& path, std::string_view content);

  // The absolute current directory, empty when the system cannot say.
  static std::string currentDirectory();
  static bool changeDirectory(const std::string& path);

  // The directory holding the running program, empty when the system cannot say.
  static std::string executableDirectory();
  // True when `path` is an ordinary file that this process may execute.
  static bool isExecutable(const std::string& path);

  // The value of an environment variable, or nothing when it is unset.
  static std::optional<std::string> environment(const char* name);
  static bool setEnvironment(const char* name, const std::string& value);

  // The running system's name in lower case ("linux") and its processor ("x86_64").
  static std::string systemName();
  static std::string processorName();

  // Starts the program argv[0] (looked up in PATH when it holds no separator) with the given
  // arguments, in a session of its own, with standard input and output on the null device and no
  // other open files; the environment and current directory are the caller's. With `wait`, blocks
  // until the program ends. Returns false when the program could not be started. Programs started
  // without waiting are reaped by later calls, so they never linger as zombies for long.
  static bool spawn(const std::vector<std::string>& argv, bool wait);
  // Starts argv[0] as spawn does and waits for it at most `timeoutMs` milliseconds; one still
  // running then is killed with its session (kTimedOut). After kEnded, `exitStatus` holds its
  // exit status (-1 when a signal ended it).
  static vRunOutcome run(const std::vector<std::string>& argv, int timeoutMs, int* exitStatus);
};

#endif  // DOCWEAVE_SUPPORT_VFILESYSTEM_H_
