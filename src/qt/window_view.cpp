#include "qt/window_view.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "qt/bindings.h"
#include "qt/key_codes.h"
#include "qt/picture_widget.h"
#include "ui/controls.h"

namespace orniva {
namespace {
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

WindowView::WindowView(Window& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setObjectName(Q(model.Name()));
  for (Control* c : model.Children(nullptr)) {
    if (c->Kind() != ControlKind::MenuItem) continue;
    auto& item = static_cast<MenuItem&>(*c);
    if (item.IsPopup()) continue;
    // A top-level item without children is a command of the menu bar itself.
    if (item.Items().empty() && !item.IsListMenu()) {
      QAction* action = menuBar()->addAction(Q(item.Caption()));
      action->setObjectName(Q(item.Name()));
      BindMenuAction(item, action);
      continue;
    }
    QMenu* menu = menuBar()->addMenu(Q(item.Caption()));
    Follow(item, menu, [&item, menu] {
      menu->setTitle(Q(item.Caption()));
      menu->setEnabled(item.Enabled());
      menu->menuAction()->setVisible(item.Visible());
    });
    if (item.IsListMenu()) {
      FollowListMenu(item, menu);
      continue;
    }
    for (MenuItem* child : item.Items()) BuildMenu(*child, menu);
  }
  BuildBars();
  auto* content = new QWidget;
  content->setLayout(new QVBoxLayout);
  BuildChildren(nullptr, content);
  FoldIntoColumns(content);
  PlaceContent(content);
  token_ = model_.Subscribe([this] { SyncWindow(); });
  SyncWindow();
}

// A page taller than a screen leaves room for is folded into columns side
// by side, its controls kept in their order, so that tool windows need no
// scroll bar.
void WindowView::FoldIntoColumns(QWidget* host) {
  constexpr int kColumnHeight = 560;
  auto* column = qobject_cast<QVBoxLayout*>(host->layout());
  if (!column || host->sizeHint().height() <= kColumnHeight || column->count() < 2) {
    if (column) column->addStretch(1);
    return;
  }
  std::vector<QLayoutItem*> items;
  while (QLayoutItem* item = column->takeAt(0)) items.push_back(item);
  delete column;
  auto* row = new QHBoxLayout(host);
  QVBoxLayout* current = nullptr;
  int height = 0;
  for (QLayoutItem* item : items) {
    const int h = item->sizeHint().height() + 6;
    if (!current || (height + h > kColumnHeight && height > 0)) {
      if (current) current->addStretch(1);
      current = new QVBoxLayout;
      row->addLayout(current);
      height = 0;
    }
    if (QWidget* w = item->widget()) {
      current->addWidget(w);
      delete item;
    } else if (QLayout* l = item->layout()) {
      l->setParent(nullptr);
      current->addLayout(l);
    } else {
      current->addItem(item);
    }
    height += h;
  }
  if (current) current->addStretch(1);
}

// The window takes the size its controls ask for, where the model's place
// says; a scroll area only when that is more than the screen can show.
// Borderless windows (the mini source, full screen) keep the model's size.
void WindowView::PlaceContent(QWidget* content) {
  const Bounds& b = model_.GetBounds();
  if (model_.Borderless()) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setCentralWidget(scroll);
    setGeometry(b.left, b.top, b.width, b.height);
    return;
  }
  // The screen the program was given (the desktop's, or a test's).
  const QRect screenArea(0, 0, model_.App().ScreenWidth(), model_.App().ScreenHeight());
  const QSize wanted = content->sizeHint();
  // Room for the frame, the menu bar, the tool bars and the status bar.
  const int chromeHeight =
      40 + (menuBar()->actions().isEmpty() ? 0 : menuBar()->sizeHint().height()) + toolBarsHeight_ +
      (statusBarUsed_ ? statusBar()->sizeHint().height() : 0);
  const bool fits = wanted.width() + 20 <= screenArea.width() &&
                    wanted.height() + chromeHeight <= screenArea.height();
  if (fits) {
    setCentralWidget(content);
  } else {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setCentralWidget(scroll);
  }
  // The tool bars fold what does not fit behind their extension button, so
  // they never make the window wider than its controls or the screen.
  QSize size(std::max(centralWidget()->sizeHint().width() + 20, std::min(sizeHint().width(), 1000)),
             sizeHint().height());
  size = size.expandedTo(minimumSizeHint()).boundedTo(screenArea.size() - QSize(20, 40));
  setGeometry(b.left, b.top, size.width(), size.height());
}

// Panels placed on tool bars become the window's tool bars, row by row in
// the order the model gives; the status panel becomes the status bar.
void WindowView::BuildBars() {
  std::vector<Panel*> bars;
  for (Control* c : model_.Children(nullptr)) {
    if (c->Kind() != ControlKind::Panel) continue;
    auto* panel = static_cast<Panel*>(c);
    if (panel->ToolBarRow() > 0) bars.push_back(panel);
    if (panel->StatusBar()) BuildStatusBar(*panel);
  }
  std::stable_sort(bars.begin(), bars.end(), [](const Panel* a, const Panel* b) {
    return std::pair(a->ToolBarRow(), a->ToolBarOrder()) <
           std::pair(b->ToolBarRow(), b->ToolBarOrder());
  });
  QToolBar* bar = nullptr;
  int row = 0;
  for (Panel* panel : bars) {
    if (!bar || panel->ToolBarRow() != row) {
      if (bar) addToolBarBreak();
      row = panel->ToolBarRow();
      bar = addToolBar(QString("Barre %1").arg(row));
      bar->setObjectName(QString("ToolBar%1").arg(row));
      bar->setMovable(false);
      bar->setIconSize(QSize(22, 22));
    } else {
      bar->addSeparator();
    }
    const std::vector<Control*> children = model_.Children(panel);
    if (children.empty()) {
      // A panel that only shows a text (the running operation's name).
      auto* label = new QLabel(bar);
      label->setObjectName(Q(panel->Name()));
      label->setFrameShape(QFrame::StyledPanel);
      label->setFrameShadow(QFrame::Sunken);
      label->setMinimumWidth(90);
      label->setContentsMargins(4, 0, 4, 0);
      Follow(*panel, label, [panel, label] {
        label->setText(Q(panel->Caption()));
        label->setToolTip(Q(panel->Hint()));
      });
      widgets_[panel->Name()] = label;
      bar->addWidget(label);
      continue;
    }
    for (Control* c : children) {
      QWidget* w = MakeBoundWidget(*c, bar);
      if (!w) continue;
      widgets_[c->Name()] = w;
      QAction* action = bar->addWidget(w);
      // Inside a tool bar a widget is shown and hidden through its action.
      Follow(*c, action, [c, action] { action->setVisible(c->Visible()); });
    }
  }
  toolBarsHeight_ = 0;
  for (QToolBar* b : findChildren<QToolBar*>()) toolBarsHeight_ += b->sizeHint().height();
}

void WindowView::BuildStatusBar(Panel& panel) {
  statusBarUsed_ = true;
  QStatusBar* status = statusBar();
  status->setObjectName(Q(panel.Name()));
  for (Control* c : model_.Children(&panel)) {
    QWidget* w = MakeBoundWidget(*c, status);
    if (!w) continue;
    widgets_[c->Name()] = w;
    status->addWidget(w, c->Kind() == ControlKind::Label ? 0 : 1);
  }
}

WindowView::~WindowView() {
  model_.Unsubscribe(token_);
}

QWidget* WindowView::WidgetFor(const std::string& controlName) const {
  auto it = widgets_.find(controlName);
  return it == widgets_.end() ? nullptr : it->second;
}

// A menu the program rebuilds while it runs: its actions are made again
// at each rebuild. They reach their item through the menu and the rebuild
// count, never by holding it, since the items are freed at the next one.
void WindowView::FollowListMenu(MenuItem& item, QMenu* menu) {
  auto built = std::make_shared<int>(-1);
  Follow(item, menu, [&item, menu, built] {
    if (*built == item.ItemsGeneration()) return;
    *built = item.ItemsGeneration();
    for (QAction* a : menu->actions()) {
      menu->removeAction(a);
      a->deleteLater();
    }
    const int generation = item.ItemsGeneration();
    for (size_t i = 0; i < item.Items().size(); ++i) {
      const MenuItem& child = *item.Items()[i];
      // Qt lays a tall menu out in columns itself; a column break shows as
      // a separator.
      if (child.BreakColumn()) menu->addSeparator();
      QAction* action = menu->addAction(Q(child.Caption()));
      action->setObjectName(Q(child.Name()));
      action->setEnabled(child.Enabled());
      QObject::connect(action, &QAction::triggered, [&item, i, generation] {
        if (item.ItemsGeneration() == generation && i < item.Items().size()) {
          item.Items()[i]->Click();
        }
      });
    }
  });
}

void WindowView::BuildMenu(MenuItem& item, QMenu* into) {
  if (item.IsSeparator()) {
    into->addSeparator();
    return;
  }
  if (item.BreakColumn()) into->addSeparator();
  if (item.IsListMenu()) {
    QMenu* sub = into->addMenu(Q(item.Caption()));
    FollowListMenu(item, sub);
    return;
  }
  if (!item.Items().empty()) {
    QMenu* sub = into->addMenu(Q(item.Caption()));
    for (MenuItem* child : item.Items()) BuildMenu(*child, sub);
    return;
  }
  QAction* action = into->addAction(Q(item.Caption()));
  action->setObjectName(Q(item.Name()));
  BindMenuAction(item, action);
}

namespace {

// Controls that take a value: a label just before one is its caption.
bool IsField(const Control& c) {
  switch (c.Kind()) {
    case ControlKind::Edit:
    case ControlKind::NumEdit:
    case ControlKind::SpinEdit:
    case ControlKind::ComboBox:
    case ControlKind::ScrollBar:
    case ControlKind::TrackBar:
      return true;
    default:
      return false;
  }
}

bool IsRange(const Control& c) {
  return c.Kind() == ControlKind::ScrollBar || c.Kind() == ControlKind::TrackBar;
}

// A scroll or track bar with its value written beside it.
QWidget* WithValue(Control& c, QWidget* slider) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(slider, 1);
  auto* value = new QLabel(row);
  value->setObjectName(Q(c.Name() + ".Value"));
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance("-00000") + 4);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto& range = static_cast<RangeControl&>(c);
  Follow(c, value, [&range, value, row] {
    value->setText(QString::number(range.Position()));
    row->setVisible(range.Visible());
  });
  layout->addWidget(value);
  return row;
}

}  // namespace

// Controls in creation order, laid out as a desktop form: a label and the
// field after it on one row (rows aligned in a form), buttons that follow
// each other side by side, speed buttons in a row, scroll and track bars
// with their value.
void WindowView::BuildChildren(const Control* parent, QWidget* host) {
  auto* box = qobject_cast<QBoxLayout*>(host->layout());
  const bool vertical = box && box->direction() == QBoxLayout::TopToBottom;
  QHBoxLayout* toolRow = nullptr;
  QHBoxLayout* buttonRow = nullptr;
  QFormLayout* form = nullptr;
  const std::vector<Control*> children = model_.Children(parent);
  for (size_t i = 0; i < children.size(); ++i) {
    Control* c = children[i];
    if (!parent && c->Kind() == ControlKind::Panel) {
      const auto* panel = static_cast<const Panel*>(c);
      if (panel->ToolBarRow() > 0 || panel->StatusBar()) continue;  // on the bars
    }
    QWidget* w = MakeWidget(*c, host);
    if (!w) continue;
    widgets_[c->Name()] = w;
    if (!vertical) {
      host->layout()->addWidget(IsRange(*c) ? WithValue(*c, w) : w);
      continue;
    }
    const ControlKind kind = c->Kind();
    if (kind != ControlKind::SpeedButton) toolRow = nullptr;
    if (kind != ControlKind::Button) buttonRow = nullptr;
    if (kind == ControlKind::Label && i + 1 < children.size() && IsField(*children[i + 1])) {
      Control* field = children[i + 1];
      QWidget* fw = MakeWidget(*field, host);
      if (fw) {
        widgets_[field->Name()] = fw;
        if (!form) {
          form = new QFormLayout;
          form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
          box->addLayout(form);
        }
        form->addRow(w, IsRange(*field) ? WithValue(*field, fw) : fw);
        ++i;
        continue;
      }
    }
    form = nullptr;
    if (kind == ControlKind::Button) {
      if (!buttonRow) {
        buttonRow = new QHBoxLayout;
        box->addLayout(buttonRow);
        buttonRow->addStretch(1);
      }
      buttonRow->insertWidget(buttonRow->count() - 1, w);
      continue;
    }
    if (kind == ControlKind::SpeedButton) {
      if (!toolRow) {
        toolRow = new QHBoxLayout;
        toolRow->setSpacing(2);
        box->addLayout(toolRow);
        toolRow->addStretch(1);
      }
      toolRow->insertWidget(toolRow->count() - 1, w);
      continue;
    }
    box->addWidget(IsRange(*c) ? WithValue(*c, w) : w);
  }
}

QWidget* WindowView::MakeWidget(Control& c, QWidget* host) {
  switch (c.Kind()) {
    case ControlKind::GroupBox: {
      auto* g = new QGroupBox(host);
      g->setObjectName(Q(c.Name()));
      g->setLayout(new QVBoxLayout);
      Follow(c, g, [&c, g] {
        g->setTitle(Q(c.Caption()));
        g->setEnabled(c.Enabled());
        g->setVisible(c.Visible());
      });
      BuildChildren(&c, g);
      return g;
    }
    case ControlKind::PageControl: {
      auto& pages = static_cast<PageControl&>(c);
      auto* tabs = new QTabWidget(host);
      tabs->setObjectName(Q(c.Name()));
      for (TabSheet* sheet : pages.Pages()) {
        auto* page = new QWidget;
        page->setObjectName(Q(sheet->Name()));
        page->setLayout(new QVBoxLayout);
        BuildChildren(sheet, page);
        FoldIntoColumns(page);
        tabs->addTab(page, Q(sheet->Caption()));
        widgets_[sheet->Name()] = page;
        Follow(*sheet, page, [sheet, tabs, page] {
          int i = tabs->indexOf(page);
          tabs->setTabText(i, Q(sheet->Caption()));
          tabs->setTabVisible(i, sheet->TabVisible());
          tabs->setTabEnabled(i, sheet->Enabled());
        });
      }
      QObject::connect(tabs, &QTabWidget::currentChanged, [&pages](int index) {
        if (index != pages.ActivePageIndex()) pages.SelectFromUser(index);
      });
      Follow(c, tabs, [&pages, tabs] {
        if (pages.ActivePageIndex() >= 0 && tabs->currentIndex() != pages.ActivePageIndex()) {
          QSignalBlocker block(tabs);
          tabs->setCurrentIndex(pages.ActivePageIndex());
        }
        tabs->setEnabled(pages.Enabled());
        tabs->setVisible(pages.Visible());
      });
      return tabs;
    }
    case ControlKind::Panel: {
      QWidget* w = MakeBoundWidget(c, host);
      if (static_cast<Panel&>(c).Horizontal()) {
        w->setLayout(new QHBoxLayout);
      } else {
        w->setLayout(new QVBoxLayout);
      }
      BuildChildren(&c, w);
      return w;
    }
    default:
      return MakeBoundWidget(c, host);
  }
}

void WindowView::SyncWindow() {
  setWindowTitle(Q(model_.Caption()));
  if (model_.StayOnTop() != bool(windowFlags() & Qt::WindowStaysOnTopHint)) {
    setWindowFlag(Qt::WindowStaysOnTopHint, model_.StayOnTop());
  }
  if (model_.Borderless() != bool(windowFlags() & Qt::FramelessWindowHint)) {
    setWindowFlag(Qt::FramelessWindowHint, model_.Borderless());
    if (model_.Borderless()) {
      menuBar()->hide();
      if (auto* scroll = qobject_cast<QScrollArea*>(centralWidget())) {
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->widget()->layout()->setContentsMargins(0, 0, 0, 0);
      }
    }
  }
  if (model_.Visible() != isVisible()) setVisible(model_.Visible());
  if (model_.State() == WindowState::Minimized && !isMinimized()) showMinimized();
  if (model_.Visible() && model_.State() == WindowState::Maximized && !isMaximized()) {
    showMaximized();
  }
}

// Keys reach the model as the codes its handlers compare with (Enter 13,
// the keypad's "*" 106 ...), not as Qt's own.
void WindowView::keyPressEvent(QKeyEvent* e) {
  const int key = VirtualKeyFromQt(e->key(), e->modifiers());
  if (model_.OnKeyDown && key != 0) {
    model_.OnKeyDown(key, ShiftFromQt(e->modifiers(), Qt::NoButton));
  }
  QMainWindow::keyPressEvent(e);
}

// A held key repeats its presses but is released once.
void WindowView::keyReleaseEvent(QKeyEvent* e) {
  const int key = VirtualKeyFromQt(e->key(), e->modifiers());
  if (key != 0 && !e->isAutoRepeat()) model_.KeyUp(key, ShiftFromQt(e->modifiers(), Qt::NoButton));
  QMainWindow::keyReleaseEvent(e);
}

// The operator's resizing reaches the model (windows that lay out their
// pictures by their size, such as the mini source).
void WindowView::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (!isVisible()) return;
  Bounds b = model_.GetBounds();
  if (b.width == width() && b.height == height()) return;
  b.width = width();
  b.height = height();
  model_.SetBounds(b);
}

void WindowView::closeEvent(QCloseEvent* e) {
  // The model decides: it may refuse, or hide the window.
  if (model_.Close()) {
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace orniva
