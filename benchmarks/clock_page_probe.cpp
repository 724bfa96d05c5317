// Shows one clock page until it is stopped, for the desktop benchmarks:
//   clock-page-probe clock        the Clock page in a 1920 × 1080 window
//   clock-page-probe fullscreen   the fullscreen clock over a home page
// Every clock choice is on (seconds and burn-in protection included), kept
// in memory only; a further argument "no-burn-in" turns burn-in off, to
// show what the minute's shift costs. On SIGTERM or SIGINT it prints how often the face was
// drawn and how many distinct seconds those draws showed, then exits.
#include <glib-unix.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/screens/clock_screen.h"
#include "app/screens/fullscreen_clock.h"
#include "app/services/clock_prefs.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/gtk/gtk_window_manager.h"
#include "platform/services.h"
#include "tests/support/fake_services.h"

namespace nightdial {
namespace {

class HomePage : public Page {
 public:
  Gtk::Widget& widget() override { return label; }
  Gtk::Label label{"Home"};
};

struct DrawCount {
  long draws = 0;
  long seconds = 0;
  std::optional<WallTime> last;

  void count(const ClockFaceView& face) {
    ++draws;
    const WallTime& shown = face.frame().time;
    if (!last || last->second != shown.second || last->minute != shown.minute) ++seconds;
    last = shown;
  }
};

int run(bool fullscreen, bool burnIn) {
  ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  // Every service but the window in memory: nothing is stored or inhibited.
  test::FakeServices fakes;
  Services set = fakes.set();
  installServices(set);
  for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
  clockPrefs().set(ClockOption::burnIn, burnIn);

  Gtk::Window window;
  window.set_title(fullscreen ? "clock-page-probe fullscreen" : "clock-page-probe clock");
  window.set_default_size(1920, 1080);
  window.move(0, 0);
  // Without the title bar the Clock page's window covers the same 1920 ×
  // 1080 as the fullscreen clock.
  if (!fullscreen) window.set_decorated(false);
  set.windowManager = std::make_shared<GtkWindowManager>(window.gobj());
  installServices(set);

  DrawCount counter;
  auto watch = [&counter](ClockFaceView& face) {
    face.signal_draw().connect(
        [&counter, &face](const Cairo::RefPtr<Cairo::Context>&) {
          counter.count(face);
          return false;
        },
        false);
  };

  Navigator navigator;
  std::unique_ptr<ClockScreen> clockPage;
  if (fullscreen) {
    auto home = std::make_unique<HomePage>();
    Gtk::Widget& context = home->label;
    navigator.push(std::move(home));
    window.add(navigator.widget());
    window.show_all();
    FullscreenClock::open(context);
    if (auto* page = dynamic_cast<FullscreenClock*>(navigator.top())) watch(page->face());
  } else {
    clockPage = std::make_unique<ClockScreen>();
    watch(*clockPage);
    window.add(*clockPage);
    window.show_all();
  }

  auto loop = Glib::MainLoop::create();
  auto stop = +[](gpointer data) -> gboolean {
    static_cast<Glib::MainLoop*>(data)->quit();
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, stop, loop.get());
  g_unix_signal_add(SIGINT, stop, loop.get());
  window.signal_delete_event().connect([&loop](GdkEventAny*) {
    loop->quit();
    return true;
  });
  loop->run();
  std::printf("draws %ld seconds %ld\n", counter.draws, counter.seconds);
  std::fflush(stdout);
  if (fullscreen) navigator.pop();
  return 0;
}

}  // namespace
}  // namespace nightdial

int main(int argc, char** argv) {
  const bool fullscreen = argc > 1 && std::strcmp(argv[1], "fullscreen") == 0;
  if (argc < 2 || (!fullscreen && std::strcmp(argv[1], "clock") != 0)) {
    std::fprintf(stderr, "usage: clock-page-probe clock|fullscreen [no-burn-in]\n");
    return 2;
  }
  const bool burnIn = !(argc > 2 && std::strcmp(argv[2], "no-burn-in") == 0);
  int one = 1;
  gtk_init(&one, &argv);
  Gtk::Main::init_gtkmm_internals();
  return nightdial::run(fullscreen, burnIn);
}
