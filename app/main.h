#pragma once

namespace nightdial {

class AppViewWidget;

/// The app's entry point. Registers the app-side services, then readies, in
/// order, everything the first frame needs and puts the root `App` into the
/// view. Answers whether the start got through every step.
bool runEntryPoint(AppViewWidget& view);

}  // namespace nightdial
