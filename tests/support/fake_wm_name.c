/* Announces a window manager by name the EWMH way (a supporting window named
 * on the root window) without managing anything, so that a test can show
 * what a program does under that window manager. Runs until killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fake_wm_name <name>\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, check, supporting, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&check, 1);
  XChangeProperty(display, check, name, utf8, 8, PropModeReplace, (unsigned char*)argv[1], (int)strlen(argv[1]));
  XChangeProperty(display, root, supporting, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&check, 1);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) pause();
}
