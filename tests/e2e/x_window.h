#pragma once
// What the X server sees of a window: when it is mapped and how often its
// pixels change. Every frame handed to GL under Xvfb ends as an image put on
// the window, so counting damage counts frames from outside the process.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace zelmora::tests::e2e {

// Pixels read back from the X server, 0xRRGGBB, row by row.
struct XImageData {
  int W = 0, H = 0;
  std::vector<uint32_t> Px;

  uint32_t At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
  bool operator==(const XImageData&) const = default;
  // Writes it as a PNG (through ImageMagick); false when that failed.
  bool SavePNG(const std::string& path) const;
};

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
  // Whether the watched window is still shown (a closed client's is not).
  bool Viewable();
  // Frames seen on the watched window since Watch: damage reports that come
  // in one burst belong to one frame.
  long Frames();
  // The watched window's pixels as they are now, read in one request (fast
  // enough to catch a frame of an animation).
  XImageData Grab();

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
