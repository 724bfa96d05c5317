// The costs of the crypto the app pays for per request and per login: DPoP
// proofs (one per Pod request) and the Argon2id derivation of the master key
// (once per verification of the security key).

#include <benchmark/benchmark.h>

#include "auth/dpop_key_manager.h"
#include "auth/dpop_token_generator.h"
#include "auth/rs256_signer.h"
#include "platform/crypto/kdf.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"

namespace nightdial {
namespace {

const DpopKeyManager& keys() {
  static const auto manager = DpopKeyManager::getInstance();
  return *manager;
}

const std::string& signingInput() {
  static const std::string input = DpopTokenGenerator::signingInput(
      "access-token", "http://localhost:3000/alice/app/data/file.ttl", "GET", keys().publicJwk(), ServerClock::shared());
  return input;
}

// RS256 over a proof's signing input with the parsed key from the cache.
void Rs256SignCachedKey(benchmark::State& state) {
  const std::string_view pem = keys().keyPair().privatePem.text();
  benchmark::DoNotOptimize(signRs256(signingInput(), pem));
  for (auto _ : state) benchmark::DoNotOptimize(signRs256(signingInput(), pem));
  state.counters["proofs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Rs256SignCachedKey)->Unit(benchmark::kMicrosecond);

// The same signature when the PEM is parsed every time: what the cache saves.
void Rs256SignParsingThePem(benchmark::State& state) {
  const std::string_view pem = keys().keyPair().privatePem.text();
  for (auto _ : state) benchmark::DoNotOptimize(RsaPrivateKey::fromPem(pem).signRs256(asBytes(signingInput())));
  state.counters["proofs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Rs256SignParsingThePem)->Unit(benchmark::kMicrosecond);

// A whole resource proof: JSON, UUID, SHA-256 of the token, RS256.
void DpopResourceProof(benchmark::State& state) {
  const std::string token(800, 't');
  for (auto _ : state)
    benchmark::DoNotOptimize(DpopTokenGenerator::generateForRequest(
        token, "http://localhost:3000/alice/app/data/file.ttl?x=1", "PUT", keys()));
  state.counters["proofs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DpopResourceProof)->Unit(benchmark::kMicrosecond);

// Argon2id with the app's parameters (t=1, 10000 KiB, 4 lanes on 4 threads).
void Argon2idAppParameters(benchmark::State& state) {
  const Bytes salt = randomBytes(16);
  for (auto _ : state) benchmark::DoNotOptimize(argon2id(asBytes("correct horse battery staple"), salt));
}
BENCHMARK(Argon2idAppParameters)->Unit(benchmark::kMillisecond)->UseRealTime();

// RSA-2048 key generation: the first login's wait for its DPoP key.
void Rsa2048KeyGeneration(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(generateRsaKeyPair(2048));
}
BENCHMARK(Rsa2048KeyGeneration)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
}  // namespace nightdial
