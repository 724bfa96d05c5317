// Peak memory and throughput of storing and fetching a large file, plain
// and encrypted, against a Community Solid Server on loopback. Run by
// benchmarks/large_file_bench.sh, which starts the server and seeds alice.
//   large-file-bench [megabytes (200)] [runs (3)]
//
// Memory: the peak resident size (VmHWM) during each transfer, less the
// resident size just before it (the peak is reset through
// /proc/self/clear_refs first). Times: the whole transfer, and each chunk
// (from one progress report, or one fetched chunk, to the next).

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "pod/files/chunking.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/base/web_id_source.h"
#include "tests/e2e/common/solid_test_server.h"
#include "tests/e2e/pod_files/seeded_file.h"

namespace nightdial {
namespace {

using Clock = std::chrono::steady_clock;

/// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

/// Hands freed heap back to the system, so that what an earlier transfer
/// left in the allocator's free lists does not count as idle size, then
/// sets the peak resident size back to the current one.
void resetPeak() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The CPU time of the process so far (user and system), in seconds.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

struct Figures {
  std::string name;
  double totalSeconds = 0;
  double cpuSeconds = 0;  ///< this process's share: the rest is the server and the wire
  std::uint64_t bytes = 0;
  long idleKiB = 0;
  long peakKiB = 0;
  std::vector<double> chunkSeconds;
};

void print(const Figures& f) {
  std::vector<double> chunks = f.chunkSeconds;
  std::sort(chunks.begin(), chunks.end());
  const auto at = [&](double q) { return chunks.empty() ? 0.0 : chunks[std::min(chunks.size() - 1, std::size_t(q * chunks.size()))]; };
  const double mib = static_cast<double>(f.bytes) / (1024.0 * 1024.0);
  std::printf("%-16s %8.1f MiB/s  %6.2f s (CPU here %5.2f s)  growth %7.1f MiB (idle %6.1f MiB, peak %6.1f MiB)  chunk ms: median %6.1f  p90 %6.1f  max %6.1f  (%zu chunks)\n",
              f.name.c_str(), mib / f.totalSeconds, f.totalSeconds, f.cpuSeconds, (f.peakKiB - f.idleKiB) / 1024.0, f.idleKiB / 1024.0,
              f.peakKiB / 1024.0, at(0.5) * 1e3, at(0.9) * 1e3, chunks.empty() ? 0.0 : chunks.back() * 1e3, chunks.size());
  std::fflush(stdout);
}

Figures sendOnce(bool encrypted, const std::filesystem::path& file, const std::string& path) {
  Figures f;
  f.name = encrypted ? "send encrypted" : "send plain";
  std::ifstream in(file, std::ios::binary);
  const std::uint64_t length = std::filesystem::file_size(file);
  // The same 64 KiB blocks as writeLargeFile, with a progress callback
  // that times each chunk.
  ByteBlockSource input = [&]() -> std::optional<Bytes> {
    Bytes block(64 * 1024);
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    block.resize(static_cast<std::size_t>(in.gcount()));
    if (block.empty()) return std::nullopt;
    return block;
  };
  resetPeak();
  f.idleKiB = statusKiB("VmRSS");
  const double cpuStart = cpuSeconds();
  const auto start = Clock::now();
  auto last = start;
  send(input, encrypted,
       [&](std::uint64_t, std::uint64_t) {
         const auto now = Clock::now();
         f.chunkSeconds.push_back(seconds(now - last));
         last = now;
       },
       path, length);
  f.totalSeconds = seconds(Clock::now() - start);
  f.cpuSeconds = cpuSeconds() - cpuStart;
  f.peakKiB = statusKiB("VmHWM");
  f.bytes = length;
  return f;
}

Figures fetchOnce(bool encrypted, const std::string& path, const Bytes& expected) {
  Figures f;
  f.name = encrypted ? "fetch encrypted" : "fetch plain";
  resetPeak();
  f.idleKiB = statusKiB("VmRSS");
  const double cpuStart = cpuSeconds();
  const auto start = Clock::now();
  e2e::StreamingSha256 sha;
  {
    LargeFileChunks chunks = fetch(path);
    auto last = Clock::now();
    while (std::optional<Bytes> chunk = chunks.next()) {
      sha.add(*chunk);
      const auto now = Clock::now();
      f.chunkSeconds.push_back(seconds(now - last));
      last = now;
    }
  }
  f.totalSeconds = seconds(Clock::now() - start);
  f.cpuSeconds = cpuSeconds() - cpuStart;
  f.peakKiB = statusKiB("VmHWM");
  f.bytes = sha.length();
  if (sha.finish() != expected) throw std::runtime_error("the fetched file differs from the one sent");
  return f;
}

int run(std::uint64_t megabytes, int runs) {
  const e2e::SolidTestServer server = e2e::SolidTestServer::fromEnvironment();
  CurlHttpClient http;
  auto dpopKey = std::make_shared<e2e::TestDpopKey>();
  auto tokens = std::make_shared<e2e::TestTokenSource>(e2e::fetchAccessToken(http, server, server.alice, *dpopKey), dpopKey);
  const std::string webId = server.alice.webId;
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  setPodTokenSource(tokens);
  setPodHttpTransport(makeHttpClients().shared);
  setAppDirName("nd-bench");
  auto store = std::make_shared<MemorySecureStore>();
  KeyManager::instance().setSecureStore(store);
  const std::string securityKey = "bench key " + std::to_string(Clock::now().time_since_epoch().count());
  const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  initPod(securityKey, fresh.folders, fresh.files, *store);

  const std::filesystem::path dir = std::getenv("NIGHTDIAL_BENCH_DIR") ? std::getenv("NIGHTDIAL_BENCH_DIR")
                                                                     : std::filesystem::temp_directory_path().string();
  const std::filesystem::path file = dir / "large-file-bench.bin";
  const Bytes digest = e2e::writeSeededFile(file, megabytes * 1024 * 1024, 20261220);
  // A small file first, not measured: the first requests and the first
  // key-file reads of the process set up what every later one reuses.
  const std::filesystem::path warmUp = dir / "large-file-bench-warm-up.bin";
  const Bytes warmUpDigest = e2e::writeSeededFile(warmUp, 5 * 1024 * 1024, 1);
  for (const bool encrypted : {false, true}) {
    sendOnce(encrypted, warmUp, "bench/warm-up.bin");
    fetchOnce(encrypted, "bench/warm-up.bin", warmUpDigest);
    deleteLargeFile("bench/warm-up.bin");
  }
  std::filesystem::remove(warmUp);

  std::printf("%llu MiB in chunks of %zu bytes, loopback Community Solid Server, %d runs\n",
              static_cast<unsigned long long>(megabytes), largeFileChunkSize, runs);
  std::vector<std::vector<Figures>> all(4);
  for (int run = 0; run < runs; ++run) {
    // Every other run the encrypted file goes first, so that neither kind
    // always meets the server just after it dropped 200 MB.
    for (const bool encrypted : {run % 2 == 1, run % 2 == 0}) {
      const std::string path = encrypted ? "bench/encrypted.bin" : "bench/plain.bin";
      const std::size_t kind = encrypted ? 2 : 0;
      all[kind].push_back(sendOnce(encrypted, file, path));
      print(all[kind].back());
      all[kind + 1].push_back(fetchOnce(encrypted, path, digest));
      print(all[kind + 1].back());
      deleteLargeFile(path);
    }
  }
  // Medians over the runs: throughput, and the largest growth seen.
  const auto medianRate = [](std::vector<Figures> figures) {
    std::vector<double> rates;
    for (const auto& f : figures) rates.push_back(static_cast<double>(f.bytes) / f.totalSeconds / (1024.0 * 1024.0));
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
  };
  const auto maxGrowth = [](const std::vector<Figures>& figures) {
    long growth = 0;
    for (const auto& f : figures) growth = std::max(growth, f.peakKiB - f.idleKiB);
    return growth / 1024.0;
  };
  std::printf("\nmedian MiB/s, largest growth MiB (goal: growth <= 3 chunks = %.0f MiB)\n",
              3.0 * largeFileChunkSize / (1024 * 1024));
  for (const auto& figures : all)
    std::printf("%-16s %8.1f MiB/s  growth %5.1f MiB\n", figures.front().name.c_str(), medianRate(figures),
                maxGrowth(figures));
  std::printf("encryption costs %.0f %% of the plain rate sending, %.0f %% fetching (goal: under 25 %%)\n",
              100.0 * (1.0 - medianRate(all[2]) / medianRate(all[0])),
              100.0 * (1.0 - medianRate(all[3]) / medianRate(all[1])));
  // The rates follow the server's (and a shared machine's) pace; the CPU
  // time this process adds for encryption does not.
  const auto medianOf = [](const std::vector<Figures>& figures, double Figures::*field) {
    std::vector<double> values;
    for (const auto& f : figures) values.push_back(f.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  for (std::size_t plain : {0u, 1u}) {
    const double extra = medianOf(all[plain + 2], &Figures::cpuSeconds) - medianOf(all[plain], &Figures::cpuSeconds);
    std::printf("encryption adds %.2f s of CPU here %s, %.0f %% of the plain %s's time\n", extra,
                plain == 0 ? "sending" : "fetching", 100.0 * extra / medianOf(all[plain], &Figures::totalSeconds),
                plain == 0 ? "send" : "fetch");
  }
  std::filesystem::remove(file);
  KeyManager::instance().clear();
  setPodTokenSource(nullptr);
  closePodHttpClient();
  setPodHttpTransport(nullptr);
  return 0;
}

}  // namespace
}  // namespace nightdial

int main(int argc, char** argv) {
  try {
    return nightdial::run(argc > 1 ? std::stoull(argv[1]) : 200, argc > 2 ? std::stoi(argv[2]) : 3);
  } catch (const std::exception& error) {
    std::cerr << "large-file-bench: " << error.what() << "\n";
    return 1;
  }
}
