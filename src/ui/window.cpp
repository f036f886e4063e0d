/*
 * Implements Window. It registers controls both in creation order and by lower-cased name,
 * notifies subscribed views of changes, and runs the show, hide and close sequence. Each state
 * setter returns early when nothing changes and otherwise calls Notify. Show and Hide call OnShow
 * and OnHide after the views have been told.
 */
#include "ui/window.h"

#include "ui/application.h"

namespace orniva {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only A to Z change; every other byte, including bytes of UTF-8 text, passes unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

Window::Window(Application& app, std::string name, std::string caption)
    : app_(&app), name_(std::move(name)), caption_(std::move(caption)) {
  // Registration here is paired with Unregister in the destructor, so the application must outlive
  // the window.
  app.Register(*this);
}

Window::~Window() {
  app_->Unregister(*this);
}

EventLoop& Window::Loop() const {
  return app_->Loop();
}

void Window::Register(Control& control) {
  controls_.push_back(&control);
  // A later control with the same name in any case replaces the earlier one in the lookup, while
  // both stay in controls_.
  byName_[LowerAscii(control.Name())] = &control;
}

void Window::Unregister(Control& control) {
  std::erase(controls_, &control);
  auto it = byName_.find(LowerAscii(control.Name()));
  // The name is erased only if it still points at this control. Removing a shadowed duplicate
  // therefore leaves the newer entry findable.
  if (it != byName_.end() && it->second == &control) byName_.erase(it);
}

Control* Window::Find(std::string_view name) const {
  auto it = byName_.find(LowerAscii(name));
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<Control*> Window::Children(const Control* parent) const {
  std::vector<Control*> out;
  for (Control* c : controls_) {
    if (c->ParentControl() == parent) out.push_back(c);
  }
  return out;
}

void Window::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Notify();
}

void Window::SetBounds(Bounds b) {
  if (b == bounds_) return;
  bounds_ = b;
  Notify();
}

void Window::Show() {
  if (visible_) return;
  visible_ = true;
  Notify();
  if (OnShow) OnShow();
}

void Window::Hide() {
  if (!visible_) return;
  visible_ = false;
  Notify();
  if (OnHide) OnHide();
}

void Window::ShowOnScreen() {
  // A minimised window is restored first. The final Notify reports the state change even when the
  // bounds and visibility did not change.
  if (state_ == WindowState::Minimized) state_ = WindowState::Normal;
  SetBounds(BoundsOnScreen(bounds_, app_->ScreenWidth(), app_->ScreenHeight()));
  Show();
  Notify();
}

void Window::SetState(WindowState state) {
  if (state == state_) return;
  state_ = state;
  Notify();
}

bool Window::Close() {
  // An OnCloseQuery that returns false stops here: OnClose does not run and the window stays
  // visible.
  if (OnCloseQuery && !OnCloseQuery()) return false;
  if (OnClose) OnClose();
  Hide();
  return true;
}

int Window::Subscribe(std::function<void()> listener) {
  int token = nextToken_++;
  listeners_[token] = std::move(listener);
  return token;
}

void Window::Unsubscribe(int token) {
  listeners_.erase(token);
}

void Window::Notify() {
  // Looping over a copy lets a listener subscribe or unsubscribe during the loop.
  auto copy = listeners_;
  for (auto& [token, fn] : copy) fn();
}

void Window::KeyUp(int key, unsigned shift) {
  // The application's hook sees the key before the window's own handler does.
  if (app_->KeyHook) app_->KeyHook(key);
  if (OnKeyUp) OnKeyUp(key, shift);
}

}  // namespace orniva
