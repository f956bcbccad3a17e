#include "support/x_titles.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace test_support {

namespace {

void Visit(Display* display, Window window, int depth, std::vector<XTopWindow>& out) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
    XTextProperty property;
    if (XGetWMName(display, window, &property) && property.value) {
      XTopWindow w;
      w.title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
      w.x = x;
      w.y = y;
      w.width = attributes.width;
      w.height = attributes.height;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
      if (pidAtom != 0 &&
          XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == 0 &&
          data) {
        if (format == 32 && items == 1) w.pid = long(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
      }
      out.push_back(w);
      XFree(property.value);
    }
  }
  if (depth == 0) return;
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) Visit(display, children[i], depth - 1, out);
  if (children) XFree(children);
}

}  // namespace

std::vector<XTopWindow> ListTopLevelWindows() {
  std::vector<XTopWindow> out;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return out;
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) Visit(display, children[i], 1, out);
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return out;
}

bool TakeClipboardAndLeave() {
  Display* other = XOpenDisplay(nullptr);
  if (!other) return false;
  const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), window, CurrentTime);
  XSync(other, False);
  XDestroyWindow(other, window);
  XCloseDisplay(other);
  return true;
}

}  // namespace test_support
