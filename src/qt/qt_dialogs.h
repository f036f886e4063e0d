/*
 * Declares the Qt-backed implementation of the program's Dialogs interface, which serves the
 * desktop program's modal questions and file choices.
 */
#pragma once

#include "ui/dialogs.h"

namespace orniva {

// Real modal dialogs of the desktop program.
class QtDialogs : public Dialogs {
 public:
  // Returns the button pressed; anything other than Ok, Yes or No reads as Cancel.
  MessageResult MessageBox(const std::string& text, const std::string& caption, MessageKind kind,
                           MessageButtons buttons) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial) override;
  // The filter is given as caption|pattern pairs, and a cancel returns an empty optional.
  std::optional<std::string> OpenFile(const std::string& title, const std::string& filter,
                                      const std::string& initialDir) override;
  std::optional<std::vector<std::string>> OpenFiles(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& initialDir) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                      const std::string& initialDir,
                                      const std::string& defaultName) override;
  // Returns the index of the chosen item, or an empty optional on cancel.
  std::optional<int> Choose(const std::string& title, const std::vector<std::string>& items,
                            int initialIndex) override;
  // Runs the program's events until the window is hidden.
  void ShowModal(Window& window, const std::string& prompt,
                 const std::function<void(const std::string&)>& answer) override;
};

}  // namespace orniva
