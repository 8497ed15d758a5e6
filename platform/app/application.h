// The application object: owns the window system and the one form, pumps window messages,
// calls the idle handler whenever the queue is empty, and ends the run on Terminate().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/form.h"
#include "platform/app/window_system.h"

namespace pelmora::platform {

class Application {
 public:
  // done: in/out. Left true, the application waits for the next message before calling
  // again; set false, it calls again as soon as the queue is empty.
  using IdleHandler = std::function<void(Application& sender, bool& done)>;
  // A User event posted through the window system (music end and the like).
  using UserEventHandler = std::function<void(int32_t userCode)>;

  explicit Application(std::unique_ptr<WindowSystem> system);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Makes the form (constructor arguments: this application first), creates its window and
  // fires its OnCreate. The application owns it.
  template <typename F, typename... Args>
  F& CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(*this, std::forward<Args>(args)...);
    F& ref = *form;
    AdoptForm(std::move(form));
    return ref;
  }

  // The message loop: until Terminate(), dispatch messages and call the idle handler.
  // Destroys the form (OnDestroy, then the form object) before it returns.
  void Run();
  // Dispatches every pending message, then returns.
  void ProcessMessages();
  // Waits up to timeoutMs for a message and dispatches what arrived (the frame limiter's
  // way of waiting without spinning).
  void WaitForMessages(uint32_t timeoutMs);
  // Runs the idle handler once (the loop does this; tests call it to make one frame).
  bool Idle();
  void Terminate();
  bool Terminated() const { return terminated_; }

  IdleHandler OnIdle;
  UserEventHandler OnUserEvent;

  Form* MainForm() { return form_.get(); }
  WindowSystem& System() { return *system_; }
  Clock& GetClock() { return system_->GetClock(); }
  uint32_t TickCount() { return system_->GetClock().TickCount(); }

  void ShowWarning(const std::string& text);
  void SetPointerVisible(bool visible);
  void MovePointer(Point client);
  // The current working directory, as the program folder of the game.
  static std::string CurrentDirectory();

 private:
  void AdoptForm(std::unique_ptr<Form> form);
  void DispatchEvent(const Event& event);
  void DestroyForm();

  std::unique_ptr<WindowSystem> system_;
  std::unique_ptr<Form> form_;
  bool terminated_ = false;
};

}  // namespace pelmora::platform
