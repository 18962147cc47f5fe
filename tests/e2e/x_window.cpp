#include "tests/e2e/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <thread>

// Xlibint.h defines min and max as macros: keep it after the standard headers.
#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>

namespace zelmora::tests::e2e {
namespace {

// Damage reports within this many milliseconds of server time of the
// previous one are the same frame (one image may arrive in several requests).
constexpr long sameFrameMs = 2;

// Without a converter Xlib drops extension events; keep the server's time.
Bool keepEvent(Display*, XEvent* out, xEvent* wire) {
  std::memset(out, 0, sizeof *out);
  out->type = wire->u.u.type & 0x7f;
  out->xclient.data.l[0] = reinterpret_cast<const xDamageNotifyEvent*>(wire)->timestamp;
  return True;
}

// A window can go between the tree's listing and a question about it (the
// client's own short-lived windows, one that is closing): Xlib's default
// handler would end the process for that BadWindow; the question just fails.
int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

std::string titleOf(Display* dpy, Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(dpy, w, &name) && name) out = name;
  if (name) XFree(name);
  return out;
}

}  // namespace

XWatch::XWatch() {
  dpy = XOpenDisplay(nullptr);
  if (!dpy) return;
  XSetErrorHandler(ignoreError);
  int firstError = 0;
  if (!XQueryExtension(dpy, "DAMAGE", &damageOpcode, &damageEvent, &firstError)) {
    damageEvent = 0;
    return;
  }
  XESetWireToEvent(dpy, damageEvent, keepEvent);
  // The version must be agreed before any other damage request.
  LockDisplay(dpy);
  xDamageQueryVersionReq* q;
  GetReq(DamageQueryVersion, q);
  q->reqType = static_cast<CARD8>(damageOpcode);
  q->damageReqType = X_DamageQueryVersion;
  q->majorVersion = 1;
  q->minorVersion = 1;
  xDamageQueryVersionReply rep;
  const bool agreed = _XReply(dpy, reinterpret_cast<xReply*>(&rep), 0, xTrue) != 0;
  UnlockDisplay(dpy);
  SyncHandle();
  if (!agreed) damageEvent = 0;
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
}

XWatch::~XWatch() {
  if (dpy) XCloseDisplay(dpy);
}

unsigned long XWatch::WaitMapped(const std::string& title, std::chrono::milliseconds limit) {
  if (!dpy) return 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto mappedWithTitle = [&](Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable &&
           titleOf(dpy, w) == title;
  };
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && mappedWithTitle(e.xmap.window)) return e.xmap.window;
    }
    // A window mapped before we listened shows up only in the tree.
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    unsigned long found = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && !found; ++i)
        if (mappedWithTitle(children[i])) found = children[i];
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

bool XWatch::Watch(unsigned long window) {
  if (!Ok()) return false;
  LockDisplay(dpy);
  xDamageCreateReq* c;
  GetReq(DamageCreate, c);
  c->reqType = static_cast<CARD8>(damageOpcode);
  c->damageReqType = X_DamageCreate;
  c->damage = static_cast<CARD32>(XAllocID(dpy));
  c->drawable = static_cast<CARD32>(window);
  c->level = 0;  // raw rectangles: one report per drawing request
  UnlockDisplay(dpy);
  SyncHandle();
  XSync(dpy, False);
  watched = window;
  frames = 0;
  return true;
}

void XWatch::drain() {
  while (XPending(dpy)) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type != damageEvent) continue;
    const long at = e.xclient.data.l[0];
    if (frames == 0 || at - lastDamage > sameFrameMs) ++frames;
    lastDamage = at;
  }
}

bool XWatch::Viewable() {
  XWindowAttributes a;
  return dpy && watched && XGetWindowAttributes(dpy, watched, &a) && a.map_state == IsViewable;
}

long XWatch::Frames() {
  if (!Ok() || !watched) return 0;
  XSync(dpy, False);
  drain();
  return frames;
}

XImageData XWatch::Grab() {
  XImageData out;
  if (!dpy || !watched) return out;
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, watched, &a)) return out;
  XImage* img = XGetImage(dpy, watched, 0, 0, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!img) return out;
  out.W = a.width;
  out.H = a.height;
  out.Px.resize(static_cast<size_t>(out.W) * static_cast<size_t>(out.H));
  const auto channel = [](unsigned long v, unsigned long mask) {
    while (mask && !(mask & 1)) {
      mask >>= 1;
      v >>= 1;
    }
    return static_cast<uint32_t>(v & mask & 0xFF);
  };
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x) {
      const unsigned long v = XGetPixel(img, x, y);
      out.Px[static_cast<size_t>(y) * out.W + x] = channel(v, img->red_mask) << 16 |
                                                   channel(v, img->green_mask) << 8 |
                                                   channel(v, img->blue_mask);
    }
  XDestroyImage(img);
  return out;
}

}  // namespace zelmora::tests::e2e
