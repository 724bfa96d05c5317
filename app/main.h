#pragma once

#include <functional>

namespace nightdial {

class AppViewWidget;

/// The app's entry point, run once the shell has installed the services.
/// Readies, in order, everything the first frame needs and puts the root
/// `App` into the view; `onFirstFrame` runs once the root is in place.
void runEntryPoint(AppViewWidget& view, std::function<void()> onFirstFrame);

}  // namespace nightdial
