// The program's one form: a window with published events. The game's form class derives
// from it and assigns its handlers in its constructor; components on the form (the display
// component) may wrap OnCreate and OnPaint with hooks of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/native_window.h"
#include "platform/app/window_system.h"

namespace pelmora::platform {

class Application;

class Form {
 public:
  using NotifyEvent = std::function<void(Form& sender)>;
  using KeyEvent = std::function<void(Form& sender, uint16_t key, ShiftState shift)>;
  using MouseEvent =
      std::function<void(Form& sender, MouseButton button, ShiftState shift, int32_t x, int32_t y)>;
  using MouseMoveEvent = std::function<void(Form& sender, ShiftState shift, int32_t x, int32_t y)>;

  Form(Application& app, std::string caption, int32_t clientWidth, int32_t clientHeight);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  NotifyEvent OnCreate;
  NotifyEvent OnDestroy;
  NotifyEvent OnPaint;
  KeyEvent OnKeyDown;
  // A held key's repeats, and its release; without OnKeyRepeat repeats reach OnKeyDown.
  KeyEvent OnKeyRepeat;
  KeyEvent OnKeyUp;
  std::function<void(Form& sender, const PadEvent& pad)> OnPad;
  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  MouseMoveEvent OnMouseMove;
  // The display went away: the last word before the program ends, and its exit code.
  std::function<int(Form& sender)> OnDisplayLost;
  // The window is asked to close (its close button, the desktop, a termination signal): false
  // keeps the program running. Without a handler it always closes.
  std::function<bool(Form& sender)> OnCloseQuery;

  Application& App() { return app_; }
  const Application& App() const { return app_; }
  // The window exists once Create() has run (the application calls it).
  NativeWindow* Window() { return window_.get(); }
  bool Created() const { return window_ != nullptr; }

  void Show();
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  Point ClientToScreen(Point client) const;
  bool Active() const;
  void BringToFront();

  // Window creation, then OnCreate. Run by Application::CreateForm.
  void Create();
  // OnDestroy, then the window goes. Run by the application when it shuts down (once).
  void Destroy();
  // Routes one window message to the matching event.
  void Dispatch(const Event& event);

 private:
  Application& app_;
  std::string caption_;
  int32_t initialClientWidth_;
  int32_t initialClientHeight_;
  std::unique_ptr<NativeWindow> window_;
  bool destroyed_ = false;
};

}  // namespace pelmora::platform
