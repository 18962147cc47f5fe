#include "ui/toolkit/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/frame.h"
#include "ui/toolkit/input_batch.h"
#include "ui/toolkit/key_names.h"
#include "ui/toolkit/units.h"

namespace zelmora::ui::toolkit {
namespace {

Uint32 wakeEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

double now() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

// Window events that change what the screen shows whatever the draw data:
// the window was uncovered, resized, or gained or lost the focus. Moves,
// pointer crossings and the like change nothing drawn.
bool forcesSubmission(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return true;
    default:
      return false;
  }
}

// SDL falls back to a driver nobody can see when there is no display; only
// a user who asked for it by name means to run that way.
bool invisibleDriver() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return false;
  const char* d = SDL_GetCurrentVideoDriver();
  return d && (SDL_strcmp(d, "offscreen") == 0 || SDL_strcmp(d, "dummy") == 0);
}

}  // namespace

util::Result<std::shared_ptr<Window>> Window::Open(const WindowOptions& o) {
  using R = util::Result<std::shared_ptr<Window>>;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return R::Failure(std::string("window: ") + SDL_GetError());
  if (invisibleDriver()) {
    SDL_Quit();
    return R::Failure("window: no display available");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  std::shared_ptr<Window> w(new Window);
  w->win = SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            o.Width, o.Height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->win) return R::Failure(std::string("window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(w->win, o.MinWidth, o.MinHeight);
  w->gl = SDL_GL_CreateContext(w->win);
  if (!w->gl) return R::Failure(std::string("window: OpenGL: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->win, w->gl);
  SDL_GL_SetSwapInterval(1);

  CreateImGui();
  ImGui_ImplSDL2_InitForOpenGL(w->win, w->gl);
  ImGui_ImplOpenGL3_Init("#version 150");
  // The backend makes its shaders and a four-byte-a-pixel copy of the atlas
  // together; keep the shaders and upload the atlas ourselves.
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  w->uploadAtlas();
  wakeEvent();
  return R::Success(w);
}

void Window::uploadAtlas() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // Pixels are there only when the atlas was built since the last upload.
  if (!atlas->TexPixelsAlpha8 && !atlas->TexPixelsRGBA32) return;
  CompactGlyphTables(atlas);
  // Swizzled one-byte textures need OpenGL 3.3; older drivers get RGBA.
  const bool swizzle = SDL_GL_ExtensionSupported("GL_ARB_texture_swizzle");
  unsigned char* px = nullptr;
  int w = 0, h = 0;
  if (swizzle)
    atlas->GetTexDataAsAlpha8(&px, &w, &h);
  else
    atlas->GetTexDataAsRGBA32(&px, &w, &h);
  if (fontTexture) glDeleteTextures(1, &fontTexture);
  GLint last = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
  glGenTextures(1, &fontTexture);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (swizzle) {
    // The shader reads white with the glyph's coverage as alpha, as from the
    // RGBA copy, at a quarter of the memory on the driver's side.
    const GLint white[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
  atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
  // The glyph tables and the font sources stay, so the atlas can be rebuilt.
  atlas->ClearTexData();
  malloc_trim(0);
  force = true;
}

Window::Window() : batch(std::make_unique<InputBatch>()) {}

Window::~Window() {
  if (&Presses() == &presses) UsePressGuard(nullptr);
  if (!win) return;
  if (fontTexture) glDeleteTextures(1, &fontTexture);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(win);
  SDL_Quit();
}

void Window::Invalidate() {
  // One wake event in the queue is enough, however many ask.
  if (wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = wakeEvent();
  SDL_PushEvent(&e);
}

WindowEvent Window::NextEvent() {
  if (quit) return {EventKind::Destroy, {}};
  SDL_Event e;
  bool input = false;
  bool have = true;
  if (const std::optional<SDL_Event> held = batch->Begin())
    e = *held;
  else
    have = SDL_WaitEvent(&e) == 1;
  if (!have) return {EventKind::Destroy, std::string("window: ") + SDL_GetError()};
  while (have) {
    if (e.type == wakeEvent()) {
      wakePending.store(false);
    } else if (!batch->Take(e)) {
      // Held for the next frame, which the input seen so far asks for.
      break;
    } else {
      ImGui_ImplSDL2_ProcessEvent(&e);
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
          if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside = false;
          if (forcesSubmission(e.window.event)) force = true;
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // The modifiers as they were at this key, not as they are after
          // everything queued so far, which the backend reads.
          ImGuiIO& io = ImGui::GetIO();
          const Uint16 mod = e.key.keysym.mod;
          io.KeyCtrl = (mod & KMOD_CTRL) != 0;
          io.KeyShift = (mod & KMOD_SHIFT) != 0;
          io.KeyAlt = (mod & KMOD_ALT) != 0;
          io.KeySuper = (mod & KMOD_GUI) != 0;
          KeyEvent k = KeyFromSDL(e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN);
          if (!k.Name.empty()) frameKeys.push_back(std::move(k));
          if (e.type == SDL_KEYDOWN) lastInput = now();
          input = true;
          break;
        }
        case SDL_MOUSEMOTION:
          pointerX = static_cast<float>(e.motion.x);
          pointerY = static_cast<float>(e.motion.y);
          pointerInside = true;
          input = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          pointerX = static_cast<float>(e.button.x);
          pointerY = static_cast<float>(e.button.y);
          pointerInside = true;
          if (e.type == SDL_MOUSEBUTTONDOWN) lastInput = now();
          input = true;
          break;
        case SDL_TEXTINPUT:
          lastInput = now();
          input = true;
          break;
        case SDL_MOUSEWHEEL:
          input = true;
          break;
        default:
          break;
      }
    }
    have = SDL_PollEvent(&e) == 1;
  }
  if (quit) return {EventKind::Destroy, {}};
  // ImGui sees a release one frame after the press it follows: ask for that
  // frame now rather than at the next tick.
  if (input) Invalidate();
  return {EventKind::Frame, {}};
}

Context& Window::BeginFrame() {
  if (ExtendFonts(ImGui::GetIO())) force = true;
  uploadAtlas();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (pointerInside) ImGui::GetIO().MousePos = ImVec2(pointerX, pointerY);
  const double t = now();
  BlinkCaret(t, lastInput);
  UsePressGuard(&presses);
  ImGui::NewFrame();
  ctx.Max = ImGui::GetIO().DisplaySize;
  ctx.Now = t;
  ctx.NewKeys(std::move(frameKeys));
  frameKeys.clear();
  NotePointerFrame(ctx.Keys);
  BeginRoot();
  return ctx;
}

void Window::EndFrame() {
  EndRoot();
  ImGui::Render();
  ImDrawData* d = ImGui::GetDrawData();
  const uint64_t h = HashDrawData(d);
  if (h != lastHash || force) {
    lastHash = h;
    force = false;
    int fw = 0, fh = 0;
    SDL_GL_GetDrawableSize(win, &fw, &fh);
    glViewport(0, 0, fw, fh);
    glClearColor(0x0D / 255.f, 0x11 / 255.f, 0x17 / 255.f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(d);
    SDL_GL_SwapWindow(win);
  }
  TrimDrawBuffers();
}

// ---- headless -------------------------------------------------------------------

Headless::Headless(float width, float height) {
  // One atlas for every headless context of the process: building it is the
  // costly part of a context.
  static ImFontAtlas* atlas = new ImFontAtlas;
  imgui = CreateImGui(atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width, height);
  io.DeltaTime = 1.0f / 60;
  // As the window's GL renderer: a draw list may pass 65,536 vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* px;
  int w, h;
  io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(1));
}

Headless::~Headless() {
  if (&Presses() == &presses) UsePressGuard(nullptr);
  ImGui::DestroyContext(static_cast<ImGuiContext*>(imgui));
}

Context& Headless::BeginFrame() {
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(imgui));
  ExtendFonts(ImGui::GetIO());
  ctx.Now += 1.0 / 60;
  BlinkCaret(ctx.Now, lastInput);
  UsePressGuard(&presses);
  ImGui::NewFrame();
  ctx.Max = ImGui::GetIO().DisplaySize;
  ctx.NewKeys(std::move(nextKeys));
  nextKeys.clear();
  NotePointerFrame(ctx.Keys);
  BeginRoot();
  return ctx;
}

void Headless::EndFrame() {
  EndRoot();
  ImGui::Render();
  TrimDrawBuffers();
}

void Headless::MoveMouse(float x, float y) {
  ImGui::GetIO().MousePos = ImVec2(x, y);
}
void Headless::MouseButton(bool down) {
  ImGui::GetIO().MouseDown[0] = down;
  if (down) lastInput = ctx.Now;
}
void Headless::Key(const KeyEvent& e) {
  nextKeys.push_back(e);
  if (e.Press) lastInput = ctx.Now;
}

void Main() {
  for (;;) pause();
}

}  // namespace zelmora::ui::toolkit
