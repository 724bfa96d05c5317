#pragma once

// A large local file made at run time from a seeded pseudo-random stream
// (the same bytes for the same seed on every machine), and SHA-256 taken
// while the bytes stream past, so that no test holds a whole large file.

#include <openssl/evp.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"

namespace nightdial::e2e {

/// SHA-256 over bytes handed in piece by piece. Written on OpenSSL's EVP
/// digest because the project's crypto wrapper hashes whole buffers only.
class StreamingSha256 {
 public:
  StreamingSha256() : _context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!_context || EVP_DigestInit_ex(_context.get(), EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 could not be started");
  }
  void add(ByteView bytes) {
    if (EVP_DigestUpdate(_context.get(), bytes.data(), bytes.size()) != 1)
      throw std::runtime_error("SHA-256 update failed");
    _length += bytes.size();
  }
  /// The digest of everything added; ends the stream.
  Bytes finish() {
    Bytes digest(32);
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(_context.get(), digest.data(), &size) != 1 || size != 32)
      throw std::runtime_error("SHA-256 could not be finished");
    return digest;
  }
  std::uint64_t length() const { return _length; }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> _context;
  std::uint64_t _length = 0;
};

/// Writes `length` bytes drawn from a 64-bit Mersenne Twister seeded with
/// `seed` to `file`; answers their SHA-256.
inline Bytes writeSeededFile(const std::filesystem::path& file, std::uint64_t length, std::uint64_t seed) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot create " + file.string());
  std::mt19937_64 random(seed);
  StreamingSha256 digest;
  std::vector<std::uint64_t> block(8192);
  std::uint64_t left = length;
  while (left > 0) {
    for (auto& word : block) word = random();
    const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size() * 8));
    const ByteView view(reinterpret_cast<const std::uint8_t*>(block.data()), bytes);
    digest.add(view);
    out.write(reinterpret_cast<const char*>(view.data()), static_cast<std::streamsize>(bytes));
    left -= bytes;
  }
  out.close();
  if (!out) throw std::runtime_error("Writing " + file.string() + " failed");
  return digest.finish();
}

}  // namespace nightdial::e2e
