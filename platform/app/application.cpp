#include "platform/app/application.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace pelmora::platform {

namespace {
constexpr const char* kWarningTitle = "Pelmora";
}

Application::Application(std::unique_ptr<WindowSystem> system) : system_(std::move(system)) {
  system_->OnDisplayLost = [this] {
    terminated_ = true;
    return form_ && form_->OnDisplayLost ? form_->OnDisplayLost(*form_) : 1;
  };
}

// A run that never reached Run() (or left it by an exception) still shuts down in order.
Application::~Application() {
  DestroyForm();
}

void Application::AdoptForm(std::unique_ptr<Form> form) {
  // The form is ours before its window exists: OnCreate may already pump messages, and
  // those go to this form.
  DestroyForm();
  form_ = std::move(form);
  form_->Create();
}

void Application::DestroyForm() {
  if (!form_) return;
  // OnDestroy runs while the form and its members are whole; the members (the display and
  // sound components) are released only afterwards, with the form object.
  form_->Destroy();
  form_.reset();
}

void Application::DispatchEvent(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Close:
      if (form_ && form_->OnCloseQuery && !form_->OnCloseQuery(*form_)) break;
      Terminate();
      break;
    case Event::Kind::User:
      if (OnUserEvent) OnUserEvent(event.userCode);
      break;
    default:
      if (form_ && form_->Created()) form_->Dispatch(event);
      break;
  }
}

void Application::Run() {
  if (!terminated_ && form_) form_->Show();
  Event event;
  while (!terminated_) {
    if (system_->NextEvent(event, 0)) {
      DispatchEvent(event);
      continue;
    }
    // The queue is empty: idle time. A handler that leaves done true has nothing more to do
    // until the next message, so the loop sleeps in the window system until one arrives.
    if (Idle() && !terminated_) {
      if (system_->NextEvent(event, WindowSystem::kWaitForever)) DispatchEvent(event);
    }
  }
  DestroyForm();
}

// Neither stops at Terminate(): the run ends when control is back in Run(), and until then
// messages keep flowing (input after the request only records state; a waiting caller still
// sees time pass).
void Application::ProcessMessages() {
  Event event;
  while (system_->NextEvent(event, 0)) DispatchEvent(event);
}

void Application::WaitForMessages(uint32_t timeoutMs) {
  Event event;
  if (system_->NextEvent(event, timeoutMs)) {
    DispatchEvent(event);
    ProcessMessages();
  }
}

bool Application::Idle() {
  bool done = true;
  if (OnIdle) OnIdle(*this, done);
  return done;
}

void Application::Terminate() {
  terminated_ = true;
}

void Application::ShowWarning(const std::string& text) {
  // Also on stderr: a message box may not be seen (no display, or a test run).
  std::fprintf(stderr, "%s: %s\n", kWarningTitle, text.c_str());
  std::fflush(stderr);
  system_->ShowWarning(kWarningTitle, text);
}

void Application::SetPointerVisible(bool visible) {
  system_->SetPointerVisible(visible);
}

void Application::MovePointer(Point client) {
  if (form_ && form_->Window()) system_->MovePointer(*form_->Window(), client);
}

std::string Application::CurrentDirectory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  if (error) return ".";
  return path.string();
}

}  // namespace pelmora::platform
