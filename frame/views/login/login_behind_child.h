#pragma once

namespace nightdial {

class Page;
struct SolidLoginConfig;

/// A start that skips the login screen on a device that holds a stored
/// login: `child` (the clock) is the first screen, and once it has been
/// drawn the login screen's start-up runs behind it: a session the last
/// login asked to forget is deleted, the stored login is restored without
/// the browser, and the Pod checked. Only an incomplete Pod changes what
/// the user sees: the login ends with the message that says so. Messages
/// show over the child with the login screen's look. UI thread.
void startBehindChild(Page& child, const SolidLoginConfig& config);

}  // namespace nightdial
