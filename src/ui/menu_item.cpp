/*
 * Builds menu trees. An item created under another menu item joins that parent's child list. Items
 * added at run time are owned by their parent, and they leave the window's list when cleared or
 * when the parent is destroyed. Checking a radio item unchecks the checked radio items that share
 * its group index among its siblings.
 */
#include "ui/menu_item.h"

#include "ui/window.h"

namespace orniva {

MenuItem::MenuItem(Parent p, std::string name, std::string caption)
    : Control(p, ControlKind::MenuItem, std::move(name), std::move(caption)) {
  // Only a menu item parent links the new item; any other parent control leaves parentItem_ null.
  if (p.control && p.control->Kind() == ControlKind::MenuItem) {
    parentItem_ = static_cast<MenuItem*>(p.control);
    parentItem_->items_.push_back(this);
  }
}

MenuItem::~MenuItem() {
  // The window outlives its menus: only the added items leave its list.
  for (auto& item : owned_) Owner().Unregister(*item);
}

MenuItem& MenuItem::AddItem(std::string name, std::string caption) {
  owned_.push_back(std::make_unique<MenuItem>(*this, std::move(name), std::move(caption)));
  // generation_ is raised on each add and clear, so it changes whenever the list of added items
  // changes.
  ++generation_;
  NotifyChanged();
  return *owned_.back();
}

void MenuItem::ClearItems() {
  if (owned_.empty()) return;
  for (auto& item : owned_) {
    // The pointer leaves the child list before the item is freed by owned_.clear(), so items_
    // keeps no pointer to a destroyed item.
    std::erase(items_, item.get());
    Owner().Unregister(*item);
  }
  owned_.clear();
  ++generation_;
  NotifyChanged();
}

void MenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (checked && radioItem_) {
    std::vector<MenuItem*> siblings;
    if (parentItem_) {
      siblings = parentItem_->items_;
    } else {
      for (Control* c : Owner().Controls()) {
        if (c->Kind() == ControlKind::MenuItem && c->ParentControl() == nullptr) {
          siblings.push_back(static_cast<MenuItem*>(c));
        }
      }
    }
    for (MenuItem* s : siblings) {
      // Only radio items with the same group index are unchecked. Their fields are written
      // directly, so no nested SetChecked runs.
      if (s != this && s->radioItem_ && s->groupIndex_ == groupIndex_ && s->checked_) {
        s->checked_ = false;
        s->NotifyChanged();
      }
    }
  }
  NotifyChanged();
}

}  // namespace orniva
