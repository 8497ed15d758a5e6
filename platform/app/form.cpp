#include "platform/app/form.h"

#include <utility>

#include "platform/app/application.h"

namespace pelmora::platform {

Form::Form(Application& app, std::string caption, int32_t clientWidth, int32_t clientHeight)
    : app_(app),
      caption_(std::move(caption)),
      initialClientWidth_(clientWidth),
      initialClientHeight_(clientHeight) {}

// No OnDestroy here: by the time the base destructor runs, the derived form whose handlers
// OnDestroy would call is gone. The application fires it through Destroy() beforehand.
Form::~Form() = default;

void Form::Show() {
  if (window_) window_->Show();
}

void Form::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (window_) window_->SetBounds(Bounds{left, top, width, height});
}

int32_t Form::ClientWidth() const {
  return window_ ? window_->ClientWidth() : initialClientWidth_;
}

int32_t Form::ClientHeight() const {
  return window_ ? window_->ClientHeight() : initialClientHeight_;
}

Point Form::ClientToScreen(Point client) const {
  return window_ ? window_->ClientToScreen(client) : client;
}

bool Form::Active() const {
  return window_ && window_->Active();
}

void Form::BringToFront() {
  if (window_) window_->BringToFront();
}

void Form::Create() {
  if (window_ || destroyed_) return;
  window_ = app_.System().CreateMainWindow(caption_, initialClientWidth_, initialClientHeight_);
  if (OnCreate) OnCreate(*this);
}

void Form::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // A form whose window never came (creation threw) was never created: nothing to undo.
  if (window_ && OnDestroy) OnDestroy(*this);
  window_.reset();
}

void Form::Dispatch(const Event& event) {
  switch (event.kind) {
    case Event::Kind::KeyDown:
      if (event.repeat && OnKeyRepeat) {
        OnKeyRepeat(*this, event.key, event.shift);
      } else if (OnKeyDown) {
        OnKeyDown(*this, event.key, event.shift);
      }
      break;
    case Event::Kind::KeyUp:
      if (OnKeyUp) OnKeyUp(*this, event.key, event.shift);
      break;
    case Event::Kind::Pad:
      if (OnPad) OnPad(*this, event.pad);
      break;
    case Event::Kind::MouseDown:
      if (OnMouseDown) OnMouseDown(*this, event.button, event.shift, event.x, event.y);
      break;
    case Event::Kind::MouseUp:
      if (OnMouseUp) OnMouseUp(*this, event.button, event.shift, event.x, event.y);
      break;
    case Event::Kind::MouseMove:
      if (OnMouseMove) OnMouseMove(*this, event.shift, event.x, event.y);
      break;
    case Event::Kind::Paint:
      if (OnPaint) OnPaint(*this);
      break;
    case Event::Kind::Close:
    case Event::Kind::User:
      // Application-level messages; the application handles them.
      break;
  }
}

}  // namespace pelmora::platform
