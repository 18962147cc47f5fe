// The yardstick for the client's figures: a bare SDL2 + OpenGL 3 + Dear ImGui
// window of the client's size with ImGui's default font, which lays out and
// draws a frame only when an event arrives. With -tick a second thread also
// asks for a frame every 200 ms, which is laid out but, never changing, not
// handed to GL: what the client's own ticker costs at the least. Runs until
// it is closed.
#include <SDL.h>
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  const bool tick = argc > 1 && std::strcmp(argv[1], "-tick") == 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                     800, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!win) return 1;
  SDL_GLContext gl = SDL_GL_CreateContext(win);
  if (!gl) return 1;
  SDL_GL_MakeCurrent(win, gl);
  SDL_GL_SetSwapInterval(1);
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(win, gl);
  ImGui_ImplOpenGL3_Init("#version 150");
  const Uint32 tickEvent = SDL_RegisterEvents(1);
  if (tick)
    std::thread([tickEvent] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event t{};
        t.type = tickEvent;
        SDL_PushEvent(&t);
      }
    }).detach();
  for (;;) {
    SDL_Event e;
    if (SDL_WaitEvent(&e) != 1) return 1;
    bool onlyTicks = true;
    do {
      ImGui_ImplSDL2_ProcessEvent(&e);
      if (e.type == SDL_QUIT) return 0;
      if (e.type != tickEvent) onlyTicks = false;
    } while (SDL_PollEvent(&e) == 1);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::Begin("Bare");
    ImGui::TextUnformatted("SDL2 + OpenGL 3 + Dear ImGui");
    ImGui::End();
    ImGui::Render();
    if (onlyTicks) continue;
    glClearColor(0.05f, 0.07f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(win);
  }
}
