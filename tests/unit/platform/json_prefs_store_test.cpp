/*
 * Checks a preferences store that keeps its values in one JSON file, prefs.json, inside a folder
 * of its own. Setters change the value in memory and the file is written in the background; flush
 * and the destructor wait for that write, so tests look at the file only after one of them or
 * while polling. The file is read at first use, and one that cannot be used is renamed aside
 * rather than overwritten. Tests judge the outcome through a second store on the same folder, by
 * parsing the file, or by listing the folder.
 */
#include "platform/json_prefs_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <variant>

#include "tests/support/temp_dir.h"
#include "tests/unit/platform/child_process.h"

namespace nightdial {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened gives an empty string, just like an empty file. Parsing that text
// as JSON then fails, so a missing file does not pass unnoticed.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of its statement, so the whole text is in the file before
// the caller goes on.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Finds what the store moved aside, by the start of the name alone. Searching backwards from
// position 0 can match only at the very beginning, and folders are found as well as files.
std::vector<fs::path> keptAside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) found.push_back(e.path());
  }
  return found;
}

// The mask drops the file type bits and keeps the permissions together with the setuid, setgid and
// sticky bits, so a stray special bit fails the comparison too.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

bool runningAsRoot() { return ::geteuid() == 0; }

class JsonPrefsStoreTest : public ::testing::Test {
 protected:
  // The fixture does not create this folder. It comes into being through writeText or through the
  // store's own first write.
  fs::path folder() const { return _dir / "data"; }
  fs::path file() const { return folder() / "prefs.json"; }
  json fileJson() const { return json::parse(readText(file())); }

  test::TempDir _dir;
};

using Value = std::variant<bool, long long, double, std::string, std::vector<std::string>>;

// Picks the setter by the exact type held in the variant. The compile-time conditions are needed
// because the lambda is built once for each type, and a string passed to setBool, for example,
// would not compile.
void put(PrefsStore& store, const std::string& key, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) store.setBool(key, v);
        if constexpr (std::is_same_v<T, long long>) store.setInt(key, v);
        if constexpr (std::is_same_v<T, double>) store.setDouble(key, v);
        if constexpr (std::is_same_v<T, std::string>) store.setString(key, v);
        if constexpr (std::is_same_v<T, std::vector<std::string>>) store.setStringList(key, v);
      },
      value);
}

TEST_F(JsonPrefsStoreTest, EveryKindRoundTripsExactlyThroughAFreshStore) {
  // The values sit at the edges where a conversion would show. For instance 2^53 + 1 is
  // 9007199254740993, which a double cannot hold, so it would come back as 9007199254740992 if
  // integers passed through one.
  const std::vector<std::pair<std::string, Value>> values = {
      {"bool.true", true},
      {"bool.false", false},
      {"int.zero", 0LL},
      {"int.negative", -1LL},
      {"int.max", LLONG_MAX},
      {"int.min", LLONG_MIN},
      {"int.beyondDouble", (1LL << 53) + 1},
      {"real.whole", 360.0},
      {"real.half", -0.5},
      {"real.huge", 1e300},
      {"real.tiny", 5e-324},
      {"real.max", DBL_MAX},
      {"real.tenth", 0.1},
      {"real.third", 1.0 / 3.0},
      {"real.negativeZero", -0.0},
      {"string.empty", std::string()},
      {"string.unicode", std::string("Nacht \xE2\x98\xBE \xC3\xBC")},
      {"string.escapes", std::string("quote \" backslash \\ newline \n tab \t")},
      {"string.nul", std::string("nul\0inside", 10)},
      {"list.empty", std::vector<std::string>{}},
      {"list.some", std::vector<std::string>{"a", "", "a", "\xC3\xA9"}},
  };
  {
    JsonPrefsStore store(folder());
    for (const auto& [key, value] : values) put(store, key, value);
    // A key that is set and then removed must be absent for the next store as well, not just for
    // this one.
    store.setString("removed", "soon gone");
    store.remove("removed");
  }  // The destructor waits for the write.

  JsonPrefsStore fresh(folder());
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(fresh.contains(key));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) {
            EXPECT_EQ(fresh.getBool(key), v);
          }
          if constexpr (std::is_same_v<T, long long>) {
            EXPECT_EQ(fresh.getInt(key), v);
          }
          if constexpr (std::is_same_v<T, double>) {
            const auto got = fresh.getDouble(key);
            ASSERT_TRUE(got);
            EXPECT_EQ(std::memcmp(&*got, &v, sizeof v), 0) << *got << " vs " << v;  // bit for bit, sign of zero too
            EXPECT_FALSE(fresh.getInt(key)) << "a real must stay a real";
          }
          if constexpr (std::is_same_v<T, std::string>) {
            EXPECT_EQ(fresh.getString(key), v);
          }
          if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            EXPECT_EQ(fresh.getStringList(key), v);
          }
        },
        value);
  }
  EXPECT_FALSE(fresh.contains("removed"));
  // The file itself has to carry the kind. If 360.0 were written as 360, the next store would take
  // it for an integer.
  EXPECT_TRUE(fileJson()["real.whole"].is_number_float());
  EXPECT_TRUE(fileJson()["int.max"].is_number_integer());
}

TEST_F(JsonPrefsStoreTest, WrongKindsReadAsMissingAndUnknownKindsSurviveARewrite) {
  const std::string original = R"({
    "b": true, "i": 42, "neg": -7, "r": 2.5, "s": "text", "l": ["a", "b"], "el": [],
    "big": 18446744073709551615,
    "obj": {"x": [1, {"y": null}]}, "nul": null, "mixed": ["a", 1], "nested": [["a"]]
  })";
  writeText(file(), original);
  JsonPrefsStore store(folder());

  using OB = std::optional<bool>;
  using OI = std::optional<long long>;
  using OD = std::optional<double>;
  using OS = std::optional<std::string>;
  using OL = std::optional<std::vector<std::string>>;
  struct Row {
    std::string key;
    OB b;
    OI i;
    OD d;
    OS s;
    OL l;
    bool contains;
  };
  // An integer can be read as a double, but a real cannot be read as an integer, not even by
  // rounding. The value of "big" is 2^64 - 1, too large for long long, so only getDouble returns
  // it. A list counts only if each element is a string, which an empty list fulfils.
  const std::vector<Row> rows = {
      {"b", true, {}, {}, {}, {}, true},
      {"i", {}, 42, 42.0, {}, {}, true},
      {"neg", {}, -7, -7.0, {}, {}, true},
      {"r", {}, {}, 2.5, {}, {}, true},
      {"s", {}, {}, {}, "text", {}, true},
      {"l", {}, {}, {}, {}, std::vector<std::string>{"a", "b"}, true},
      {"el", {}, {}, {}, {}, std::vector<std::string>{}, true},
      {"big", {}, {}, 18446744073709551615.0, {}, {}, true},
      {"obj", {}, {}, {}, {}, {}, false},
      {"nul", {}, {}, {}, {}, {}, false},
      {"mixed", {}, {}, {}, {}, {}, false},
      {"nested", {}, {}, {}, {}, {}, false},
      {"absent", {}, {}, {}, {}, {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(store.getBool(row.key), row.b);
    EXPECT_EQ(store.getInt(row.key), row.i);
    EXPECT_EQ(store.getDouble(row.key), row.d);
    EXPECT_EQ(store.getString(row.key), row.s);
    EXPECT_EQ(store.getStringList(row.key), row.l);
    EXPECT_EQ(store.contains(row.key), row.contains);
  }

  // Adding any key makes the store write the whole file again, and that is the moment when members
  // it cannot represent could get lost.
  store.setInt("added", 1);
  store.flush();
  const json before = json::parse(original);
  const json after = fileJson();
  for (const char* key : {"obj", "nul", "mixed", "nested", "big", "b", "r", "l"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(after.contains(key));
    EXPECT_EQ(after.at(key), before.at(key));
    // The JSON library compares numbers across kinds, so 1 equals 1.0. Comparing the types as well
    // catches a number that changed its kind on the way.
    EXPECT_EQ(after.at(key).type(), before.at(key).type());
  }
  EXPECT_EQ(after.value("added", 0), 1);

  // A setter replaces an unknown member like any other.
  store.setString("obj", "now a string");
  store.flush();
  EXPECT_EQ(fileJson()["obj"], "now a string");
}

// An integer 1 and a real 1.0 compare equal in the JSON library, so a setter that skips unchanged
// values must look at the kind too. Otherwise the second call here would be dropped.
TEST_F(JsonPrefsStoreTest, ChangingTheKindOfAKeyIsWrittenEvenWhenTheNumberIsEqual) {
  JsonPrefsStore store(folder());
  store.setInt("n", 1);
  store.setDouble("n", 1.0);
  store.flush();
  EXPECT_FALSE(store.getInt("n"));
  EXPECT_EQ(store.getDouble("n"), 1.0);
  EXPECT_TRUE(fileJson()["n"].is_number_float());
  JsonPrefsStore fresh(folder());
  EXPECT_FALSE(fresh.getInt("n"));
}

TEST_F(JsonPrefsStoreTest, AChangeBeforeAnyReadKeepsWhatTheFileHeld) {
  writeText(file(), R"({"kept": "yes", "n": 3})");
  {
    // The setter is the first use of this store, so it has to read the file before it changes
    // anything. Without that the write would leave "added" as the only member.
    JsonPrefsStore store(folder());
    store.setBool("added", true);
  }
  EXPECT_EQ(fileJson(), json::parse(R"({"kept": "yes", "n": 3, "added": true})"));
}

TEST_F(JsonPrefsStoreTest, ReadsTheFileOnceAtFirstUseAndNeverAgain) {
  writeText(file(), R"({"a": "first"})");
  JsonPrefsStore lazy(folder());
  // Not read at construction: what is there at first use counts.
  writeText(file(), R"({"a": "at first use"})");
  EXPECT_EQ(lazy.getString("a"), "at first use");
  writeText(file(), R"({"a": "changed behind its back"})");
  EXPECT_EQ(lazy.getString("a"), "at first use");
  fs::remove(file());
  EXPECT_EQ(lazy.getString("a"), "at first use");

  writeText(file(), R"({"b": 1})");
  JsonPrefsStore loaded(folder());
  loaded.load();
  // With the file gone, a load that read again would find nothing and "b" would be lost.
  fs::remove(file());
  loaded.load();  // a second load does not read again
  EXPECT_EQ(loaded.getInt("b"), 1);
}

TEST_F(JsonPrefsStoreTest, ReplaceIsAtomicAndNeverTouchesTheOldFile) {
  const std::string original = R"({"a": 1, "keep": "me"})";
  writeText(file(), original);
  // The open descriptor stays tied to the old file even after another one takes over its name, so
  // the old contents can still be read later.
  const int oldFd = ::open(file().c_str(), O_RDONLY);
  ASSERT_GE(oldFd, 0);
  struct stat oldInfo {};
  ASSERT_EQ(::fstat(oldFd, &oldInfo), 0);

  JsonPrefsStore store(folder());
  store.setInt("a", 2);
  store.flush();

  // The old file was replaced, not rewritten in place: its contents are intact.
  char buffer[256] = {};
  const ssize_t n = ::pread(oldFd, buffer, sizeof buffer, 0);
  ::close(oldFd);
  // A failed read returns -1, which would turn into a huge length. Clamping it to 0 gives an empty
  // string and an ordinary test failure.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), original);
  struct stat newInfo {};
  ASSERT_EQ(::stat(file().c_str(), &newInfo), 0);
  // The new file was created while the old one was still held open, so the system could not give
  // it the same inode number. Equal numbers would mean a rewrite in place.
  EXPECT_NE(newInfo.st_ino, oldInfo.st_ino);
  EXPECT_EQ(fileJson()["a"], 2);
  EXPECT_EQ(fileJson()["keep"], "me");
  EXPECT_EQ(entries(folder()), std::set<std::string>{"prefs.json"});
}

TEST_F(JsonPrefsStoreTest, AReaderNeverSeesAPartialFile) {
  JsonPrefsStore store(folder());
  const std::string padding(64 * 1024, 'p');  // large enough that a plain rewrite is seen half done
  store.setString("padding", padding);
  store.setInt("n", 0);
  // The file must exist in full before the reader starts, because a missing file reads as empty
  // text and would count as bad.
  store.flush();

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, bad{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string text = readText(file());
      ++reads;
      // With exceptions turned off, broken text yields a discarded value that can be counted. An
      // exception leaving this thread would end the whole test program.
      const json parsed = json::parse(text, nullptr, false);
      if (parsed.is_discarded() || !parsed.is_object() || parsed.value("padding", "") != padding ||
          !parsed.contains("n")) {
        ++bad;
      }
    }
  });
  for (long long i = 1; i <= 300; ++i) {
    store.setInt("n", i);
    // Flushing at each tenth change forces replacements all through the loop, while the changes in
    // between leave the background writer to its own timing.
    if (i % 10 == 0) store.flush();
  }
  store.flush();
  stop = true;
  reader.join();
  // Zero bad reads prove nothing if the reader never got to run.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(fileJson()["n"], 300);
  EXPECT_EQ(entries(folder()), std::set<std::string>{"prefs.json"});
}

TEST_F(JsonPrefsStoreTest, CreatesMissingFoldersPrivateAndTheFileForTheUserOnly) {
  const mode_t oldMask = ::umask(0);  // the store itself must ask for private modes
  const fs::path nested = _dir / "a" / "b";
  {
    // The store lives in an inner scope so that its last write is over before the old mask
    // returns.
    JsonPrefsStore store(nested);
    store.setBool("x", true);
    store.flush();
  }
  ::umask(oldMask);
  EXPECT_EQ(modeOf(_dir / "a"), 0700u);
  EXPECT_EQ(modeOf(nested), 0700u);
  EXPECT_EQ(modeOf(nested / "prefs.json"), 0600u);
}

TEST_F(JsonPrefsStoreTest, DefaultFolderIsTheDataDir) {
  test::ScopedEnv env("NIGHTDIAL_DATA_DIR", (_dir / "from-env").string());
  JsonPrefsStore store;
  EXPECT_EQ(store.filePath(), _dir / "from-env" / "prefs.json");
  store.setInt("x", 5);
  store.flush();
  EXPECT_EQ(json::parse(readText(_dir / "from-env" / "prefs.json"))["x"], 5);
}

TEST_F(JsonPrefsStoreTest, UnusableFileIsKeptAsideAndDefaultsAreUsed) {
  // Some of these are valid JSON, such as 42 or null, but the store needs an object at the top and
  // treats any other kind like broken text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"truncated", R"({"a": 1)"},
      {"list", "[1, 2]"},
      {"string", "\"text\""},
      {"number", "42"},
      {"null", "null"},
      {"empty", ""},
      {"trailing text", R"({"a": 1} and more)"},
      {"not UTF-8", "{\"a\": \"\xff\xfe\"}"},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    test::TempDir dir;
    const fs::path data = dir / "data";
    writeText(data / "prefs.json", content);
    JsonPrefsStore store(data);
    // This is the first use, so it triggers the read and the move aside that the following checks
    // rely on.
    EXPECT_FALSE(store.contains("a"));
    EXPECT_FALSE(store.getInt("a"));
    auto aside = keptAside(data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), content);
    EXPECT_FALSE(fs::exists(data / "prefs.json"));

    store.setInt("a", 5);
    store.flush();
    EXPECT_EQ(json::parse(readText(data / "prefs.json")), json::parse(R"({"a": 5})"));
    // Looking again after the write shows that saving neither made a second copy nor touched the
    // first one.
    aside = keptAside(data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), content);
  }
}

TEST_F(JsonPrefsStoreTest, UnreadableEntryIsMovedAsideWhole) {
  // A folder where the file should be cannot be read as a file by anyone, root included.
  writeText(file() / "inside.txt", "something the user put there");
  JsonPrefsStore store(folder());
  store.setBool("x", true);
  store.flush();
  const auto aside = keptAside(folder());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readText(aside[0] / "inside.txt"), "something the user put there");
  EXPECT_EQ(fileJson()["x"], true);
}

TEST_F(JsonPrefsStoreTest, EveryCorruptFileIsKeptEvenWithinOneSecond) {
  writeText(file(), "first {");
  { JsonPrefsStore(folder()).load(); }
  writeText(file(), "second {");
  { JsonPrefsStore(folder()).load(); }
  writeText(file(), "third {");
  { JsonPrefsStore(folder()).load(); }
  // A multiset keeps equal texts apart, so the comparison also fails if one file was kept twice.
  // If two files set aside in quick succession got the same name, one of the three texts would be
  // missing.
  std::multiset<std::string> contents;
  for (const auto& p : keptAside(folder())) contents.insert(readText(p));
  EXPECT_EQ(contents, (std::multiset<std::string>{"first {", "second {", "third {"}));
}

TEST_F(JsonPrefsStoreTest, FileWithoutReadPermissionIsKeptAside) {
  if (runningAsRoot()) GTEST_SKIP() << "root reads any file";
  writeText(file(), R"({"a": 1})");
  fs::permissions(file(), fs::perms::none);
  JsonPrefsStore store(folder());
  EXPECT_FALSE(store.contains("a"));
  const auto aside = keptAside(folder());
  ASSERT_EQ(aside.size(), 1u);
  // The file set aside still carries its old mode without any permission, so it must be made
  // readable before its contents can be compared.
  fs::permissions(aside[0], fs::perms::owner_read);
  EXPECT_EQ(readText(aside[0]), R"({"a": 1})");
}

TEST_F(JsonPrefsStoreTest, CorruptFileThatCannotBeMovedYetIsNeverOverwritten) {
  if (runningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  writeText(file(), "corrupt {");
  // Renaming needs write permission on the folder. Without it the corrupt file can be read but not
  // moved away, and the store has to hold back its own write.
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
  JsonPrefsStore store(folder());
  store.setInt("a", 1);
  store.flush();
  EXPECT_EQ(readText(file()), "corrupt {");
  fs::permissions(folder(), fs::perms::owner_all);
  // This change starts another write. Now that the folder is writable, the corrupt file goes aside
  // first, and the new file then holds "a" from the failed attempt as well as "b".
  store.setInt("b", 2);
  store.flush();
  const auto aside = keptAside(folder());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readText(aside[0]), "corrupt {");
  EXPECT_EQ(fileJson(), json::parse(R"({"a": 1, "b": 2})"));
}

TEST_F(JsonPrefsStoreTest, QuickChangesEndWithTheLastStateOnDisk) {
  {
    JsonPrefsStore store(folder());
    // The last round has i = 1999, which is odd, so "parity" ends up removed and the counter at
    // 1999. Writes in between may be skipped as long as this final state reaches the disk.
    for (long long i = 0; i < 2000; ++i) {
      store.setInt("counter", i);
      if (i % 2 == 0)
        store.setString("parity", "even");
      else
        store.remove("parity");
    }
    store.setStringList("order", {"set", "removed", "set again"});
    store.remove("order");
    store.setStringList("order", {"final"});
  }  // no flush: the destructor must still get the last state out
  const json stored = fileJson();
  EXPECT_EQ(stored.value("counter", -1), 1999);
  EXPECT_FALSE(stored.contains("parity"));
  EXPECT_EQ(stored.value("order", json()), json::array({"final"}));
}

TEST_F(JsonPrefsStoreTest, WritesHappenWithoutFlush) {
  JsonPrefsStore store(folder());
  store.setInt("x", 11);
  bool seen = false;
  // Polls for up to about five seconds, 500 rounds of 10 ms, and stops as soon as the value is
  // there. The file may not exist yet in the first rounds.
  for (int i = 0; i < 500 && !seen; ++i) {
    if (fs::exists(file())) {
      const json parsed = json::parse(readText(file()), nullptr, false);
      seen = parsed.is_object() && parsed.value("x", 0) == 11;
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen);
}

TEST_F(JsonPrefsStoreTest, ChangesFromSeveralThreadsAllArrive) {
  {
    JsonPrefsStore store(folder());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      // Each thread has a key of its own, so the expected end value is 300 for each, however the
      // threads interleave. A change lost between threads would leave a key lower or missing. The
      // reads run against the other threads' writes.
      writers.emplace_back([&store, t] {
        const std::string key = "thread" + std::to_string(t);
        for (long long i = 0; i <= 300; ++i) {
          store.setInt(key, i);
          (void)store.getInt(key);
        }
      });
    }
    for (auto& w : writers) w.join();
  }
  const json stored = fileJson();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(stored.value("thread" + std::to_string(t), -1), 300);
}

TEST_F(JsonPrefsStoreTest, WriteFailureKeepsTheValueAndALaterWriteCatchesUp) {
  // A regular file where a parent folder should be makes every write fail,
  // for root as well.
  const fs::path blocker = _dir / "blocker";
  writeText(blocker, "not a folder");
  const fs::path data = blocker / "data";
  JsonPrefsStore store(data);
  store.setInt("a", 1);
  store.flush();  // returns although nothing could be written
  // The failed write costs only the copy on disk; the value stays usable in memory.
  EXPECT_EQ(store.getInt("a"), 1);

  fs::remove(blocker);
  // Only "b" is set after the way is clear, yet the file must contain "a" too, because a write
  // puts out the whole state and not just the latest change.
  store.setInt("b", 2);
  store.flush();
  EXPECT_EQ(json::parse(readText(data / "prefs.json")), json::parse(R"({"a": 1, "b": 2})"));
}

TEST_F(JsonPrefsStoreTest, ReadOnlyFolderLeavesTheOldFileAlone) {
  if (runningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  writeText(file(), R"({"a": 1})");
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    // The inner scope also makes the destructor run while writing is still impossible, so it must
    // return without having saved the value.
    JsonPrefsStore store(folder());
    store.setInt("a", 2);
    store.flush();
    EXPECT_EQ(store.getInt("a"), 2);
  }
  fs::permissions(folder(), fs::perms::owner_all);
  EXPECT_EQ(readText(file()), R"({"a": 1})");
  // The valid old file is neither moved aside nor joined by a leftover temporary file.
  EXPECT_EQ(entries(folder()), std::set<std::string>{"prefs.json"});
}

TEST_F(JsonPrefsStoreTest, NumbersJsonCannotHoldAreRefused) {
  JsonPrefsStore store(folder());
  store.setDouble("r", 1.5);
  // JSON has no notation for these numbers, and the library would write null in their place, which
  // the store reads as missing. The setter therefore ignores them: an existing key keeps 1.5 and a
  // new key is not created.
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    store.setDouble("r", bad);
    EXPECT_EQ(store.getDouble("r"), 1.5);
  }
  store.setDouble("fresh", std::nan(""));
  EXPECT_FALSE(store.contains("fresh"));
  store.flush();
  EXPECT_EQ(fileJson(), json::parse(R"({"r": 1.5})"));
}

/// `{"deep":[[...]]}` with `lists` lists inside the top object.
std::string nestedFile(std::size_t lists) {
  return "{\"deep\":" + std::string(lists, '[') + std::string(lists, ']') + "}";
}

TEST_F(JsonPrefsStoreTest, FilesNestedTooDeepAreKeptAsideAndNeverCrashTheStore) {
  // The top object counts as a level, so nestedFile(limit) is limit + 1 levels deep and just over
  // the edge. The last case hides its depth behind an ordinary member "a", which must not be read
  // either.
  const auto limit = static_cast<std::size_t>(JsonPrefsStore::maxDepth);
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      // 400 KB, valid JSON; writing it back once overflowed the writer's stack.
      {"200,000 levels", nestedFile(200000)},
      {"5,000 levels", nestedFile(5000)},
      {"one level too many", nestedFile(limit)},
      {"too deep inside an object", R"({"a": 1, "o": )" + std::string(limit, '[') + "{}" + std::string(limit, ']') + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path data = dir / "data";
    writeText(data / "prefs.json", c.content);
    JsonPrefsStore store(data);
    EXPECT_FALSE(store.contains("a"));
    store.setInt("x", 1);
    store.flush();
    EXPECT_EQ(json::parse(readText(data / "prefs.json")), json::parse(R"({"x": 1})"));
    const auto aside = keptAside(data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), c.content);
  }
}

TEST_F(JsonPrefsStoreTest, TheDeepestFileItReadsIsKeptAndWrittenBackCompactly) {
  // The top object and 63 lists: exactly the deepest the store reads.
  const std::string deepest = nestedFile(JsonPrefsStore::maxDepth - 1);
  // Skips the eight characters {"deep": so that the same lists can go into a file with line breaks
  // and indentation. The rewrite then has something to make compact.
  writeText(file(), "{\n  \"b\": true,\n  \"deep\": " + deepest.substr(8));
  {
    JsonPrefsStore store(folder());
    EXPECT_EQ(store.getBool("b"), true);
    // A change is needed here, since reading alone would leave the file as it was.
    store.setStringList("l", {"one", "two"});
  }
  EXPECT_TRUE(keptAside(folder()).empty());
  // In the comparison below, substr(8, size - 9) cuts off the eight leading characters and the
  // closing brace, which leaves just the lists.
  const std::string text = readText(file());
  // Compact: no indentation, whatever the depth; still plain JSON.
  EXPECT_EQ(text, R"({"b":true,"deep":)" + deepest.substr(8, deepest.size() - 9) + R"(,"l":["one","two"]})" + "\n");
  JsonPrefsStore fresh(folder());
  EXPECT_EQ(fresh.getStringList("l"), (std::vector<std::string>{"one", "two"}));
  fresh.setInt("again", 1);
  fresh.flush();
  EXPECT_EQ(fileJson()["deep"], json::parse(deepest)["deep"]);
  EXPECT_TRUE(keptAside(folder()).empty());
}

TEST_F(JsonPrefsStoreTest, FilesLargerThanTheCapAreKeptAside) {
  /// A valid object of exactly `size` bytes.
  const auto fileOf = [](std::size_t size) { return R"({"a":1,"pad":")" + std::string(size - 16, 'x') + "\"}"; };
  const std::size_t cap = JsonPrefsStore::maxFileSize;
  ASSERT_EQ(cap, 8u * 1024 * 1024);
  // The cap itself is still accepted and one byte more is not, so the pair pins down the exact
  // limit.
  for (const std::size_t size : {cap, cap + 1}) {
    SCOPED_TRACE(size);
    test::TempDir dir;
    const fs::path data = dir / "data";
    const std::string content = fileOf(size);
    // The fixed text in fileOf takes 16 bytes, 14 before the padding and 2 after it. This check
    // fails first if that text is changed without the number.
    ASSERT_EQ(content.size(), size);
    writeText(data / "prefs.json", content);
    JsonPrefsStore store(data);
    if (size <= cap) {
      EXPECT_EQ(store.getInt("a"), 1);
      EXPECT_TRUE(keptAside(data).empty());
    } else {
      EXPECT_FALSE(store.contains("a"));
      const auto aside = keptAside(data);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(fs::file_size(aside[0]), size);
    }
  }
}

TEST_F(JsonPrefsStoreTest, AChangeThatWouldOutgrowTheCapIsRefusedAndLosesNothing) {
  const std::size_t cap = JsonPrefsStore::maxFileSize;
  {
    JsonPrefsStore store(folder());
    store.setInt("a", 1);
    store.setString("s", "small");
    // The file is {"a":1,"s":"..."} and a line end: 15 bytes beside the string.
    const std::string fits(cap - 15, 'x');
    store.setString("s", fits);
    store.flush();
    EXPECT_EQ(fs::file_size(file()), cap);
    EXPECT_EQ(store.getString("s"), fits);

    // The file is exactly at the cap now, so a single further byte is too much. The refused setter
    // must leave the earlier string in memory and on disk.
    store.setString("s", fits + "y");
    EXPECT_EQ(store.getString("s"), fits) << "the key keeps its value";
    store.setStringList("new", {"z"});
    EXPECT_FALSE(store.contains("new")) << "a new key is not added";
    // Text that holds deep JSON is just a string to the store.
    store.setString("s", nestedFile(200000));
    store.setInt("a", 2);
  }
  EXPECT_TRUE(keptAside(folder()).empty());
  JsonPrefsStore fresh(folder());
  // The stored string holds 200,000 nested lists as text, about 400 KB. It must load normally,
  // because brackets inside a string do not count towards the depth limit.
  EXPECT_EQ(fresh.getInt("a"), 2);
  EXPECT_EQ(fresh.getString("s"), nestedFile(200000));
  EXPECT_TRUE(keptAside(folder()).empty());
}

TEST_F(JsonPrefsStoreTest, InvalidUtf8IsWrittenWithReplacementsNotLost) {
  {
    JsonPrefsStore store(folder());
    store.setInt("other", 1);
    // The byte 0xFF cannot occur in valid UTF-8. The JSON library's strict output would throw on
    // it, and then "other" would not be saved either.
    store.setString("s", "ok \xff end");
  }
  JsonPrefsStore fresh(folder());
  EXPECT_EQ(fresh.getInt("other"), 1);
  // The three bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement character, which stands
  // in for the one bad byte while the text around it is kept.
  EXPECT_EQ(fresh.getString("s"), "ok \xEF\xBF\xBD end");
  EXPECT_TRUE(keptAside(folder()).empty());
}

// Run in a child process so that logging can be switched on.
TEST(JsonPrefsStoreChild, LogsCorruptFileAndWriteFailure) {
  // In a normal run of all tests this one skips itself. It does its work only in the process that
  // the next test starts.
  if (!test::inChildProcess()) GTEST_SKIP() << "started by JsonPrefsStoreLog in a child process";
  test::TempDir dir;
  writeText(dir / "corrupt" / "prefs.json", "{ not json");
  JsonPrefsStore corrupt(dir / "corrupt");
  EXPECT_FALSE(corrupt.contains("a"));

  // An empty regular file takes the place of a parent folder, so creating the data folder must
  // fail.
  writeText(dir / "blocker", "");
  JsonPrefsStore failing(dir / "blocker" / "data");
  failing.setInt("a", 1);
  failing.flush();
  EXPECT_EQ(failing.getInt("a"), 1);
}

TEST(JsonPrefsStoreLog, CorruptFileAndWriteFailureAreLogged) {
  const auto child = test::runChildTest("JsonPrefsStoreChild.LogsCorruptFileAndWriteFailure",
                                        {{"NIGHTDIAL_LOG", "warning"}, {"NIGHTDIAL_LOG_FILE", ""}});
  // A zero exit code covers the child's own expectations, but a skipped test exits with zero too.
  // The searches in its error output are what shows that the test really ran.
  ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  EXPECT_NE(child.err.find("WARNING: nightdial.JsonPrefsStore: "), std::string::npos) << child.err;
  EXPECT_NE(child.err.find("prefs.json is not valid JSON"), std::string::npos) << child.err;
  EXPECT_NE(child.err.find("kept as "), std::string::npos) << child.err;
  EXPECT_NE(child.err.find("blocker/data/prefs.json (create folder)"), std::string::npos) << child.err;
}

}  // namespace
}  // namespace nightdial

namespace nightdial {
namespace {

// A write killed before its rename leaves its temporary file behind; the
// next run's first write clears such files, but not a young one (another
// instance's write under way) nor other files of the folder.
TEST_F(JsonPrefsStoreTest, TheFirstWriteRemovesTemporariesOfKilledWrites) {
  fs::create_directories(folder());
  // Makes a half-written file and sets its modification time back by the given age, so that no
  // test has to wait for a file to grow old.
  const auto make = [&](const std::string& name, std::chrono::seconds age) {
    std::ofstream(folder() / name) << "{\"half\":";
    fs::last_write_time(folder() / name, fs::file_time_type::clock::now() - age);
  };
  make("prefs.json.tmp-Ab12Cd", std::chrono::hours(2));
  // Only five seconds past the limit, so this file checks the threshold itself, while the one
  // above is far beyond it.
  make("prefs.json.tmp-Zz99Yy", JsonPrefsStore::staleTemporaryAge + std::chrono::seconds(5));
  make("prefs.json.tmp-young1", std::chrono::seconds(5));
  // The last two are old enough to go but do not fit the pattern: one has a longer ending than the
  // six characters of the others, and one belongs to a different base name. Both must stay.
  make("prefs.json.tmp-notours-long", std::chrono::hours(2));
  make("other.tmp-Ab12Cd", std::chrono::hours(2));
  {
    JsonPrefsStore store(folder());
    store.setBool("a", true);
    store.flush();
  }
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder())) left.insert(entry.path().filename().string());
  // The full listing also shows that the write just made left no temporary file of its own.
  EXPECT_EQ(left, (std::set<std::string>{"prefs.json", "prefs.json.tmp-young1", "prefs.json.tmp-notours-long",
                                          "other.tmp-Ab12Cd"}));
  EXPECT_EQ(fileJson(), json::parse(R"({"a":true})"));
}

}  // namespace
}  // namespace nightdial
