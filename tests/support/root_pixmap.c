/* Paints the desktop background with vertical stripes of two colours, as a
 * wallpaper setter does: the pixmap becomes the root window's background and
 * is named in _XROOTPMAP_ID and ESETROOTPMAP_ID, where compositing managers
 * look for the desktop picture, and it outlives this program.
 * Usage: root_pixmap <stripe width> <rgb hex> <rgb hex> */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: root_pixmap <stripe width> <rrggbb> <rrggbb>\n");
    return 2;
  }
  const int stripe = atoi(argv[1]);
  const unsigned long colours[2] = {strtoul(argv[2], NULL, 16), strtoul(argv[3], NULL, 16)};
  Display* display = XOpenDisplay(NULL);
  if (!display || stripe <= 0) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  XSetCloseDownMode(display, RetainPermanent);
  const int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  const unsigned width = (unsigned)DisplayWidth(display, screen), height = (unsigned)DisplayHeight(display, screen);
  Pixmap pixmap = XCreatePixmap(display, root, width, height, (unsigned)DefaultDepth(display, screen));
  GC gc = XCreateGC(display, pixmap, 0, NULL);
  for (unsigned x = 0; x < width; x += (unsigned)stripe) {
    /* 24-bit true colour: the pixel is the colour itself. */
    XSetForeground(display, gc, colours[(x / (unsigned)stripe) % 2]);
    XFillRectangle(display, pixmap, gc, (int)x, 0, (unsigned)stripe, height);
  }
  XFreeGC(display, gc);
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  const char* names[2] = {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"};
  for (int i = 0; i < 2; ++i) {
    XChangeProperty(display, root, XInternAtom(display, names[i], False), XA_PIXMAP, 32, PropModeReplace,
                    (unsigned char*)&pixmap, 1);
  }
  XCloseDisplay(display);
  return 0;
}
