/* Records what Windows programs under Wine ask of the desktop's window
 * manager for their windows' states: every _NET_WM_STATE request sent to the
 * root window (FlashWindowEx becomes one for _NET_WM_STATE_DEMANDS_ATTENTION).
 * The tests run under Xvfb with no window manager, so nobody acts on the
 * requests; this program, a plain X client that listens on the root window,
 * only writes them down, one line each:
 *
 *   add|remove|toggle ATOM TITLE
 *
 * TITLE is the window's _NET_WM_NAME (UTF-8). Usage: x_attention OUT_FILE.
 * "ready" is the file's first line, once the listening has begun. Runs until
 * it is killed or the display goes away. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void title_of(Display *d, Window w, char *out, size_t size) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = NULL;
  out[0] = '\0';
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
      data) {
    snprintf(out, size, "%.*s", (int)count, (const char *)data);
    XFree(data);
  }
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: x_attention OUT_FILE\n");
    return 2;
  }
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_attention: cannot open the display\n");
    return 3;
  }
  FILE *out = fopen(argv[1], "w");
  if (!out) {
    perror(argv[1]);
    return 4;
  }
  const Window root = DefaultRootWindow(d);
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  fputs("ready\n", out);
  fflush(out);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage || e.xclient.message_type != state || e.xclient.format != 32) continue;
    const long action = e.xclient.data.l[0];
    char *atom = e.xclient.data.l[1] ? XGetAtomName(d, (Atom)e.xclient.data.l[1]) : NULL;
    char title[1024];
    title_of(d, e.xclient.window, title, sizeof title);
    fprintf(out, "%s %s %s\n", action == 1 ? "add" : action == 0 ? "remove" : "toggle", atom ? atom : "-", title);
    fflush(out);
    if (atom) XFree(atom);
  }
}
