#include "frame/services/backup/atomic_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace nightdial {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

void writeFileAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) fail("Cannot create a file beside " + target.string());
  std::size_t written = 0;
  while (written < bytes.size()) {
    // One write may take fewer bytes than asked for, so the loop goes on from `written`; an
    // interrupted call is repeated.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close and unlink may change errno, which fail reads, so it is saved around them.
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      fail("Cannot write " + target.string());
    }
    written += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  const bool closed = ::close(fd) == 0;
  // When fsync failed, its error is reported rather than whatever close left in errno.
  if (!synced) errno = syncErrno;
  if (!synced || !closed) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    fail("Cannot write " + target.string());
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    fail("Cannot replace " + target.string());
  }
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
