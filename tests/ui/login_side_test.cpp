// The program's side of the login module: opening the module from the app's
// lib folder, and the two services it hands the login side, called from a
// worker thread as the login side does.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/first_frame_gate.h"
#include "shell/login_module_loader.h"
#include "shell/login_services.h"
#include "tests/ui/gtk_test_window.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::pumpFor;
using test::pumpUntil;
using test::TestWindow;

std::string loadError(const std::filesystem::path& path) {
  try {
    loadLoginModule(path, LoginBackendServices{});
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

LoginBackendServices someServices() {
  LoginBackendServices services;
  services.openUrl = [](const std::string&) { return false; };
  services.bringWindowToFront = [] {};
  return services;
}

TEST(LoginModule, OpensFromTheAppsLibraryFolderAndMakesTheLoginSide) {
  const auto folder = appLibraryFolder();
  EXPECT_EQ(folder.filename(), "lib");
  ASSERT_TRUE(std::filesystem::exists(folder / kLoginModuleFileName)) << folder;
  const auto first = loadLoginModule(folder / kLoginModuleFileName, someServices());
  const auto second = loadLoginModule(folder / kLoginModuleFileName, someServices());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
}

TEST(LoginModule, SaysWhyAModuleCannotBeUsed) {
  const auto folder = appLibraryFolder();
  // The module refuses to make a login side without a browser and a window.
  EXPECT_NE(loadError(folder / kLoginModuleFileName).find("made no login side"), std::string::npos);
  EXPECT_NE(loadError(folder / "libnightdial-no-such-module.so").find("could not be opened"), std::string::npos);
  // A real library, but not the login module.
  EXPECT_NE(loadError(folder / "libnightdial-platform.so").find("has no nightdial_create_login_backend"),
            std::string::npos);
}

TEST(FirstFrameGate, HoldsWaitersUntilTheFirstFrameOrTheirLimit) {
  // Each test runs in a process of its own, so no first frame was drawn yet.
  EXPECT_FALSE(FirstFrameGate::wait(50ms));
  auto waiter = std::async(std::launch::async, [] { return FirstFrameGate::wait(20s); });
  EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
  std::thread([] { FirstFrameGate::open(); }).join();
  EXPECT_EQ(waiter.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
  EXPECT_TRUE(FirstFrameGate::wait(0ms));
}

class RecordingLauncher : public UrlLauncher {
 public:
  bool canLaunch(const std::string&) const override { return true; }
  bool launch(const std::string& url) override {
    urls.push_back(url);
    onMainThread.push_back(g_main_context_is_owner(g_main_context_default()));
    return answer;
  }
  bool answer = true;
  std::vector<std::string> urls;
  std::vector<bool> onMainThread;
};

template <class T>
T awaitPumping(std::future<T>& future) {
  EXPECT_TRUE(pumpUntil([&] { return future.wait_for(0ms) == std::future_status::ready; }));
  return future.get();
}

TEST(LoginServices, OpenUrlRunsTheLauncherOnTheMainLoopAndAnswersItsResult) {
  TestWindow window;
  auto launcher = std::make_shared<RecordingLauncher>();
  const LoginBackendServices services = makeLoginServices(launcher, window.window());
  // The test thread runs the main loop, as the UI thread does.
  ASSERT_TRUE(g_main_context_acquire(g_main_context_default()));
  auto opened = std::async(std::launch::async, [&] { return services.openUrl("http://localhost:1/a b"); });
  EXPECT_TRUE(awaitPumping(opened));
  launcher->answer = false;
  auto refused = std::async(std::launch::async, [&] { return services.openUrl("http://localhost:1/"); });
  EXPECT_FALSE(awaitPumping(refused));
  g_main_context_release(g_main_context_default());
  EXPECT_EQ(launcher->urls, (std::vector<std::string>{"http://localhost:1/a b", "http://localhost:1/"}));
  EXPECT_EQ(launcher->onMainThread, (std::vector<bool>{true, true}));
}

TEST(LoginServices, BringWindowToFrontRaisesTheAppWindowOverAnotherOne) {
  TestWindow app;
  const LoginBackendServices services = makeLoginServices(std::make_shared<RecordingLauncher>(), app.window());
  TestWindow other;  // the browser, say, shown after the app and active
  gtk_window_present(other.window());
  ASSERT_TRUE(pumpUntil([&] { return gtk_window_is_active(other.window()); }));
  ASSERT_FALSE(gtk_window_is_active(app.window()));

  std::thread([&] { services.bringWindowToFront(); }).join();
  EXPECT_TRUE(pumpUntil([&] { return gtk_window_is_active(app.window()); }))
      << "the window manager did not make the app's window active";
}

TEST(LoginServices, BringWindowToFrontAfterTheWindowIsGoneDoesNothing) {
  LoginBackendServices services;
  {
    TestWindow app;
    services = makeLoginServices(std::make_shared<RecordingLauncher>(), app.window());
  }
  std::thread([&] { services.bringWindowToFront(); }).join();
  pumpFor(200ms);
  SUCCEED();
}

}  // namespace
}  // namespace nightdial
