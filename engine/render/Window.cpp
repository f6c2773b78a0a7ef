/*
 * Opens an SDL window with an OpenGL context and looks after its size, fullscreen state, vsync and
 * frame capture. Opening takes the video subsystem, the window and the context in that order; a
 * failure gives back what was already taken, and the destructor releases them in reverse. The
 * context is current when opening succeeds, and reading pixels needs it to be current still.
 * Destroying it also notifies the GPU bookkeeping, so that cached GL names are no longer used.
 */
#include <cstdlib>
#include <string_view>
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GpuTrash.h"

namespace engine {

namespace {
// Keeps the GL driver's shared objects loaded for the life of the process: reloading them for
// every window is slow (the software rasteriser starts LLVM), and drivers leave allocations behind
// when they are unloaded.
void PinGlDriver() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program is listed with an empty name and is skipped. RTLD_NOLOAD means nothing
        // new is loaded: the call only marks a library already in memory as never to be unloaded,
        // so the handle can be ignored.
        const char* n = info->dlpi_name;
        if (n && *n &&
            (std::strstr(n, "EGL") || std::strstr(n, "GLX") || std::strstr(n, "libGL") || std::strstr(n, "dri") ||
             std::strstr(n, "gallium") || std::strstr(n, "glapi") || std::strstr(n, "LLVM")))
          dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero continues the walk; any other value would end it at this library.
        return 0;
      },
      nullptr);
}

// SDL applies these attributes to the next context created, so they must be set again before each
// attempt. Returns null when the driver refuses the version.
SDL_GLContext TryContext(SDL_Window* w, bool es) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  return SDL_GL_CreateContext(w);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  // Only reports the error; the caller must first release whatever it has acquired.
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    const std::string line = "no display: " + what + " (" + SDL_GetError() + ")";
    if (error) *error = line;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video init failed");
  // With no display SDL quietly falls back to its offscreen driver; a player would see nothing,
  // so that counts as no display unless the offscreen driver was asked for (tests, captures).
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // The driver is known only after video init, so this check can't move above it.
  const char* chosen = SDL_GetCurrentVideoDriver();
  if (chosen && std::string_view(chosen) == "offscreen" && !(asked && std::string_view(asked) == "offscreen")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no display: no window system is available";
    return nullptr;
  }
  // These must be set before the window is created, because they decide its pixel format.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Desktop fullscreen covers the screen at its present resolution instead of switching the
  // display mode.
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("window creation failed");
  }
  bool es = o.preferGles;
  SDL_GLContext ctx = TryContext(w, es);
  // The preferred API gets the first try and the other one the second, so es ends up naming the
  // kind actually created.
  if (!ctx) {
    es = !es;
    ctx = TryContext(w, es);
  }
  if (!ctx) {
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no OpenGL 3.3 or ES 3.0 context");
  }
  // From here the Window object owns both handles, and its destructor does the cleanup.
  std::unique_ptr<Window> win(new Window());
  win->window_ = w;
  win->context_ = ctx;
  win->gles_ = es;
  win->fullscreen_ = o.fullscreen;
  SDL_GL_MakeCurrent(w, ctx);
  // Runs once the context exists, because the driver's libraries are loaded by then and can be
  // found.
  PinGlDriver();
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  win->glVersion_ = std::string(v ? v : "?") + " / " + (r ? r : "?");
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  win->SetVsync(o.vsync);
  return win;
}

Window::~Window() {
  // The context goes before the window it was created for.
  if (context_) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    gpu::ContextLost();  // names cached by meshes and textures died with it
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void Window::Swap() { SDL_GL_SwapWindow(window_); }

// Window size is in screen units, drawable size in pixels. On a high-DPI display a 1280-wide
// window may have 2560 pixels across, so viewports and captures need the drawable size.
int Window::Width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::Height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}
int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SetFullscreen(bool on) {
  // fullscreen_ changes only when SDL reports success, so it keeps matching the real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool Window::SetVsync(bool on) {
  // vsync_ becomes true only if it was asked for and the driver accepted it; a refused request for
  // vsync leaves it false and returns false.
  vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
  return vsync_ == on;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::HandleEvent(const SDL_Event& e) {
  // Ignoring key repeats stops a held F11 or Alt+Enter from flipping the mode over and over.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (e.key.keysym.sym == SDLK_F11 || (alt && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))) {
      ToggleFullscreen();
      return true;
    }
  }
  // Window events for other windows return false, as does any other event that wasn't the
  // shortcut.
  return e.type == SDL_WINDOWEVENT && SDL_GetWindowFromID(e.window.windowID) == window_;
}

Image Window::ReadPixels() const {
  Image im;
  im.width = DrawableWidth();
  im.height = DrawableHeight();
  im.rgba.resize(size_t(im.width) * size_t(im.height) * 4);
  std::vector<uint8_t> raw(im.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads the back buffer, so capture after drawing and before Swap, which leaves its contents
  // undefined.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  const size_t row = size_t(im.width) * 4;
  // GL returns the bottom row first while Image stores the top row first, so rows are copied in
  // reverse: at height 3, row 0 comes from raw row 2.
  for (int y = 0; y < im.height; ++y)
    std::copy_n(&raw[size_t(im.height - 1 - y) * row], row, &im.rgba[size_t(y) * row]);
  for (size_t i = 3; i < im.rgba.size(); i += 4) im.rgba[i] = 255;  // the frame is opaque
  return im;
}

}  // namespace engine
