#pragma once

namespace nightdial {

/// The style classes by which widgets take their look from the generated
/// style sheet (theme_css.cpp). A widget adds the class; the sheet decides
/// the colours, shapes and states, in every theme alike.
namespace styleClass {

/// On a window while it shows keyboard focus (see focus_visible.h).
inline constexpr const char* focusVisible = "nightdial-focus-visible";
/// A raised button: takes the theme's button shape (ThemeShapes).
inline constexpr const char* raisedButton = "nightdial-raised";
/// A destination of the navigation rail or of the bottom bar.
inline constexpr const char* navItem = "nightdial-nav-item";
/// The pill behind the selected destination's icon.
inline constexpr const char* navIndicator = "nightdial-nav-indicator";
/// The navigation drawer, its header band and its list of pages.
inline constexpr const char* drawer = "nightdial-drawer";
inline constexpr const char* drawerHeader = "nightdial-drawer-header";
inline constexpr const char* drawerRow = "nightdial-drawer-row";
/// The selected row of the drawer's list.
inline constexpr const char* drawerRowSelected = "nightdial-drawer-row-selected";
/// The dimmed layer behind the open drawer.
inline constexpr const char* scrim = "nightdial-scrim";
/// The thin line between the app bar and the body.
inline constexpr const char* bodyDivider = "nightdial-body-divider";
/// The status bar along the scaffold's bottom, its tappable elements (the
/// server and the login state), and the status colours of the login state
/// (the dot, its text and the drawer's login tile).
inline constexpr const char* statusBar = "nightdial-status-bar";
inline constexpr const char* statusElement = "nightdial-status-element";
inline constexpr const char* statusLoggedIn = "nightdial-status-logged-in";
inline constexpr const char* statusLoggedOut = "nightdial-status-logged-out";
/// The drawer's login tile.
inline constexpr const char* drawerLoginTile = "nightdial-drawer-login-tile";
/// An entry of the app bar's overflow menu.
inline constexpr const char* overflowEntry = "nightdial-overflow-entry";
/// A card of rows with thin lines between them, as on a settings page.
inline constexpr const char* boxedList = "nightdial-boxed-list";
/// One row of a settings page, its title and its subtitle.
inline constexpr const char* settingRow = "nightdial-setting-row";
inline constexpr const char* settingTitle = "nightdial-setting-title";
inline constexpr const char* settingSubtitle = "nightdial-setting-subtitle";
/// A whole row that takes the focus itself (a row whose control is greyed
/// out but which still explains itself to keyboard users).
inline constexpr const char* focusableRow = "nightdial-focusable-row";
/// The markdown tooltip's window and its panel. The window also carries
/// `composited` when the panel floats see-through with a shadow, else
/// `solid`.
inline constexpr const char* tooltipWindow = "nightdial-tooltip-window";
inline constexpr const char* tooltipPanel = "nightdial-tooltip";
inline constexpr const char* composited = "composited";
inline constexpr const char* solid = "solid";
/// The tones of a snack bar, beside its own class (snackBarClass): on the
/// error colour, in the inverse surface colours, a success and a failure,
/// and the login screen's.
inline constexpr const char* snackBarError = "nightdial-snackbar-error";
inline constexpr const char* snackBarInverse = "nightdial-snackbar-inverse";
inline constexpr const char* snackBarSuccess = "nightdial-snackbar-success";
inline constexpr const char* snackBarFailure = "nightdial-snackbar-failure";
inline constexpr const char* snackBarLogin = "nightdial-snackbar-login";
/// The grey message box and its text.
inline constexpr const char* msgBox = "nightdial-msg-box";
/// The five dots or bars of the busy dialog's loading animation, each in
/// its colour.
inline constexpr const char* loadingShape[5] = {"nightdial-loading-1", "nightdial-loading-2", "nightdial-loading-3",
                                                "nightdial-loading-4", "nightdial-loading-5"};
/// A layer of a see-through window (the desktop clock's): it paints no
/// background. Its rule outranks the rest of the style sheet and the window
/// manager's window background (see seeThroughLayerCss()).
inline constexpr const char* seeThroughLayer = "nightdial-see-through-layer";
/// The colour of a halo round light strokes and texts (the clocks' over a
/// see-through window): the shadow role, a little see-through, so that it
/// separates light strokes from a light background and hardly shows on a
/// dark one. Drawings read it as the class's `color`.
inline constexpr const char* halo = "nightdial-halo";
/// The busy dialog's window (with `composited` or `solid`) and its message.
inline constexpr const char* busyDialog = "nightdial-busy-dialog";
inline constexpr const char* busyMessage = "nightdial-busy-message";

}  // namespace styleClass
}  // namespace nightdial
