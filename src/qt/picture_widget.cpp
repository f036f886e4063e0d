/*
 * Puts a Picture's bitmap on screen and passes Qt mouse, wheel and menu input back to the
 * Picture's handlers. The constructor subscribes to the picture so that each change refreshes the
 * size hint and repaints, and the destructor drops that subscription through the stored token.
 * View wraps the bitmap's bytes as a BGR QImage. Painting either stretches that image over the
 * widget or draws it at its own size, and ToImage maps event positions the same way before any
 * handler sees them. The context menu is rebuilt from the picture's menu tree each time it opens.
 */
#include "qt/picture_widget.h"

#include <functional>

#include "qt/bindings.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace orniva {

// Folds keyboard modifiers and held buttons into one flag set; for example, Shift with the left
// button held gives kShift | kLeft.
unsigned ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  unsigned s = 0;
  if (mods & Qt::ShiftModifier) s |= kShift;
  if (mods & Qt::AltModifier) s |= kAlt;
  if (mods & Qt::ControlModifier) s |= kCtrl;
  if (buttons & Qt::LeftButton) s |= kLeft;
  if (buttons & Qt::RightButton) s |= kRight;
  if (buttons & Qt::MiddleButton) s |= kMiddle;
  return s;
}

namespace {
// Any button other than right or middle, such as back or forward, reports as left.
MouseButton ButtonFromQt(Qt::MouseButton b) {
  if (b == Qt::RightButton) return MouseButton::Right;
  if (b == Qt::MiddleButton) return MouseButton::Middle;
  return MouseButton::Left;
}
}  // namespace

PictureWidget::PictureWidget(Picture& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
  // updateGeometry comes first so that a new bitmap size reaches the layout before the repaint.
  token_ = picture_.Subscribe([this] {
    updateGeometry();
    update();
  });
  // Tracking delivers moves with no button held, so OnMouseMove also sees hovering.
  setMouseTracking(true);
}

PictureWidget::~PictureWidget() {
  picture_.Unsubscribe(token_);
}

QImage PictureWidget::View() const {
  const Image& img = picture_.Bitmap();
  return QImage(img.Bits(), img.Width(), img.Height(), img.Stride(), QImage::Format_BGR888);
}

QSize PictureWidget::sizeHint() const {
  return {picture_.Bitmap().Width(), picture_.Bitmap().Height()};
}

QSize PictureWidget::minimumSizeHint() const {
  return picture_.Stretch() ? QSize(16, 16) : sizeHint();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QImage view = View();
  if (picture_.Stretch()) {
    painter.drawImage(rect(), view);
  } else {
    painter.drawImage(0, 0, view);
  }
}

QPoint PictureWidget::ToImage(QPointF p) const {
  // For example, a 640-wide bitmap stretched over a 320-wide widget maps x 100 to 200. A zero
  // width or height falls back to the raw point instead of dividing by zero.
  if (!picture_.Stretch() || width() == 0 || height() == 0) return p.toPoint();
  return {static_cast<int>(p.x() * picture_.Bitmap().Width() / width()),
          static_cast<int>(p.y() * picture_.Bitmap().Height() / height())};
}

void PictureWidget::mousePressEvent(QMouseEvent* e) {
  QPoint p = ToImage(e->position());
  if (picture_.OnMouseDown) {
    picture_.OnMouseDown(ButtonFromQt(e->button()), ShiftFromQt(e->modifiers(), e->buttons()),
                         p.x(), p.y());
  }
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
  QPoint p = ToImage(e->position());
  if (picture_.OnMouseUp) {
    picture_.OnMouseUp(ButtonFromQt(e->button()),
                       ShiftFromQt(e->modifiers(), e->buttons() | e->button()), p.x(), p.y());
  }
}

void PictureWidget::mouseMoveEvent(QMouseEvent* e) {
  QPoint p = ToImage(e->position());
  if (picture_.OnMouseMove)
    picture_.OnMouseMove(ShiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
}

void PictureWidget::mouseDoubleClickEvent(QMouseEvent*) {
  if (picture_.OnDblClick) picture_.OnDblClick();
}

// The picture's pop-up menu, built when it opens, with its submenus.
void PictureWidget::contextMenuEvent(QContextMenuEvent* e) {
  if (!picture_.PopupMenu) return;
  QMenu menu(this);
  std::function<void(QMenu&, const MenuItem&)> fill = [&fill](QMenu& into, const MenuItem& from) {
    for (MenuItem* item : from.Items()) {
      if (!item->Visible()) continue;
      if (item->IsSeparator()) {
        into.addSeparator();
        continue;
      }
      // A list menu with no items still appears as a submenu, but disabled.
      if (!item->Items().empty() || item->IsListMenu()) {
        QMenu* sub = into.addMenu(QString::fromStdString(item->Caption()));
        sub->setEnabled(!item->Items().empty());
        fill(*sub, *item);
        continue;
      }
      QAction* action = into.addAction(QString::fromStdString(item->Caption()));
      action->setObjectName(QString::fromStdString(item->Name()));
      BindMenuAction(*item, action);
    }
  };
  fill(menu, *picture_.PopupMenu);
  menu.exec(e->globalPos());
}

void PictureWidget::wheelEvent(QWheelEvent* e) {
  if (!picture_.OnMouseWheel) return QWidget::wheelEvent(e);
  picture_.OnMouseWheel(e->angleDelta().y());
  e->accept();
}

}  // namespace orniva
