#pragma once
// The one window: SDL2 with OpenGL 3 under ImGui. A frame is laid out in
// full every time, but handed to GL only when its draw data differs from the
// last one submitted (or the window was exposed, resized or focused), so an
// idle window costs almost nothing.
#include <atomic>
#include <memory>
#include <string>

#include "ui/toolkit/context.h"
#include "ui/toolkit/press_guard.h"
#include "ui/util/result.h"

struct SDL_Window;

namespace zelmora::ui::toolkit {

class InputBatch;

struct WindowOptions {
  std::string Title;
  int Width = 0, Height = 0;        // dp
  int MinWidth = 0, MinHeight = 0;  // dp
};

enum class EventKind { Frame, Destroy };

struct WindowEvent {
  EventKind Kind = EventKind::Frame;
  std::string Err;  // with Destroy: why the window failed; empty on a close
};

class Window {
 public:
  static util::Result<std::shared_ptr<Window>> Open(const WindowOptions& opts);
  ~Window();

  // Blocks until the next frame or the window's destruction.
  WindowEvent NextEvent();
  // Starts the ImGui frame and returns its layout context. An atlas built
  // since the last frame (a rebuild between frames) is uploaded first, as a
  // new texture; nothing else needs to touch the GL backend's font texture.
  Context& BeginFrame();
  // Renders and presents the frame when it changed.
  void EndFrame();
  // Asks for a new frame; safe from any thread.
  void Invalidate();

 private:
  Window();
  // Uploads the font atlas when it was built since the last upload (at the
  // start, and again after a rebuild), as a new texture, then drops the
  // atlas's pixel copy; BeginFrame calls it before ImGui's frame begins.
  void uploadAtlas();

  SDL_Window* win = nullptr;
  void* gl = nullptr;
  Context ctx;
  std::vector<KeyEvent> frameKeys;
  std::unique_ptr<InputBatch> batch;
  // The pointer as the window's own motion events place it; the global
  // pointer query misses warped pointers (synthetic input, remote desktops).
  float pointerX = 0, pointerY = 0;
  bool pointerInside = false;
  std::atomic<bool> wakePending{false};
  double lastInput = -1e9;  // seconds, of the last key press, click or typed text
  unsigned fontTexture = 0;
  PressGuard presses;
  bool force = true;
  bool quit = false;
  uint64_t lastHash = 0;
};

// An ImGui context with the font atlas and no window or GL, for laying out
// screens in tests and benchmarks.
class Headless {
 public:
  explicit Headless(float width = 1280, float height = 800);
  ~Headless();

  Context& BeginFrame();
  void EndFrame();

  // Input for the next frame.
  void MoveMouse(float x, float y);
  void MouseButton(bool down);
  void Key(const KeyEvent& e);

 private:
  void* imgui = nullptr;
  Context ctx;
  PressGuard presses;
  std::vector<KeyEvent> nextKeys;
  double lastInput = -1e9;
};

// Parks the calling thread for good: the main thread's part once the UI runs
// on its own thread.
[[noreturn]] void Main();

}  // namespace zelmora::ui::toolkit
