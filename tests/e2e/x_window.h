#pragma once
// What the X server sees of a window: when it is mapped and how often its
// pixels change. Every frame handed to GL under Xvfb ends as an image put on
// the window, so counting damage counts frames from outside the process.
#include <chrono>
#include <string>

typedef struct _XDisplay Display;

namespace zelmora::tests::e2e {

class XWatch {
 public:
  XWatch();
  ~XWatch();
  XWatch(const XWatch&) = delete;
  XWatch& operator=(const XWatch&) = delete;

  bool Ok() const { return dpy != nullptr && damageEvent > 0; }

  // Waits until a top-level window with this exact title is mapped; its id,
  // or 0 when the time passes first.
  unsigned long WaitMapped(const std::string& title, std::chrono::milliseconds limit);
  // Starts counting the damage of that window.
  bool Watch(unsigned long window);
  // Frames seen on the watched window since Watch: damage reports that come
  // in one burst belong to one frame.
  long Frames();

 private:
  void drain();

  Display* dpy = nullptr;
  int damageOpcode = 0;
  int damageEvent = 0;
  unsigned long watched = 0;
  long frames = 0;
  long lastDamage = 0;  // server time, ms
};

}  // namespace zelmora::tests::e2e
