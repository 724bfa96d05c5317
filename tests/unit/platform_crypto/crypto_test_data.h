#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/crypto/bytes.h"
#include "platform/crypto/hex.h"

namespace nightdial::test {

/// The test data folder (tests/data), which ctest names in NIGHTDIAL_TESTDATA.
inline std::filesystem::path testDataDir() {
  const char* dir = std::getenv("NIGHTDIAL_TESTDATA");
  if (!dir || !*dir) throw std::runtime_error("NIGHTDIAL_TESTDATA is not set");
  return dir;
}

inline std::string readTestFile(const std::string& relative) {
  std::ifstream in(testDataDir() / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test data " + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A published vector file from tests/data/vectors/.
inline nlohmann::json loadVectors(const std::string& name) {
  return nlohmann::json::parse(readTestFile("vectors/" + name));
}

inline Bytes hexBytes(const nlohmann::json& value) { return fromHex(value.get<std::string>()); }

}  // namespace nightdial::test
