#pragma once
// The SDL2 window with its OpenGL context: GL 3.3 core where available, OpenGL ES 3.0 otherwise.
// With SDL_VIDEODRIVER=offscreen it renders without a display (tests, screenshots).
#include <memory>
#include <string>

#include "engine/render/Texture.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Propwash";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // desktop-sized borderless
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;
  bool preferGles = false;  // ask for OpenGL ES 3.0 first (phones; testing the ES shader path)
};

class Window {
 public:
  // Nullptr and `error` filled (one line) when no window or context can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void MakeCurrent();
  void Swap();
  int Width() const;           // window size in screen points
  int Height() const;
  int DrawableWidth() const;   // pixels
  int DrawableHeight() const;
  bool IsGles() const { return gles_; }
  const std::string& GlVersion() const { return glVersion_; }

  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }
  // Returns whether the driver accepted it (offscreen drivers have no vsync).
  bool SetVsync(bool on);
  bool Vsync() const { return vsync_; }
  void SetTitle(const std::string& title);

  // Fullscreen keys (F11, Alt+Enter) and size changes; true when the event was for the window.
  bool HandleEvent(const SDL_Event& e);
  // The back buffer as drawn so far this frame (call before Swap), top row first.
  Image ReadPixels() const;
  SDL_Window* Native() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool fullscreen_ = false;
  bool vsync_ = false;
  std::string glVersion_;
};

}  // namespace engine
