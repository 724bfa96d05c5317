/* Start-up to the first frame as the X server sees it.

     x_first_frame [-t SECONDS] PROGRAM [ARG...]

   Starts PROGRAM and watches the X server's events: the first map of one of
   its top-level windows (a window the program creates on the root window,
   which the window manager then frames) and the first damage (XDamage: the
   first drawing into that window or a window inside it) after that map.
   Prints one line on standard output

     pid=<pid> window=<id> map_ms=<ms> damage_ms=<ms>

   (window: the first mapped one, 0x0 if none) with both times in milliseconds after the program was started (-1 where
   the event did not come within the time limit), then stays the program's
   parent: a SIGTERM or SIGINT is passed on to it, and the exit status is
   the program's.

   The windows of the window manager and of this probe are told apart by the
   client part of their resource IDs; everything else on the display is taken
   to belong to PROGRAM, so run it on a desktop of its own
   (scripts/with-desktop). */
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static pid_t child = -1;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static void pass_on(int sig) {
  if (child > 0) kill(child, sig);
}

static int ignore_errors(Display* dpy, XErrorEvent* e) {
  /* A window can be gone before its events are read. */
  (void)dpy;
  (void)e;
  return 0;
}

/* The window manager's check window names the window manager's client. */
static XID wm_client(Display* dpy, XID mask) {
  Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  XID client = 0;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                         &data) == Success && data && n == 1)
    client = (*(Window*)data) & ~mask;
  if (data) XFree(data);
  return client;
}

#define MAX_TRACKED 256
static Window tracked[MAX_TRACKED];
static int n_tracked;

static int is_tracked(Window w) {
  for (int i = 0; i < n_tracked; i++)
    if (tracked[i] == w) return 1;
  return 0;
}

/* Watches a window of the program and every window inside it for drawing. */
static void track(Display* dpy, Window w) {
  if (is_tracked(w) || n_tracked == MAX_TRACKED) return;
  tracked[n_tracked++] = w;
  XSelectInput(dpy, w, StructureNotifyMask | SubstructureNotifyMask);
  XDamageCreate(dpy, w, XDamageReportNonEmpty);
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; i++) track(dpy, children[i]);
    if (children) XFree(children);
  }
}

int main(int argc, char** argv) {
  double limit_s = 20;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-t") == 0) {
    limit_s = atof(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: x_first_frame [-t SECONDS] PROGRAM [ARG...]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "x_first_frame: cannot open the display\n");
    return 2;
  }
  int damage_event, damage_error;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    fprintf(stderr, "x_first_frame: the X server has no DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const XID mask = dpy->resource_mask;
  const XID own = dpy->resource_base & ~mask;
  const XID wm = wm_client(dpy, mask);
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const double t0 = now_ms();
  child = fork();
  if (child == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[first], argv + first);
    fprintf(stderr, "x_first_frame: cannot start %s: %s\n", argv[first], strerror(errno));
    _exit(127);
  }
  signal(SIGTERM, pass_on);
  signal(SIGINT, pass_on);

  double map_ms = -1, damage_ms = -1;
  Window mapped = 0;
  while (damage_ms < 0 && now_ms() - t0 < limit_s * 1000) {
    if (!XPending(dpy)) {
      struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, 50);
      if (waitpid(child, NULL, WNOHANG) == child) {
        child = -1;
        break;
      }
      continue;
    }
    XEvent ev;
    XNextEvent(dpy, &ev);
    const double t = now_ms() - t0;
    if (ev.type == CreateNotify) {
      const XID client = ev.xcreatewindow.window & ~mask;
      if (client != own && client != wm && (ev.xcreatewindow.parent != root || !ev.xcreatewindow.override_redirect))
        track(dpy, ev.xcreatewindow.window);
      /* A window created before its parent was watched is found on map. */
    } else if (ev.type == MapNotify && is_tracked(ev.xmap.window)) {
      if (map_ms < 0) {
        map_ms = t;
        mapped = ev.xmap.window;
        track(dpy, mapped);
      }
    } else if (ev.type == damage_event + XDamageNotify) {
      XDamageNotifyEvent* d = (XDamageNotifyEvent*)&ev;
      XDamageSubtract(dpy, d->damage, None, None);
      if (map_ms >= 0) damage_ms = t;
    }
  }
  printf("pid=%d window=0x%lx map_ms=%.1f damage_ms=%.1f\n", (int)child, (unsigned long)mapped, map_ms, damage_ms);
  fflush(stdout);
  XCloseDisplay(dpy);
  if (child < 0) return 1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
