#include "platform/json_prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/whole_file.h"

namespace nightdial {
namespace {

using nlohmann::json;

const Logger& logger() {
  static const Logger instance("nightdial.JsonPrefsStore");
  return instance;
}

std::string errorText(int error) { return std::strerror(error); }

/// The five kinds a preference can have. Anything else in the file is kept
/// but not offered to the app.
bool isKnownKind(const json& value) {
  if (value.is_boolean() || value.is_number() || value.is_string()) return true;
  if (!value.is_array()) return false;
  for (const auto& item : value) {
    if (!item.is_string()) return false;
  }
  return true;
}

/// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return _fd; }

 private:
  int _fd;
};

/// Reads the whole file, at most `limit` bytes; answers 0 or the error that
/// stopped the read. ENOENT means there is no file yet, EFBIG that the file
/// is larger than `limit`.
int readWholeFile(const std::filesystem::path& path, std::size_t limit, std::string& text) {
  // O_NONBLOCK so that a FIFO put in the file's place cannot hang the start.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return errno;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return EFBIG;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may have grown since fstat.
    if (text.size() > limit) return EFBIG;
  }
}

/// Thrown by the parser callback to stop at the first container that nests
/// too deep.
struct TooDeep {};

/// Parses `text`, refusing it before anything deeper than `maxDepth` levels
/// is built: the serializer (and any other recursive walk of the tree)
/// needs a stack frame per level, so an unbounded file could overflow it.
/// Answers the object, or none with `problem` set.
std::optional<json> parseLimited(const std::string& text, int maxDepth, std::string& problem) {
  // The callback's depth counts the containers already open around the
  // one that starts, so the top-level value starts at 0.
  const json::parser_callback_t limit = [maxDepth](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    json parsed = json::parse(text, limit, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
      problem = "is not valid JSON";
    } else if (!parsed.is_object()) {
      problem = "does not hold a JSON object";
    } else {
      return parsed;
    }
  } catch (const TooDeep&) {
    problem = "nests deeper than " + std::to_string(maxDepth) + " levels";
  }
  return std::nullopt;
}

/// Creates `folder` and any missing parent with mode 0700, as the XDG base
/// directory rules ask; folders that already exist keep their mode.
/// Answers 0 or the error.
int makeFolder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    if (errno != EEXIST) return errno;
    struct stat info {};
    if (::stat(partial.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  }
  return 0;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

/// Renames `from` to `to` unless `to` exists; answers 0, EEXIST or the error.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace by itself; check by hand. Only
  // this app writes these names, so the gap between check and rename is harmless.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/// The file's text: compact, because indenting every level makes a deeply
/// nested value many times larger than its content.
std::string serialize(const json& values) {
  try {
    return values.dump() + "\n";
  } catch (const json::type_error&) {
    // A key or value is not valid UTF-8, which JSON cannot carry. Writing
    // the rest with replacement characters beats losing every change.
    logger().warning("a key or value is not valid UTF-8; invalid bytes are stored as U+FFFD");
    return values.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  }
}

/// The length of serialize(values), without its warning.
std::size_t serializedSize(const json& values) {
  return values.dump(-1, ' ', false, json::error_handler_t::replace).size() + 1;
}

/// Same kind and same value: a write would change nothing. (json's own ==
/// treats 1 and 1.0 as equal, which would keep an integer where a real was set.)
bool sameValue(const json& a, const json& b) { return a.type() == b.type() && a == b; }

}  // namespace

JsonPrefsStore::JsonPrefsStore() : JsonPrefsStore(settings::dataDir()) {}

JsonPrefsStore::JsonPrefsStore(std::filesystem::path folder) : _folder(std::move(folder)) {
  _writer = std::thread([this] { writerLoop(); });
}

JsonPrefsStore::~JsonPrefsStore() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _changed.notify_all();
  _writer.join();
}

void JsonPrefsStore::load() {
  std::lock_guard lock(_mutex);
  loadLocked();
}

void JsonPrefsStore::loadLocked() const {
  if (_loaded) return;
  _loaded = true;
  const auto path = filePath();
  std::string text;
  std::string problem;
  if (const int error = readWholeFile(path, maxFileSize, text); error == ENOENT || error == ENOTDIR) {
    return;  // Nothing stored yet: every preference has its default.
  } else if (error == EFBIG) {
    problem = "is larger than " + std::to_string(maxFileSize) + " bytes";
  } else if (error != 0) {
    problem = "cannot be read: " + errorText(error);
  } else if (auto parsed = parseLimited(text, maxDepth, problem)) {
    _values = std::move(*parsed);
  }
  if (problem.empty()) return;
  logger().warning(path.string() + " " + problem + "; starting with default preferences");
  _asidePending = !moveAside();
  if (_asidePending) {
    _resetNotice = "Your settings file \"" + path.string() +
                   "\" could not be read, so the app started with its default settings. The file was left in "
                   "place and will not be overwritten.";
  }
}

std::optional<std::string> JsonPrefsStore::resetNotice() const {
  std::lock_guard lock(_mutex);
  loadLocked();
  return _resetNotice;
}

bool JsonPrefsStore::moveAside() const {
  const auto path = filePath();
  const std::string base = std::string(fileName) + ".corrupt-" + utcStamp();
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const auto target = _folder / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    const int error = renameNoReplace(path, target);
    if (error == EEXIST) continue;
    if (error == 0) {
      logger().warning("the unusable preferences file was kept as " + target.string());
      _resetNotice = "Your settings could not be read, so the app started with its default settings. The damaged "
                     "file was kept as \"" + target.string() + "\".";
      return true;
    }
    logger().warning("cannot move " + path.string() + " aside: " + errorText(error) +
                     "; it is left in place and not overwritten");
    return false;
  }
  logger().warning("cannot move " + path.string() + " aside: too many kept copies; it is left in place");
  return false;
}

const nlohmann::json* JsonPrefsStore::findLocked(const std::string& key) const {
  loadLocked();
  const auto it = _values.find(key);
  if (it == _values.end() || !isKnownKind(*it)) return nullptr;
  return &*it;
}

std::optional<bool> JsonPrefsStore::getBool(const std::string& key) const {
  std::lock_guard lock(_mutex);
  const json* value = findLocked(key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<long long> JsonPrefsStore::getInt(const std::string& key) const {
  std::lock_guard lock(_mutex);
  const json* value = findLocked(key);
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) {
    // The parser reads every non-negative integer as unsigned.
    const auto u = value->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(LLONG_MAX)) return std::nullopt;
    return static_cast<long long>(u);
  }
  if (value->is_number_integer()) return value->get<long long>();
  return std::nullopt;
}

std::optional<double> JsonPrefsStore::getDouble(const std::string& key) const {
  std::lock_guard lock(_mutex);
  const json* value = findLocked(key);
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

std::optional<std::string> JsonPrefsStore::getString(const std::string& key) const {
  std::lock_guard lock(_mutex);
  const json* value = findLocked(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::vector<std::string>> JsonPrefsStore::getStringList(const std::string& key) const {
  std::lock_guard lock(_mutex);
  const json* value = findLocked(key);
  if (!value || !value->is_array()) return std::nullopt;
  return value->get<std::vector<std::string>>();
}

bool JsonPrefsStore::contains(const std::string& key) const {
  std::lock_guard lock(_mutex);
  return findLocked(key) != nullptr;
}

void JsonPrefsStore::setBool(const std::string& key, bool value) { put(key, json(value)); }
void JsonPrefsStore::setInt(const std::string& key, long long value) { put(key, json(value)); }

void JsonPrefsStore::setDouble(const std::string& key, double value) {
  if (!std::isfinite(value)) {
    // JSON has no NaN or infinity; the library would write null, which would
    // silently turn the preference into a missing one at the next start.
    logger().warning("refused to store a value that is not a finite number under " + key);
    return;
  }
  put(key, json(value));
}

void JsonPrefsStore::setString(const std::string& key, const std::string& value) { put(key, json(value)); }
void JsonPrefsStore::setStringList(const std::string& key, const std::vector<std::string>& value) {
  put(key, json(value));
}

void JsonPrefsStore::remove(const std::string& key) {
  {
    std::lock_guard lock(_mutex);
    loadLocked();
    if (_values.erase(key) == 0) return;
    ++_version;
  }
  _changed.notify_one();
}

void JsonPrefsStore::put(const std::string& key, nlohmann::json value) {
  {
    std::lock_guard lock(_mutex);
    // Loading first keeps a change made before any read from replacing the
    // whole file with just that change.
    loadLocked();
    const bool existed = _values.contains(key);
    auto& slot = _values[key];
    if (sameValue(slot, value)) return;
    json previous = std::exchange(slot, std::move(value));
    // A file the store would refuse to read at the next start would cost
    // every preference, not just this one.
    if (serializedSize(_values) > maxFileSize) {
      if (existed)
        slot = std::move(previous);
      else
        _values.erase(key);
      logger().warning("refused to store a value under " + key + ": the preferences file would be larger than " +
                       std::to_string(maxFileSize) + " bytes");
      return;
    }
    ++_version;
  }
  _changed.notify_one();
}

void JsonPrefsStore::flush() {
  std::unique_lock lock(_mutex);
  const auto target = _version;
  _written.wait(lock, [&] { return _writtenVersion >= target; });
}

void JsonPrefsStore::writerLoop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _changed.wait(lock, [&] { return _stopping || _version != _writtenVersion; });
    if (_version == _writtenVersion) return;  // stopping, and everything is written
    // Always the newest state: changes made while the last write ran are
    // folded into this one.
    const auto version = _version;
    const std::string text = serialize(_values);
    bool asidePending = _asidePending;
    lock.unlock();

    if (asidePending) asidePending = !moveAside();
    if (!asidePending) writeFile(text);

    lock.lock();
    _asidePending = asidePending;
    _writtenVersion = version;
    _written.notify_all();
  }
}

void JsonPrefsStore::removeStaleTemporaries() const {
  // Names as writeFileAtomically makes them: the file name, ".tmp-" and
  // six characters.
  const std::string prefix = std::string(fileName) + std::string(temporaryFileInfix);
  std::error_code error;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(_folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code statError;
    if (!entry.is_regular_file(statError) || entry.is_symlink(statError)) continue;
    const auto modified = entry.last_write_time(statError);
    if (statError || now - modified < staleTemporaryAge) continue;
    if (::unlink(entry.path().c_str()) == 0)
      logger().info("removed " + entry.path().string() + ", left by a write that did not finish");
  }
}

bool JsonPrefsStore::writeFile(const std::string& text) {
  const auto path = filePath();
  const auto fail = [&](const std::string& step, int error) {
    logger().warning("cannot write " + path.string() + " (" + step + "): " + errorText(error) +
                     "; the change is kept in memory");
    return false;
  };

  if (const int error = makeFolder(_folder)) return fail("create folder", error);
  if (!_staleTemporariesChecked) {
    _staleTemporariesChecked = true;
    removeStaleTemporaries();
  }

  try {
    writeFileAtomically(path, text);
  } catch (const FileReplaceError& error) {
    return fail(error.step(), error.code().value());
  }
  return true;
}

}  // namespace nightdial
