/*
 * Answers operator questions without a display. Each headless dialog records what was asked, then
 * takes the front of the queue for its kind, and refuses when that queue is empty. Input, open and
 * save dialogs share one text queue, so a queued text goes to whichever of them is asked first.
 * The base ShowModal drives a modal window through InputBox. The headless ShowModal prefers a
 * queued action that presses the window's buttons.
 */
#include "ui/dialogs.h"

#include "ui/window.h"

namespace orniva {

void HeadlessDialogs::Record(std::string kind, std::string caption, std::string text) {
  history_.push_back({std::move(kind), std::move(caption), std::move(text)});
  // Echo is called after the push, so it sees the stored record.
  if (Echo) Echo(history_.back());
}

std::optional<std::string> HeadlessDialogs::NextText() {
  // The queue holds optionals, so a queued nullopt answers as a cancel and is used up like any
  // other answer.
  if (textAnswers_.empty()) return std::nullopt;
  auto answer = std::move(textAnswers_.front());
  textAnswers_.pop_front();
  return answer;
}

MessageResult HeadlessDialogs::MessageBox(const std::string& text, const std::string& caption,
                                          MessageKind, MessageButtons buttons) {
  // The message kind plays no part in the answer.
  Record("message", caption, text);
  if (!messageAnswers_.empty()) {
    // A queued result is returned even if it is not one of the offered buttons.
    MessageResult r = messageAnswers_.front();
    messageAnswers_.pop_front();
    return r;
  }
  // Without a queued result, Ok gives Ok, YesNo gives No, and OkCancel and YesNoCancel give
  // Cancel.
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageResult::Ok;
    case MessageButtons::YesNo:
      return MessageResult::No;
    default:
      return MessageResult::Cancel;
  }
}

std::optional<std::string> HeadlessDialogs::InputBox(const std::string& caption,
                                                     const std::string& prompt,
                                                     const std::string&) {
  Record("input", caption, prompt);
  return NextText();
}

std::optional<std::string> HeadlessDialogs::OpenFile(const std::string& title, const std::string&,
                                                     const std::string&) {
  Record("open", title, {});
  return NextText();
}

std::optional<std::vector<std::string>> HeadlessDialogs::OpenFiles(const std::string& title,
                                                                   const std::string&,
                                                                   const std::string&) {
  Record("open", title, {});
  // A queued file list is used before the text queue. A single text is wrapped into a one-element
  // list.
  if (!fileAnswers_.empty()) {
    std::vector<std::string> files = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return files;
  }
  std::optional<std::string> one = NextText();
  if (!one) return std::nullopt;
  return std::vector<std::string>{*one};
}

std::optional<std::string> HeadlessDialogs::SaveFile(const std::string& title, const std::string&,
                                                     const std::string&, const std::string&) {
  Record("save", title, {});
  return NextText();
}

std::optional<int> HeadlessDialogs::Choose(const std::string& title,
                                           const std::vector<std::string>&, int) {
  Record("choose", title, {});
  // The queued index is not checked against the items.
  if (choiceAnswers_.empty()) return std::nullopt;
  auto answer = choiceAnswers_.front();
  choiceAnswers_.pop_front();
  return answer;
}

void Dialogs::ShowModal(Window& window, const std::string& prompt,
                        const std::function<void(const std::string&)>& answer) {
  // The window is shown before the question. The answer is passed on only when a text came back
  // and the window is still visible. Hide is called in every case.
  window.Show();
  std::optional<std::string> text = InputBox(window.Caption(), prompt, {});
  if (text && window.Visible()) answer(*text);
  window.Hide();
}

void HeadlessDialogs::ShowModal(Window& window, const std::string& prompt,
                                const std::function<void(const std::string&)>& answer) {
  // Without a queued modal action, the base version asks through the overridden InputBox, so the
  // history records an "input" question, not a "modal" one.
  if (modalAnswers_.empty()) return Dialogs::ShowModal(window, prompt, answer);
  Record("modal", window.Caption(), prompt);
  std::function<void(Window&)> action = std::move(modalAnswers_.front());
  modalAnswers_.pop_front();
  window.Show();
  // The queued action runs while the window is shown, and the window is hidden afterwards whatever
  // the action did.
  action(window);
  window.Hide();
}

}  // namespace orniva
