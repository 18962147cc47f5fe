#include "ui/toolkit/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <unistd.h>

#include <chrono>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/frame.h"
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

}  // namespace

util::Result<std::shared_ptr<Window>> Window::Open(const WindowOptions& o) {
  using R = util::Result<std::shared_ptr<Window>>;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return R::Failure(std::string("window: ") + SDL_GetError());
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
  wakeEvent();
  return R::Success(w);
}

Window::~Window() {
  if (!win) return;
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
  bool have = SDL_WaitEvent(&e) == 1;
  if (!have) return {EventKind::Destroy, std::string("window: ") + SDL_GetError()};
  while (have) {
    if (e.type == wakeEvent()) {
      wakePending.store(false);
    } else {
      ImGui_ImplSDL2_ProcessEvent(&e);
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
          if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside = false;
          force = true;
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          KeyEvent k = KeyFromSDL(e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN);
          if (!k.Name.empty()) frameKeys.push_back(std::move(k));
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
          input = true;
          break;
        case SDL_MOUSEWHEEL:
        case SDL_TEXTINPUT:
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
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (pointerInside) ImGui::GetIO().MousePos = ImVec2(pointerX, pointerY);
  ImGui::NewFrame();
  ctx.Max = ImGui::GetIO().DisplaySize;
  ctx.Now = now();
  ctx.NewKeys(std::move(frameKeys));
  frameKeys.clear();
  BeginRoot();
  return ctx;
}

void Window::EndFrame() {
  EndRoot();
  ImGui::Render();
  ++laidOut;
  ImDrawData* d = ImGui::GetDrawData();
  const uint64_t h = HashDrawData(d);
  if (h == lastHash && !force) return;
  lastHash = h;
  force = false;
  ++submitted;
  int fw = 0, fh = 0;
  SDL_GL_GetDrawableSize(win, &fw, &fh);
  glViewport(0, 0, fw, fh);
  glClearColor(0x0D / 255.f, 0x11 / 255.f, 0x17 / 255.f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(d);
  SDL_GL_SwapWindow(win);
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
  unsigned char* px;
  int w, h;
  io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(1));
}

Headless::~Headless() {
  ImGui::DestroyContext(static_cast<ImGuiContext*>(imgui));
}

Context& Headless::BeginFrame() {
  ImGui::SetCurrentContext(static_cast<ImGuiContext*>(imgui));
  ExtendFonts(ImGui::GetIO());
  ImGui::NewFrame();
  ctx.Max = ImGui::GetIO().DisplaySize;
  ctx.Now += 1.0 / 60;
  ctx.NewKeys(std::move(nextKeys));
  nextKeys.clear();
  BeginRoot();
  return ctx;
}

void Headless::EndFrame() {
  EndRoot();
  ImGui::Render();
}

void Headless::MoveMouse(float x, float y) {
  ImGui::GetIO().MousePos = ImVec2(x, y);
}
void Headless::MouseButton(bool down) {
  ImGui::GetIO().MouseDown[0] = down;
}
void Headless::Key(const KeyEvent& e) {
  nextKeys.push_back(e);
}

void Main() {
  for (;;) pause();
}

}  // namespace zelmora::ui::toolkit
