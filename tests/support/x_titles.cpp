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
      w.id = window;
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

bool AskToClose(const XTopWindow& window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(window.id);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, Window(window.id), False, NoEventMask, &event) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

bool AskToMaximize(const XTopWindow& window, bool maximize) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(window.id);
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = maximize ? 1 : 0;  // add, or remove
  event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 2;  // as a user's pager or button does
  const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                               SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

bool IsMaximized(const XTopWindow& window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom vert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool v = false, h = false;
  if (XGetWindowProperty(display, Window(window.id), state, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                         &data) == 0 &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; format == 32 && i < items; ++i) {
      v = v || atoms[i] == vert;
      h = h || atoms[i] == horz;
    }
    XFree(data);
  }
  XCloseDisplay(display);
  return v && h;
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

namespace test_support {

bool WindowManagerRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool running = false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != 0) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == 0 &&
        data) {
      running = format == 32 && items == 1;
      XFree(data);
    }
  }
  XCloseDisplay(display);
  return running;
}

}  // namespace test_support

namespace test_support {

bool GrabScreen(std::vector<unsigned char>& rgb, int& width, int& height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  bool ok = false;
  if (XGetWindowAttributes(display, root, &attributes)) {
    // The root's picture with every window mapped over it, as the server
    // shows it now (no compositing manager keeps pictures of its own).
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (image) {
      width = attributes.width;
      height = attributes.height;
      rgb.resize(size_t(width) * size_t(height) * 3);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          unsigned char* out = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
          out[0] = (unsigned char)((p & image->red_mask) >> 16);
          out[1] = (unsigned char)((p & image->green_mask) >> 8);
          out[2] = (unsigned char)(p & image->blue_mask);
        }
      XDestroyImage(image);
      ok = true;
    }
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace test_support

namespace test_support {

int CountMappedPopups() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  int count = 0;
  Window root, parent;
  Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
          attributes.override_redirect && attributes.width > 1 && attributes.height > 1)
        ++count;
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return count;
}

}  // namespace test_support
