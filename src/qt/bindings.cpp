/*
 * Builds Qt widgets and actions that mirror the program's own control model. User actions on a
 * widget go into the model through calls such as SetChecked, SetPosition and Click. Follow
 * subscribes a refresh lambda that copies model state back into the widget: it runs once at
 * creation and again on each model notification, and is unsubscribed when the widget is destroyed.
 * Most refreshes hold a QSignalBlocker so that writing model state into the widget does not emit
 * the signal that would write it back into the model. Menu items are bound to QActions by
 * BindMenuAction, and other non-widget kinds get no widget.
 */
#include "qt/bindings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <string>

#include "qt/picture_widget.h"
#include "qt/tool_icons.h"
#include "ui/controls.h"

namespace orniva {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// What every widget follows: enabled, visible, hint.
void Common(Control& c, QWidget* w) {
  // The object name is set once; enabled state, visibility and tooltip follow the model.
  w->setObjectName(Q(c.Name()));
  Follow(c, w, [&c, w] {
    w->setEnabled(c.Enabled());
    w->setVisible(c.Visible());
    w->setToolTip(Q(c.Hint()));
  });
}

// A tool-bar button shows its caption; one that only had a picture shows
// the start of its hint, or its name without the kind prefix.
std::string ToolButtonText(const Control& c) {
  if (!c.Caption().empty()) return c.Caption();
  const std::string& hint = c.Hint();
  if (!hint.empty()) {
    // "Camera 1 : Mode image" shows "Mode image": the bar says which camera.
    const size_t colon = hint.find(" : ");
    const std::string rest = colon == std::string::npos ? hint : hint.substr(colon + 3);
    // The text is cut at the first '.', '(' or newline, so "Camera 1 : Mode image. Starts…" gives
    // "Mode image".
    const size_t cut = rest.find_first_of(".(\n");
    std::string text = rest.substr(0, cut);
    // Text longer than 24 characters is cut at the last space at or before index 24. For example,
    // "Acquire a long exposure series" becomes "Acquire a long exposure…".
    if (text.size() > 24) text = text.substr(0, text.rfind(' ', 24)) + "…";
    return text;
  }
  const size_t underscore = c.Name().find('_');
  // Only the first underscore is dropped: "SPB_Mode_Image" gives "Mode_Image".
  return underscore == std::string::npos ? c.Name() : c.Name().substr(underscore + 1);
}

template <typename T>
T& As(Control& c) {
  // The cast is unchecked; each caller chooses T from c.Kind().
  return static_cast<T&>(c);
}

// The model counts two characters per line end, the editor one.
int ModelOffset(const QString& text, int position) {
  // For "ab\ncd", editor position 4 ('d') has one line break before it, so its model offset is 5.
  return position + static_cast<int>(text.left(position).count('\n'));
}
// This inverts ModelOffset by summing model widths character by character. Model 5 in "ab\ncd"
// gives 4, an offset inside a line break (3) gives the next character (3), and offsets past the
// end give the text size.
int ViewOffset(const QString& text, int offset) {
  int model = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (model >= offset) return i;
    model += text[i] == '\n' ? 2 : 1;
  }
  return static_cast<int>(text.size());
}

// A combo box that lets its model refill the list as it opens.
class ModelComboBox : public QComboBox {
 public:
  ModelComboBox(ComboBox& model, QWidget* parent) : QComboBox(parent), model_(model) {}
  // DropDown runs before the list opens, so the model can change its items first.
  void showPopup() override {
    model_.DropDown();
    QComboBox::showPopup();
  }

 private:
  ComboBox& model_;
};

QWidget* MakeNumEdit(NumEdit& n, QWidget* parent) {
  auto* w = new QLineEdit(parent);
  w->setValidator(new QDoubleValidator(w));
  // The text is rewritten from the model whether or not parsing succeeded, so rejected input is
  // replaced by the model's text.
  QObject::connect(w, &QLineEdit::editingFinished, [&n, w] {
    bool ok = false;
    double v = w->text().toDouble(&ok);
    if (ok) n.SetValueFromUser(v);
    w->setText(Q(n.Text()));
  });
  Follow(n, w, [&n, w] {
    // The widget is not overwritten while the operator is typing in it.
    if (!w->hasFocus()) w->setText(Q(n.Text()));
    w->setReadOnly(n.ReadOnly());
  });
  return w;
}

QWidget* MakeRange(RangeControl& r, QWidget* parent) {
  QAbstractSlider* w;
  if (r.Kind() == ControlKind::ScrollBar) {
    w = new QScrollBar(Qt::Horizontal, parent);
  } else {
    // The only other kind that reaches here is TrackBar, so this cast matches the switch.
    const bool vertical = static_cast<TrackBar&>(r).Vertical();
    w = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    if (vertical) w->setInvertedAppearance(true);  // position 0 at the top
  }
  QObject::connect(w, &QAbstractSlider::valueChanged, [&r](int v) { r.SetPosition(v); });
  Follow(r, w, [&r, w] {
    // Blocking signals keeps setRange and setValue from calling SetPosition back.
    QSignalBlocker block(w);
    w->setRange(r.Min(), r.Max());
    w->setSingleStep(r.SmallChange());
    w->setPageStep(r.LargeChange());
    w->setValue(r.Position());
  });
  return w;
}

QWidget* MakeGrid(StringGrid& g, QWidget* parent) {
  auto* w = new QTableWidget(parent);
  w->horizontalHeader()->hide();
  w->verticalHeader()->hide();
  Follow(g, w, [&g, w] {
    // The whole table is rebuilt on each notification; Cell takes the column before the row.
    w->setColumnCount(g.ColCount());
    w->setRowCount(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r) {
      for (int c = 0; c < g.ColCount(); ++c) {
        w->setItem(r, c, new QTableWidgetItem(Q(g.Cell(c, r))));
      }
    }
  });
  return w;
}

}  // namespace

// The refresh lambda and this lambda both hold references to the model, which must therefore
// outlive the widget. The destroyed connection stops the model from calling into a deleted widget.
void Follow(Control& c, QObject* widget, std::function<void()> refresh) {
  refresh();
  int token = c.Subscribe(refresh);
  QObject::connect(widget, &QObject::destroyed, [&c, token] { c.Unsubscribe(token); });
}

QWidget* MakeBoundWidget(Control& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.Kind()) {
    case ControlKind::Button: {
      auto* b = new QPushButton(parent);
      // Press and release are forwarded as well as click, for handlers that act on the mouse going
      // down or up.
      QObject::connect(b, &QPushButton::clicked, [&c] { As<Button>(c).Click(); });
      QObject::connect(b, &QPushButton::pressed, [&c] { As<Button>(c).MouseDown(); });
      QObject::connect(b, &QPushButton::released, [&c] { As<Button>(c).MouseUp(); });
      Follow(c, b, [&c, b] { b->setText(Q(c.Caption())); });
      w = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new QCheckBox(parent);
      QObject::connect(b, &QCheckBox::clicked, [&c](bool on) { As<CheckBox>(c).SetChecked(on); });
      Follow(c, b, [&c, b] {
        QSignalBlocker block(b);
        b->setText(Q(c.Caption()));
        b->setChecked(As<CheckBox>(c).Checked());
      });
      w = b;
      break;
    }
    case ControlKind::RadioButton: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model keeps the groups
      // After Click, the widget is reset to the model's state, because the model decides whether
      // the button ends up checked.
      QObject::connect(b, &QRadioButton::clicked, [&c, b] {
        As<RadioButton>(c).Click();
        QSignalBlocker block(b);
        b->setChecked(As<RadioButton>(c).Checked());
      });
      Follow(c, b, [&c, b] {
        QSignalBlocker block(b);
        b->setText(Q(c.Caption()));
        b->setChecked(As<RadioButton>(c).Checked());
      });
      w = b;
      break;
    }
    case ControlKind::SpeedButton: {
      auto* b = new QToolButton(parent);
      b->setCheckable(true);
      QObject::connect(b, &QToolButton::clicked, [&c, b] {
        // A left click reaches the model as a left-button release, and the widget then shows the
        // model's Down state rather than Qt's toggle.
        As<SpeedButton>(c).MouseUp(MouseButton::Left);
        QSignalBlocker block(b);
        b->setChecked(As<SpeedButton>(c).Down());
      });
      // The right button's release (a function button's properties).
      b->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(b, &QToolButton::customContextMenuRequested,
                       [&c](const QPoint&) { As<SpeedButton>(c).MouseUp(MouseButton::Right); });
      Follow(c, b, [&c, b] {
        QSignalBlocker block(b);
        const std::string& glyph = As<SpeedButton>(c).Glyph();
        // An empty glyph path falls back to the icon keyed by the control's name. With no icon,
        // the button shows text only.
        const QIcon icon = glyph.empty() ? ToolIcon(c.Name()) : QIcon(Q(glyph));
        b->setIcon(icon);
        b->setText(Q(ToolButtonText(c)));
        b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        b->setChecked(As<SpeedButton>(c).Down());
      });
      w = b;
      break;
    }
    case ControlKind::Label: {
      auto* l = new QLabel(parent);
      Follow(c, l, [&c, l] { l->setText(Q(c.Caption())); });
      w = l;
      break;
    }
    case ControlKind::Edit: {
      auto* e = new QLineEdit(parent);
      QObject::connect(e, &QLineEdit::textEdited,
                       [&c](const QString& t) { As<Edit>(c).SetText(t.toStdString()); });
      QObject::connect(e, &QLineEdit::editingFinished, [&c] {
        if (As<Edit>(c).OnExit) As<Edit>(c).OnExit();
      });
      Follow(c, e, [&c, e] {
        // The text is replaced only when it differs, so an unchanged value does not reset the line
        // edit.
        if (e->text().toStdString() != As<Edit>(c).Text()) e->setText(Q(As<Edit>(c).Text()));
        e->setReadOnly(As<Edit>(c).ReadOnly());
      });
      w = e;
      break;
    }
    case ControlKind::NumEdit:
      w = MakeNumEdit(As<NumEdit>(c), parent);
      break;
    case ControlKind::SpinEdit: {
      auto* s = new QSpinBox(parent);
      QObject::connect(s, &QSpinBox::valueChanged, [&c](int v) { As<SpinEdit>(c).SetValue(v); });
      Follow(c, s, [&c, s] {
        auto& m = As<SpinEdit>(c);
        QSignalBlocker block(s);
        // Equal minimum and maximum mean no limit, so 0..0 opens the full int32 range.
        if (m.MinValue() == m.MaxValue()) {
          s->setRange(INT32_MIN, INT32_MAX);
        } else {
          s->setRange(m.MinValue(), m.MaxValue());
        }
        s->setSingleStep(m.Increment());
        s->setValue(m.Value());
      });
      w = s;
      break;
    }
    case ControlKind::ComboBox: {
      auto* b = new ModelComboBox(As<ComboBox>(c), parent);
      QObject::connect(b, &QComboBox::activated,
                       [&c](int index) { As<ComboBox>(c).SelectFromUser(index); });
      if (As<ComboBox>(c).Editable()) {
        b->setEditable(true);
        b->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(b->lineEdit(), &QLineEdit::textEdited,
                         [&c](const QString& t) { As<ComboBox>(c).SetText(t.toStdString()); });
        QObject::connect(b->lineEdit(), &QLineEdit::returnPressed,
                         [&c] { As<ComboBox>(c).PressEnter(); });
      }
      Follow(c, b, [&c, b] {
        auto& m = As<ComboBox>(c);
        QSignalBlocker block(b);
        // The list is cleared and refilled on each notification, with signals blocked while the
        // index is restored.
        b->clear();
        for (const auto& item : m.Items()) b->addItem(Q(item));
        b->setCurrentIndex(m.ItemIndex());
        // For editable boxes, the typed text is restored only when it differs from the model's.
        if (m.Editable() && b->currentText().toStdString() != m.Text()) {
          b->setEditText(Q(m.Text()));
        }
      });
      w = b;
      break;
    }
    case ControlKind::Memo: {
      auto* e = new QPlainTextEdit(parent);
      QObject::connect(e, &QPlainTextEdit::textChanged,
                       [&c, e] { As<Memo>(c).SetText(e->toPlainText().toStdString()); });
      // The operator's caret and selection reach the model in its offsets.
      QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, [&c, e] {
        const QTextCursor cursor = e->textCursor();
        const QString text = e->toPlainText();
        // The selection reaches the model as a start and a length, both in model offsets.
        const int start = ModelOffset(text, cursor.selectionStart());
        As<Memo>(c).SelectFromUser(start, ModelOffset(text, cursor.selectionEnd()) - start);
      });
      Follow(c, e, [&c, e] {
        auto& m = As<Memo>(c);
        QSignalBlocker block(e);
        // The text is replaced only when it differs. The model's selection is then converted back
        // to editor positions.
        if (e->toPlainText().toStdString() != m.Text()) e->setPlainText(Q(m.Text()));
        e->setReadOnly(m.ReadOnly());
        const QString text = e->toPlainText();
        const int start = ViewOffset(text, m.SelStart());
        const int end = ViewOffset(text, m.SelStart() + m.SelLength());
        QTextCursor cursor = e->textCursor();
        if (cursor.selectionStart() != start || cursor.selectionEnd() != end) {
          cursor.setPosition(start);
          cursor.setPosition(end, QTextCursor::KeepAnchor);
          e->setTextCursor(cursor);
        }
      });
      w = e;
      break;
    }
    case ControlKind::ScrollBar:
    case ControlKind::TrackBar:
      w = MakeRange(As<RangeControl>(c), parent);
      break;
    case ControlKind::Panel: {
      auto* f = new QFrame(parent);
      f->setFrameShape(QFrame::StyledPanel);
      f->setAutoFillBackground(true);
      Follow(c, f, [&c, f] {
        auto& p = As<Panel>(c);
        // The palette is changed only when the model has a colour set; otherwise the style's
        // colour stays.
        if (p.ColorSet()) {
          QPalette pal = f->palette();
          pal.setColor(QPalette::Window, QColor(p.Color().r, p.Color().g, p.Color().b));
          f->setPalette(pal);
        }
      });
      w = f;
      break;
    }
    case ControlKind::StringGrid:
      w = MakeGrid(As<StringGrid>(c), parent);
      break;
    case ControlKind::Picture:
      w = new PictureWidget(As<Picture>(c), parent);
      break;
    default:
      return nullptr;  // containers, menu items and timers are handled by the window
  }
  // Every widget built above also gets its name set and follows the model's enabled, visible and
  // hint state.
  Common(c, w);
  return w;
}

void BindMenuAction(MenuItem& item, QAction* action) {
  QObject::connect(action, &QAction::triggered, [&item, action] {
    item.Click();
    // This overrides Qt's own toggle on triggering.
    action->setChecked(item.Checked());  // the model decides what is checked
  });
  Follow(item, action, [&item, action] {
    action->setText(Q(item.Caption()));
    action->setEnabled(item.Enabled());
    action->setVisible(item.Visible());
    action->setToolTip(Q(item.Hint()));
    // An unchecked item that is not a radio item is left non-checkable, so triggering it shows no
    // check mark.
    action->setCheckable(item.Checked() || item.RadioItem());
    action->setChecked(item.Checked());
    const QKeySequence shortcut(Q(item.ShortCut()));
    // The shortcut is reassigned only when it changed.
    if (action->shortcut() != shortcut) action->setShortcut(shortcut);
  });
}

}  // namespace orniva
