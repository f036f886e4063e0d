/*
 * Carries out the state changes of check boxes, radio buttons and speed buttons. Each setter
 * returns early on an unchanged value. A radio button or grouped speed button then clears the
 * other checked or down members of its group by writing their fields directly, and notifies their
 * views. Each setter then notifies its own view, and where the kind calls for it, OnClick.
 */
#include "ui/buttons.h"

#include "ui/window.h"

namespace orniva {

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  NotifyChanged();
  if (OnClick) OnClick();
}

bool RadioButton::SameGroup(const RadioButton& other) const {
  // Buttons share a group only with the same window, the same parent control and the same group
  // name, so two buttons with empty group names in one panel form one group.
  return &other.Owner() == &Owner() && other.ParentControl() == ParentControl() &&
         other.group_ == group_;
}

void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (checked) {
    for (Control* c : Owner().Controls()) {
      if (c == this || c->Kind() != ControlKind::RadioButton) continue;
      auto* other = static_cast<RadioButton*>(c);
      if (other->checked_ && SameGroup(*other)) {
        // The field is written directly, not through SetChecked, so the other button's OnClick is
        // not called and the loop does not recurse.
        other->checked_ = false;
        other->NotifyChanged();
      }
    }
  }
  NotifyChanged();
  if (checked && OnClick) OnClick();
}

void SpeedButton::SetDown(bool down) {
  if (down_ == down) return;
  down_ = down;
  // A group index of 0 means no group, so setting such a button down leaves every other button as
  // it is.
  if (down && groupIndex_ > 0) {
    for (Control* c : Owner().Controls()) {
      if (c == this || c->Kind() != ControlKind::SpeedButton) continue;
      auto* other = static_cast<SpeedButton*>(c);
      if (other->groupIndex_ == groupIndex_ && other->down_) {
        other->down_ = false;
        other->NotifyChanged();
      }
    }
  }
  NotifyChanged();
}

void SpeedButton::Click() {
  if (groupIndex_ > 0) {
    if (!down_) {
      SetDown(true);
    } else if (allowAllUp_) {
      SetDown(false);
    }
  }
  if (OnClick) OnClick();
}

void SpeedButton::MouseUp(MouseButton button) {
  // A disabled button neither clicks nor calls OnMouseUp.
  if (!Enabled()) return;
  if (button == MouseButton::Left) Click();
  if (OnMouseUp) OnMouseUp(button);
}

void SpeedButton::SetGlyph(std::string path) {
  if (path == glyph_) return;
  glyph_ = std::move(path);
  NotifyChanged();
}

}  // namespace orniva
