#pragma once

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace nightdial {

/// "Restart Required": Cancel or Continue; answers whether Continue was
/// chosen (closing the dialog counts as Cancel).
void confirmRestartRequired(Gtk::Window* parent, std::function<void(bool)> done);

/// "Close and Reopen": shows `message` and that the app closes now; it
/// cannot be dismissed, its one button "Close App" runs `closeApp`.
void showCloseAndReopen(Gtk::Window* parent, const std::string& message, std::function<void()> closeApp);

}  // namespace nightdial
