#include "platform/gtk/gio_url_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/main_loop.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// A desktop of its own: XDG folders in a temporary folder with a single
// handler, for the scheme "nightdial-test", that writes the address it was
// given to a file. No system handler is visible, so no browser can start.
// GIO reads these folders once per process, so they are set before any test.
class PrivateDesktop : public testing::Environment {
 public:
  void SetUp() override {
    _dir = std::make_unique<TempDir>();
    const fs::path root = _dir->path();
    fs::create_directories(root / "data/applications");
    fs::create_directories(root / "config");
    fs::create_directories(root / "system");
    received = root / "received";

    const fs::path script = root / "handler.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received.string() << ".tmp'\nmv '"
                          << received.string() << ".tmp' '" << received.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(root / "data/applications/nightdial-test-handler.desktop")
        << "[Desktop Entry]\nType=Application\nName=Nightdial test handler\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/nightdial-test;\nNoDisplay=true\n";
    std::ofstream(root / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/nightdial-test=nightdial-test-handler.desktop\n";

    _env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", (root / "data").string()));
    _env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (root / "config").string()));
    _env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_DIRS", (root / "system").string()));
    _env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", (root / "system").string()));
    _env.push_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", "nightdial-test"));
  }
  void TearDown() override {
    _env.clear();
    _dir.reset();
  }

  static inline fs::path received;

 private:
  std::unique_ptr<TempDir> _dir;
  std::vector<std::unique_ptr<ScopedEnv>> _env;
};

[[maybe_unused]] testing::Environment* const privateDesktop = testing::AddGlobalTestEnvironment(new PrivateDesktop);

std::string readReceived() {
  std::ifstream in(PrivateDesktop::received);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GioUrlLauncher, AcceptsOnlyAddressesWithASchemeAndNoControlCharacters) {
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.org/path?q=1", true},
      {"mailto:someone@example.org", true},
      {"nightdial-test:hello", true},
      {"x+y.z-1:thing", true},
      {"", false},
      {"example.org", false},
      {"://no-scheme", false},
      {"1http://starts-with-a-digit", false},
      {"https://example.org/\nsecond line", false},
      {"https://example.org/\r", false},
      {"https://example.org/\t", false},
      {std::string("https://example.org/\0x", 21), false},
      {"https://example.org/\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GioUrlLauncher::acceptable(c.url), c.ok) << c.url;
}

TEST(GioUrlLauncher, CanLaunchOnlySchemesWithARegisteredHandler) {
  GioUrlLauncher launcher;
  EXPECT_TRUE(launcher.canLaunch("nightdial-test:hello"));
  EXPECT_FALSE(launcher.canLaunch("https://example.org")) << "no browser in this private desktop";
  EXPECT_FALSE(launcher.canLaunch("nightdial-other:hello"));
  EXPECT_FALSE(launcher.canLaunch("nightdial-test:hello\nworld"));
  EXPECT_FALSE(launcher.canLaunch("nightdial-test"));
}

TEST(GioUrlLauncher, LaunchHandsTheAddressUnchangedToTheHandler) {
  GioUrlLauncher launcher;
  // Shell syntax would run a command if the address went through a shell.
  const fs::path marker = PrivateDesktop::received.parent_path() / "pwned";
  const std::string url = "nightdial-test:a;touch${IFS}" + marker.string() + "$(touch${IFS}" + marker.string() +
                          ")'\"&x=1 2";
  fs::remove(PrivateDesktop::received);
  ASSERT_TRUE(launcher.launch(url));
  ASSERT_TRUE(test::pumpUntil([] { return fs::exists(PrivateDesktop::received); }));
  EXPECT_EQ(readReceived(), url);
  EXPECT_FALSE(fs::exists(marker));
}

TEST(GioUrlLauncher, LaunchAnswersFalseWithoutHandlerOrForABadAddress) {
  GioUrlLauncher launcher;
  fs::remove(PrivateDesktop::received);
  EXPECT_FALSE(launcher.launch("nightdial-other:hello"));
  EXPECT_FALSE(launcher.launch("nightdial-test:hello\nworld"));
  EXPECT_FALSE(launcher.launch("no scheme at all"));
  test::pumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(PrivateDesktop::received)) << "the handler must not have run";
}

// A browser command that writes how many arguments it got, then each one
// on its own NUL-terminated record, so that a split or changed address
// shows.
fs::path browserScript(const fs::path& dir, const fs::path& out) {
  const fs::path script = dir / "browser.sh";
  std::ofstream(script) << "#!/bin/sh\n{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                        << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

std::vector<std::string> records(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> out;
  std::string item;
  while (std::getline(in, item, '\0')) out.push_back(item);
  return out;
}

TEST(GioUrlLauncher, BrowserCommandGetsTheWebAddressAsOneUnchangedArgument) {
  const TempDir dir;
  const fs::path out = dir.path() / "args";
  const fs::path marker = dir.path() / "pwned";
  const fs::path script = browserScript(dir.path(), out);
  // The command may carry arguments of its own (quoted as in a shell); the
  // address comes last, whole.
  const ScopedEnv browser("NIGHTDIAL_BROWSER", "'" + script.string() + "' --first 'two words'");
  const std::string urls[] = {
      "http://localhost:3000/.oidc/auth?a=1 2&b='x'\"y\";touch${IFS}" + marker.string() + "$(touch " +
          marker.string() + ")`touch " + marker.string() + "`|&>",
      "https://example.org/?q=$HOME*",
  };
  GioUrlLauncher launcher;
  for (const auto& url : urls) {
    fs::remove(out);
    EXPECT_TRUE(launcher.canLaunch(url));
    ASSERT_TRUE(launcher.launch(url)) << url;
    ASSERT_TRUE(test::pumpUntil([&] { return fs::exists(out); })) << url;
    EXPECT_EQ(records(out), (std::vector<std::string>{"3", "--first", "two words", url}));
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST(GioUrlLauncher, BrowserCommandTakesOnlyWebAddressesAndAMissingOneFails) {
  const TempDir dir;
  const fs::path out = dir.path() / "args";
  const fs::path script = browserScript(dir.path(), out);
  {
    const ScopedEnv browser("NIGHTDIAL_BROWSER", script.string());
    GioUrlLauncher launcher;
    // Other schemes still go to the desktop's handler.
    fs::remove(PrivateDesktop::received);
    ASSERT_TRUE(launcher.launch("nightdial-test:hello"));
    ASSERT_TRUE(test::pumpUntil([] { return fs::exists(PrivateDesktop::received); }));
    EXPECT_EQ(readReceived(), "nightdial-test:hello");
    EXPECT_FALSE(launcher.launch("https://example.org/\nsecond line"));
    test::pumpFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(out)) << "neither address may reach the browser command";
  }
  {
    const ScopedEnv browser("NIGHTDIAL_BROWSER", (dir.path() / "no-such-browser").string());
    EXPECT_FALSE(GioUrlLauncher().launch("https://example.org/"));
  }
  {
    const ScopedEnv browser("NIGHTDIAL_BROWSER", "'unterminated");
    EXPECT_FALSE(GioUrlLauncher().launch("https://example.org/"));
  }
}

}  // namespace
}  // namespace nightdial
