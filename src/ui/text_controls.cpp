/*
 * Implements the setters of the text and number controls. Each setter stores the new state and
 * calls NotifyChanged so the views repaint. Where the header says so, it also calls OnChange.
 * Code-side ComboBox and Memo selections skip the callbacks, and their SelectFromUser variants add
 * them. Setters that compare first return early on an unchanged value, so no event fires.
 */
#include "ui/text_controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orniva {

void Edit::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  NotifyChanged();
  if (OnChange) OnChange();
}

void NumEdit::SetValue(double value) {
  // -0 is a value of its own: a declination of -0° 49' keeps its sign.
  if (value == value_ && std::signbit(value) == std::signbit(value_)) return;
  value_ = value;
  NotifyChanged();
  if (OnChange) OnChange();
}

void NumEdit::SetValueFromUser(double value) {
  // A range with Min >= Max, such as the default 0, 0, clamps nothing. With a range of 0 to 90, 95
  // becomes 90 before SetValue.
  if (min_ < max_) value = std::clamp(value, min_, max_);
  SetValue(value);
}

void NumEdit::SetDecimals(int decimals) {
  // A negative count becomes 0, which gives no decimals.
  decimals_ = std::max(0, decimals);
  NotifyChanged();
}

void NumEdit::SetRange(double min, double max) {
  min_ = min;
  max_ = max;
  NotifyChanged();
}

std::string NumEdit::Text() const {
  // Always with a "." (the desktop view sets the user's locale).
  char buf[400];
  // Fixed notation with decimals_ digits: 1.5 with 2 decimals gives "1.50". If to_chars fails, the
  // field shows "0".
  auto r = std::to_chars(buf, buf + sizeof buf, value_, std::chars_format::fixed, decimals_);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

int SpinEdit::ClampValue(int v) const {
  // Equal bounds mean no range. The bounds are ordered first, so a reversed range such as (10, 0)
  // still clamps 15 to 10.
  if (min_ == max_) return v;
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void SpinEdit::SetValue(int value) {
  value = ClampValue(value);
  if (value == value_) return;
  value_ = value;
  NotifyChanged();
  if (OnChange) OnChange();
}

void SpinEdit::SetRange(int minValue, int maxValue) {
  min_ = minValue;
  max_ = maxValue;
  NotifyChanged();
  // Re-applies the clamp to the current value. OnChange fires only if the new range moved the
  // value.
  SetValue(value_);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // An index past the end of the new list becomes -1, but the text is kept. A still-valid index
  // takes the text of the new item at that position.
  if (index_ >= static_cast<int>(items_.size())) index_ = -1;
  if (index_ >= 0) text_ = items_[index_];
  NotifyChanged();
}

void ComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  NotifyChanged();
}

void ComboBox::SetItemIndex(int index) {
  // Any index outside the list, including one below -1, means no item.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  index_ = index;
  if (index >= 0) {
    text_ = items_[index];
  } else if (!editable_) {
    text_.clear();
  }
  NotifyChanged();
}

int ComboBox::IndexOf(const std::string& item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ComboBox::SetText(std::string text) {
  int index = IndexOf(text);
  // A non-editable list cannot hold text that is not one of its items, so an unknown text clears
  // both the selection and the text.
  if (index >= 0 || !editable_) {
    SetItemIndex(index);
    return;
  }
  index_ = -1;
  text_ = std::move(text);
  NotifyChanged();
}

void ComboBox::SelectFromUser(int index) {
  SetItemIndex(index);
  if (OnChange) OnChange();
}

void Memo::SetSelection(int start, int length, bool notify) {
  // A negative start or length becomes 0. Neither is checked against the length of the text.
  selStart_ = start < 0 ? 0 : start;
  selLength_ = length < 0 ? 0 : length;
  if (notify) NotifyChanged();
}

void Memo::SelectFromUser(int start, int length) {
  // Passes notify false, so only OnSelect runs; the view listeners are not told.
  SetSelection(start, length, false);
  if (OnSelect) OnSelect();
}

void Memo::Changed() {
  NotifyChanged();
  if (OnChange) OnChange();
}

void Memo::SetLines(std::vector<std::string> lines) {
  // Identical lines return early, so setting the same text again fires no OnChange.
  if (lines == lines_) return;
  lines_ = std::move(lines);
  Changed();
}

void Memo::AddLine(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
}

void Memo::DeleteLine(int index) {
  if (index < 0 || index >= LineCount()) return;
  lines_.erase(lines_.begin() + index);
  Changed();
}

std::string Memo::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    out += lines_[i];
  }
  return out;
}

void Memo::SetText(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char ch : text) {
    if (ch == '\r') continue;
    if (ch == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // A trailing '\n' adds no empty last line: "a\nb\n" and "a\nb" both give two lines. An empty
  // string gives none, and "\n" gives one empty line.
  if (!cur.empty()) lines.push_back(std::move(cur));
  SetLines(std::move(lines));
}

}  // namespace orniva
