#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace nightdial {
namespace {

const Logger& logger() {
  static const Logger instance("nightdial.WholeFile");
  return instance;
}

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

FileReplaceError::FileReplaceError(int error, std::string step, const std::string& what)
    : std::system_error(error, std::generic_category(), what), _step(std::move(step)) {}

namespace {

void replaceFile(const std::filesystem::path& target, const std::uint8_t* data, std::size_t size) {
  std::string temp = target.string() + std::string(temporaryFileInfix) + "XXXXXX";
  // mkostemp creates the file with mode 0600: what is written is the user's own.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw FileReplaceError(errno, "create temporary file", "Cannot create a file beside " + target.string());
  const auto discard = [&](int error, const char* step, const std::string& what) {
    ::unlink(temp.c_str());
    throw FileReplaceError(error, step, what);
  };
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      discard(error, "write", "Cannot write " + target.string());
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    discard(error, "fsync", "Cannot write " + target.string());
  }
  if (::close(fd) != 0) discard(errno, "close", "Cannot write " + target.string());
  if (::rename(temp.c_str(), target.c_str()) != 0) discard(errno, "rename", "Cannot replace " + target.string());

  // The rename itself lasts only once the folder's entry is on disk.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0)
    logger().warning("cannot fsync the folder " + folder.string() + ": " + std::strerror(errno));
  if (dir >= 0) ::close(dir);
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
  replaceFile(target, bytes.data(), bytes.size());
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view text) {
  replaceFile(target, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("Cannot open " + file.string());
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t piece = 1 << 20;
  while (in) {
    const std::size_t had = bytes.size();
    if (had > maxBytes) {
      errno = EFBIG;
      fail("The file " + file.string() + " holds more than " + std::to_string(maxBytes) + " bytes");
    }
    // One byte past the limit is enough to tell that the file passes it.
    const std::size_t room = maxBytes - had;
    const std::size_t want = room >= piece ? piece : room + 1;
    bytes.resize(had + want);
    in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(want));
    bytes.resize(had + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) fail("Cannot read " + file.string());
  if (bytes.size() > maxBytes) {
    errno = EFBIG;
    fail("The file " + file.string() + " holds more than " + std::to_string(maxBytes) + " bytes");
  }
  return bytes;
}

}  // namespace nightdial
