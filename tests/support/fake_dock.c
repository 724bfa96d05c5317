/* A panel along the top edge of the screen: a dock window that reserves
 * <height> rows through its strut, so that the window manager leaves them
 * out of the work area. Runs until killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: fake_dock <width> <height>\n");
    return 2;
  }
  const long width = atol(argv[1]), height = atol(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  Window dock = XCreateSimpleWindow(display, root, 0, 0, (unsigned)width, (unsigned)height, 0, 0, 0x404040);
  Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom dockType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, dock, type, XA_ATOM, 32, PropModeReplace, (unsigned char*)&dockType, 1);
  /* left, right, top, bottom, then the start and end of each edge's span. */
  long partial[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  long strut[4] = {0, 0, height, 0};
  XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                  PropModeReplace, (unsigned char*)partial, 12);
  XChangeProperty(display, dock, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  (unsigned char*)strut, 4);
  XMapWindow(display, dock);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) pause();
}
