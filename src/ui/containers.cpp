/*
 * Keeps the state of panels, page controls, tab sheets and string grids, and notifies subscribers
 * only on a real change. A tab sheet adds itself to its page control while it is being built, so a
 * page's index is its place in creation order. The first page added becomes the active one. Grid
 * cells are stored row by row in one vector.
 */
#include "ui/containers.h"

namespace orniva {

void Panel::SetColor(Bgr color) {
  // The flag is set even when the colour equals the current one, so ColorSet reports a colour that
  // was given even if it matches the default Bgr{}.
  colorSet_ = true;
  if (color == color_) return;
  color_ = color;
  NotifyChanged();
}

void PageControl::AddPage(TabSheet* page) {
  pages_.push_back(page);
  // Only the first page becomes active; later pages leave the choice alone.
  if (active_ < 0) active_ = 0;
}

void PageControl::SetActivePageIndex(int index) {
  // An index of -1 is accepted and means no active page; any other index outside the pages is
  // ignored without notice.
  if (index < -1 || index >= static_cast<int>(pages_.size())) return;
  if (index == active_) return;
  active_ = index;
  NotifyChanged();
}

void PageControl::SetActivePage(const TabSheet& page) {
  SetActivePageIndex(page.PageIndex());
}

void PageControl::SelectFromUser(int index) {
  // Picking the tab that is already active does not call OnChange.
  if (index == active_) return;
  // A greyed tab cannot be chosen.
  if (index >= 0 && index < static_cast<int>(pages_.size()) && !pages_[index]->Enabled()) return;
  SetActivePageIndex(index);
  if (OnChange) OnChange();
}

TabSheet::TabSheet(PageControl& pages, std::string name, std::string caption)
    : Control(pages, ControlKind::TabSheet, std::move(name), std::move(caption)), pages_(&pages) {
  pages.AddPage(this);
}

int TabSheet::PageIndex() const {
  const auto& all = pages_->Pages();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == this) return static_cast<int>(i);
  }
  // -1 is returned when the sheet is not among its page control's pages.
  return -1;
}

void TabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  NotifyChanged();
}

void StringGrid::SetSize(int colCount, int rowCount) {
  // Negative sizes are clamped to 0, which leaves an empty grid.
  colCount = colCount < 0 ? 0 : colCount;
  rowCount = rowCount < 0 ? 0 : rowCount;
  std::vector<std::string> fresh(static_cast<size_t>(colCount) * rowCount);
  // Only cells inside both the old and the new sizes are kept, and each is moved to its new
  // row-major place. For a 3-column grid reduced to 2 columns, cell (1,1) moves from index 1*3+1=4
  // to 1*2+1=3.
  for (int r = 0; r < rows_ && r < rowCount; ++r) {
    for (int c = 0; c < cols_ && c < colCount; ++c) {
      fresh[static_cast<size_t>(r) * colCount + c] = std::move(cells_[r * cols_ + c]);
    }
  }
  cells_.swap(fresh);
  cols_ = colCount;
  rows_ = rowCount;
  NotifyChanged();
}

const std::string& StringGrid::Cell(int col, int row) const {
  // Out-of-range reads return a reference to this static empty string, so the result can still be
  // held as a reference.
  static const std::string kEmpty;
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmpty;
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

void StringGrid::SetCell(int col, int row, std::string text) {
  // Writes outside the grid change nothing and notify no one.
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  cells_[static_cast<size_t>(row) * cols_ + col] = std::move(text);
  NotifyChanged();
}

}  // namespace orniva
