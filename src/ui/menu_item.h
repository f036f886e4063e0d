#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"

namespace orniva {

// A menu item. Created on a window it is an entry of the window's menu bar
// (or the root of a pop-up menu when SetPopup is called); created on another
// item it is one of that item's children. A caption of "-" is a separator.
// Setting Checked from code calls nothing; on a radio item it unchecks the
// siblings of the same group index. Click() is the operator's choice: it
// calls OnClick (a disabled item does nothing).
//
// A menu built while the program runs (the custom functions) owns the items
// it adds with AddItem until ClearItems; each change of its list counts in
// ItemsGeneration so that views rebuild it. Such a menu is a list menu: views
// show it as a menu even while it is empty.
class MenuItem : public Control {
 public:
  MenuItem(Parent p, std::string name, std::string caption = {});
  ~MenuItem() override;
  const std::vector<MenuItem*>& Items() const { return items_; }
  MenuItem* ParentItem() const { return parentItem_; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool radio, int groupIndex = 0) {
    radioItem_ = radio;
    groupIndex_ = groupIndex;
  }
  int GroupIndex() const { return groupIndex_; }
  bool IsSeparator() const { return Caption() == "-"; }
  bool IsPopup() const { return popup_; }
  void SetPopup(bool popup) { popup_ = popup; }
  const std::string& ShortCut() const { return shortCut_; }
  void SetShortCut(std::string shortCut) { shortCut_ = std::move(shortCut); }
  // The item starts a new column of its menu.
  bool BreakColumn() const { return breakColumn_; }
  void SetBreakColumn(bool breakColumn) { breakColumn_ = breakColumn; }
  bool IsListMenu() const { return listMenu_; }
  void SetListMenu(bool listMenu) { listMenu_ = listMenu; }
  // Appends a child item owned by this one.
  MenuItem& AddItem(std::string name, std::string caption);
  // Removes and frees the children added by AddItem.
  void ClearItems();
  int ItemsGeneration() const { return generation_; }
  void Click() {
    if (Enabled() && OnClick) OnClick();
  }
  std::function<void()> OnClick;

 private:
  std::vector<std::unique_ptr<MenuItem>> owned_;
  bool breakColumn_ = false;
  bool listMenu_ = false;
  int generation_ = 0;
  MenuItem* parentItem_ = nullptr;
  std::vector<MenuItem*> items_;
  bool checked_ = false;
  bool radioItem_ = false;
  int groupIndex_ = 0;
  bool popup_ = false;
  std::string shortCut_;
};

}  // namespace orniva
