/*
 * Makes uniquely named folders and overrides environment variables, with each destructor undoing
 * what its constructor did.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace nightdial::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nightdial-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in pattern.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  _path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : _name(std::move(name)) {
  if (const char* old = std::getenv(_name.c_str())) {
    _had = true;
    // Copied, since setenv may invalidate the pointer from getenv.
    _old = old;
  }
  setenv(_name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (_had)
    setenv(_name.c_str(), _old.c_str(), 1);
  else
    unsetenv(_name.c_str());
}

}  // namespace nightdial::test
