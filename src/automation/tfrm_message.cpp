/*
 * Posts status lines to an always-on-top memo window and tracks whether a script waits for the
 * operator. ShowMessageWait sets waiting_, and Poursuivre or EndWait clears it. While it is set,
 * the Poursuivre button stays visible, and a key or HideUnlessWaiting leaves the window open.
 */
#include "automation/tfrm_message.h"

namespace orniva {

TFRM_Message::TFRM_Message(Application& app) : Window(app, "TFRM_Message", "Message") {
  SetStayOnTop(true);
  SetBounds({200, 200, 360, 160});
  MEMO_Message.SetReadOnly(true);
  BTN_Poursuivre.SetVisible(false);
  BTN_Poursuivre.OnClick = [this] { BTN_PoursuivreClick(); };
  OnKeyDown = [this](int, unsigned) { FormKeyUp(); };
}

void TFRM_Message::ShowMessageLine(bool clear, const std::string& text) {
  ShowOnScreen();
  BTN_Poursuivre.SetVisible(waiting_);
  if (clear) MEMO_Message.Clear();
  MEMO_Message.AddLine(text);
  if (OnLine) OnLine(text);
}

void TFRM_Message::ShowMessageWait(bool clear, const std::string& text) {
  waiting_ = true;
  ShowMessageLine(clear, text);
  // OnWait runs after the line is already shown, so a handler that presses Poursuivre at once
  // still leaves the text posted.
  if (OnWait) OnWait();
}

void TFRM_Message::BTN_PoursuivreClick() {
  waiting_ = false;
  BTN_Poursuivre.SetVisible(false);
  if (OnContinue) OnContinue();
}

void TFRM_Message::FormKeyUp() {
  HideUnlessWaiting();
}

void TFRM_Message::HideUnlessWaiting() {
  if (!waiting_) Hide();
}

void TFRM_Message::EndWait() {
  waiting_ = false;
  BTN_Poursuivre.SetVisible(false);
}

}  // namespace orniva
