#pragma once

#include <functional>

namespace nightdial {

class AppViewWidget;

/// The app's entry point. Registers the app-side services, then readies, in
/// order, everything the first frame needs and puts the root `App` into the
/// view; `onFirstFrame` runs once the root is in place. A failing step stops
/// the start there.
void runEntryPoint(AppViewWidget& view, std::function<void()> onFirstFrame);

}  // namespace nightdial
