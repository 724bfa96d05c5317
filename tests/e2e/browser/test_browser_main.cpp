// A browser for the end-to-end tests of the real program, used as its
// NIGHTDIAL_BROWSER: it is run with one URL, as the app runs a browser.
//   nightdial-test-browser URL
// It appends the URL to the file NIGHTDIAL_TEST_BROWSER_LOG names, so a test
// can tell whether and with what the browser was called; then
//  * for a Solid server's authorization URL (/.oidc/auth) it logs in with
//    NIGHTDIAL_TEST_BROWSER_EMAIL and NIGHTDIAL_TEST_BROWSER_PASSWORD, picks
//    NIGHTDIAL_TEST_BROWSER_WEBID, consents, and follows the redirect to
//    the app's loopback listener;
//  * for an end-session URL (/.oidc/session/end) it confirms the sign-out
//    and follows the redirect back to the app;
//  * any other URL it opens, following redirects.
// Cookies are kept in NIGHTDIAL_TEST_BROWSER_COOKIES (a file) from a login
// to the sign-out that ends it, as a browser profile keeps them; a login
// starts afresh, as in a private window. When it is done it appends
// "<exit status> <URL>" to NIGHTDIAL_TEST_BROWSER_LOG + ".done". It exits 0
// when the page flow went through, else 1 with the reason on standard error.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/url.h"
#include "tests/e2e/common/headless_browser.h"

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

std::string required(const char* name) {
  std::string value = env(name);
  if (value.empty()) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

// One line per call; an exclusive lock keeps two runs' lines whole.
void appendLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  ::flock(fd, LOCK_EX);
  const std::string text = line + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + path);
}

nlohmann::json readJar(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nlohmann::json::array();
  std::stringstream text;
  text << in.rdbuf();
  return text.str().empty() ? nlohmann::json::array() : nlohmann::json::parse(text.str());
}

void writeJar(const std::string& path, const nlohmann::json& jar) {
  const std::string temporary = path + ".tmp";
  std::ofstream(temporary) << jar.dump();
  std::rename(temporary.c_str(), path.c_str());
}

int run(const std::string& url) {
  const auto parsed = nightdial::Url::parse(url);
  if (!parsed) throw std::runtime_error("not a URL: " + url);
  nightdial::e2e::HeadlessBrowser browser(parsed->origin() + "/");
  const std::string jarPath = env("NIGHTDIAL_TEST_BROWSER_COOKIES");
  const std::string& path = parsed->path();
  const bool login = path.find("/.oidc/auth") != std::string::npos;
  if (!jarPath.empty() && !login) browser.setCookies(readJar(jarPath));

  std::pair<int, std::string> last;
  if (login) {
    last = browser.login(url, required("NIGHTDIAL_TEST_BROWSER_EMAIL"), required("NIGHTDIAL_TEST_BROWSER_PASSWORD"),
                         required("NIGHTDIAL_TEST_BROWSER_WEBID"));
  } else if (path.find("/.oidc/session/end") != std::string::npos) {
    last = browser.confirmLogout(url);
  } else {
    last = browser.open(url);
  }
  if (!jarPath.empty()) writeJar(jarPath, browser.cookies());
  if (last.first != 200) {
    std::fprintf(stderr, "nightdial-test-browser: the last page answered %d\n", last.first);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nightdial-test-browser URL (got %d arguments)\n", argc - 1);
    return 2;
  }
  const std::string log = env("NIGHTDIAL_TEST_BROWSER_LOG");
  int status = 1;
  try {
    if (log.empty()) throw std::runtime_error("NIGHTDIAL_TEST_BROWSER_LOG is not set");
    appendLine(log, argv[1]);
    status = run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nightdial-test-browser: %s\n", e.what());
  }
  try {
    if (!log.empty()) appendLine(log + ".done", std::to_string(status) + " " + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nightdial-test-browser: %s\n", e.what());
  }
  return status;
}
