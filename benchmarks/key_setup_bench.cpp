// The security key and the Pod set-up on a loopback Pod kept in memory:
// one verification of a typed key (the key file read, Argon2id and HKDF),
// one set-up of a fresh app folder (eight folders, an RSA-2048 key pair,
// three key files, five access lists and the log), and, for each, the
// longest stall of a GLib main loop while the call runs through the login
// side's thread-per-call bridge as the frame runs it. A 1 ms timeout on the
// loop notes the largest gap between its runs; a gap well above 1 ms is time
// the UI thread could not draw.

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <thread>

#include "auth/session/session_login_backend.h"
#include "frame/services/login/login_backend_access.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "platform/crypto/random.h"
#include "pod/keys/key_derivation.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/setup/pod_structure.h"
#include "pod/http/rest_token_source.h"
#include "pod/base/web_id_source.h"
#include "tests/support/memory_pod_server.h"

namespace nightdial {
namespace {

const std::string kKey = "a security key typed for the benchmark";

struct Bench {
  test::MemoryPodServer pod;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  std::shared_ptr<SessionLoginBackend> backend;
  int folders = 0;

  Bench() {
    LoginBackendServices services;
    services.openUrl = [](const std::string&) { return false; };
    services.bringWindowToFront = [] {};
    backend = std::make_shared<SessionLoginBackend>(store, std::make_shared<CurlHttpClient>(), services);
    // As after a login to the memory Pod.
    const std::string webId = pod.webId();
    setWebIdProvider([webId] { return std::optional<std::string>(webId); });
    setPodTokenSource(std::make_shared<test::UncheckedTokens>());
    pod.seed("/alice/profile/card", "<#me> a <http://xmlns.com/foaf/0.1/Person>.");
    auto held = backend;
    installLoginBackendLoader([held]() -> std::shared_ptr<LoginBackend> { return held; });
  }

  /// A new app folder that the Pod has never seen, and its structure test.
  PodStructureCheck freshFolder() {
    setAppDirName("bench-" + std::to_string(++folders));
    KeyManager::instance().clear();
    return initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  }
};

Bench& bench() {
  static Bench* b = new Bench();  // the loopback server lives for the run
  return *b;
}

/// Runs `work` through the bridge while a main loop turns, and answers the
/// longest gap between two runs of its 1 ms timeout, in milliseconds.
double longestStallWhile(std::function<bool(LoginBackend&)> work) {
  struct Loop {
    GMainLoop* loop;
    gint64 last;
    gint64 longest = 0;
  } state{g_main_loop_new(nullptr, FALSE), g_get_monotonic_time()};
  const guint timer = g_timeout_add(
      1,
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Loop*>(data);
        const gint64 now = g_get_monotonic_time();
        s->longest = std::max(s->longest, now - s->last);
        s->last = now;
        return G_SOURCE_CONTINUE;
      },
      &state);
  auto alive = std::make_shared<char>(0);
  std::exception_ptr failure;
  withLoginBackend<bool>(
      std::move(work), [&](bool) { g_main_loop_quit(state.loop); },
      [&](std::exception_ptr error) {
        failure = error;
        g_main_loop_quit(state.loop);
      },
      alive);
  g_main_loop_run(state.loop);
  g_source_remove(timer);
  g_main_loop_unref(state.loop);
  if (failure) std::rethrow_exception(failure);
  return static_cast<double>(state.longest) / 1000.0;
}

/// The derivation alone: Argon2id and the two HKDF outputs.
void BM_DeriveKeys(benchmark::State& state) {
  const Bytes salt = randomBytes(16);
  for (auto _ : state) benchmark::DoNotOptimize(deriveKeys(asBytes(kKey), salt));
}

/// What a typed key costs on a new device: the key file read, the
/// derivation, the comparison and the keyring write.
void BM_VerifySecurityKey(benchmark::State& state) {
  Bench& b = bench();
  const PodStructureCheck fresh = b.freshFolder();
  b.backend->initPod(kKey, fresh.folders, fresh.files);
  for (auto _ : state) {
    state.PauseTiming();
    KeyManager::instance().clear();  // a new device: the key must be typed
    state.ResumeTiming();
    if (b.backend->setSecurityKey(kKey) != SecurityKeyCheck::accepted) throw std::runtime_error("key refused");
  }
}

void BM_InitPod(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    state.PauseTiming();
    const PodStructureCheck fresh = b.freshFolder();
    state.ResumeTiming();
    b.backend->initPod(kKey, fresh.folders, fresh.files);
  }
}

void BM_MainLoopStallDuringKeyVerification(benchmark::State& state) {
  Bench& b = bench();
  const PodStructureCheck fresh = b.freshFolder();
  b.backend->initPod(kKey, fresh.folders, fresh.files);
  double longest = 0;
  for (auto _ : state) {
    KeyManager::instance().clear();
    longest = std::max(longest, longestStallWhile([](LoginBackend& backend) {
                         return backend.setSecurityKey(kKey) == SecurityKeyCheck::accepted;
                       }));
  }
  state.counters["longest_stall_ms"] = longest;
}

void BM_MainLoopStallDuringInitPod(benchmark::State& state) {
  Bench& b = bench();
  double longest = 0;
  for (auto _ : state) {
    const PodStructureCheck fresh = b.freshFolder();
    longest = std::max(longest, longestStallWhile([fresh](LoginBackend& backend) {
                         backend.initPod(kKey, fresh.folders, fresh.files);
                         return true;
                       }));
  }
  state.counters["longest_stall_ms"] = longest;
}

/// The reference: the same loop while the bridge's call only sleeps for
/// about as long as a set-up takes, so the stalls above can be told from
/// the machine's own timer jitter.
void BM_MainLoopStallWhileIdle(benchmark::State& state) {
  bench();
  double longest = 0;
  for (auto _ : state) {
    longest = std::max(longest, longestStallWhile([](LoginBackend&) {
                         std::this_thread::sleep_for(std::chrono::milliseconds(300));
                         return true;
                       }));
  }
  state.counters["longest_stall_ms"] = longest;
}

BENCHMARK(BM_DeriveKeys)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifySecurityKey)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_InitPod)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_MainLoopStallDuringKeyVerification)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_MainLoopStallDuringInitPod)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_MainLoopStallWhileIdle)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace nightdial
