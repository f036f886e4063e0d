#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/image.h"
#include "ui/control.h"

namespace orniva {

class MenuItem;

// A picture on a page: it owns the image it shows and reports mouse events
// in image coordinates. Invalidate() asks the views to repaint it.
class Picture : public Control {
 public:
  Picture(Parent p, std::string name, int width = 1, int height = 1)
      : Control(p, ControlKind::Picture, std::move(name)), image_(width, height) {}
  Image& Bitmap() { return image_; }
  const Image& Bitmap() const { return image_; }
  void Invalidate() { NotifyChanged(); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch) { stretch_ = stretch; }

  std::function<void(MouseButton, unsigned shift, int x, int y)> OnMouseDown;
  std::function<void(MouseButton, unsigned shift, int x, int y)> OnMouseUp;
  std::function<void(unsigned shift, int x, int y)> OnMouseMove;
  std::function<void()> OnDblClick;
  // The wheel turned: positive away from the user, negative towards.
  std::function<void(int delta)> OnMouseWheel;
  // The menu a right click on the picture opens (a pop-up root item), if any.
  MenuItem* PopupMenu = nullptr;

 private:
  Image image_;
  bool stretch_ = false;
};

// A chart drawn into its picture by its window, with a title and the titles
// of its left and bottom axes. The language file names them
// "<chart>.Title.Text", "<chart>.LeftAxis.Title.Caption" and
// "<chart>.BottomAxis.Title.Caption"; a change of text calls OnTextsChanged
// (the window draws the chart again).
class Chart : public Picture {
 public:
  Chart(Parent p, std::string name, int width, int height, std::string title,
        std::string leftAxisTitle, std::string bottomAxisTitle)
      : Picture(p, std::move(name), width, height),
        title_(std::move(title)),
        leftAxisTitle_(std::move(leftAxisTitle)),
        bottomAxisTitle_(std::move(bottomAxisTitle)) {}
  const std::string& Title() const { return title_; }
  const std::string& LeftAxisTitle() const { return leftAxisTitle_; }
  const std::string& BottomAxisTitle() const { return bottomAxisTitle_; }
  // The text a key names after the chart's name ("Title.Text",
  // "LeftAxis.Title.Caption", "BottomAxis.Title.Caption", any case); null
  // for another part.
  const std::string* Text(std::string_view part) const;
  // Sets that text; false when the chart has no such part.
  bool SetText(std::string_view part, std::string text);
  std::function<void()> OnTextsChanged;

 private:
  std::string* Find(std::string_view part);
  std::string title_, leftAxisTitle_, bottomAxisTitle_;
};

}  // namespace orniva
