/*
 * Checks that a WindowView built over a model window keeps the Qt widgets and the model in step in
 * both directions: check box, spin box, tab page, menu action, visibility, picture pixels, mouse
 * presses and key codes. The fixture makes one offscreen application per suite, then an
 * Application on a virtual event loop with headless dialogs, and a TFRM_Demo model in it. Each
 * test builds the view over that model before calling Show. Widgets are found by the model
 * controls' names, through WidgetFor or findChild.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "core/virtual_event_loop.h"
#include "offscreen_app.h"
#include "qt/picture_widget.h"
#include "qt/window_view.h"
#include "ui/controls.h"

namespace orniva {
namespace {

// Members are initialised in declaration order, and each control takes its parent by reference, so
// a parent must be declared above its children.
class TFRM_Demo : public Window {
 public:
  explicit TFRM_Demo(Application& app) : Window(app, "TFRM_Demo", "Demo") {
    SetBounds({0, 0, 420, 380});
    // The red fill is what the picture test expects to read back at (3, 3) as QColor(200, 30, 30).
    Image1.Bitmap().Fill(Rgb(200, 30, 30));
  }
  PageControl PGC_Main{*this, "PGC_Main"};
  TabSheet TBS_Reglages{PGC_Main, "TBS_Reglages", "Reglages"};
  GroupBox GRB_Satur{TBS_Reglages, "GRB_Satur", "Saturation"};
  CheckBox CKB_Satur{GRB_Satur, "CKB_Satur", "Seuil de saturation"};
  SpinEdit SPED_Seuil{GRB_Satur, "SPED_Seuil", 255, 0, 255};
  TabSheet TBS_Image{PGC_Main, "TBS_Image", "Image"};
  Picture Image1{TBS_Image, "Image1", 64, 48};
  MenuItem MNU_Fichier{*this, "MNU_Fichier", "Fichier"};
  MenuItem MNU_Quitter{MNU_Fichier, "MNU_Quitter", "Quitter"};
};

// The members are built in the order written: loop and dialogs before app, which takes both, and
// app before model.
struct QtFixture : ::testing::Test {
  static void SetUpTestSuite() { EnsureOffscreenApplication(); }
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Application app{loop, dialogs};
  TFRM_Demo model{app};
};

TEST_F(QtFixture, WidgetsAndModelFollowEachOther) {
  WindowView view(model);
  model.Show();
  ASSERT_TRUE(view.isVisible());
  EXPECT_EQ(view.windowTitle(), "Demo");

  int clicks = 0;
  model.CKB_Satur.OnClick = [&] { ++clicks; };
  auto* box = qobject_cast<QCheckBox*>(view.WidgetFor("CKB_Satur"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Seuil de saturation");
  // The operator clicks: the model changes and its handler runs once.
  box->click();
  EXPECT_TRUE(model.CKB_Satur.Checked());
  EXPECT_EQ(clicks, 1);
  // The model changes: the widget follows.
  model.CKB_Satur.SetChecked(false);
  EXPECT_FALSE(box->isChecked());
  model.CKB_Satur.SetEnabled(false);
  EXPECT_FALSE(box->isEnabled());

  auto* spin = qobject_cast<QSpinBox*>(view.WidgetFor("SPED_Seuil"));
  ASSERT_NE(spin, nullptr);
  spin->setValue(100);
  EXPECT_EQ(model.SPED_Seuil.Value(), 100);
  model.SPED_Seuil.SetValue(20);
  EXPECT_EQ(spin->value(), 20);

  auto* tabs = view.findChild<QTabWidget*>("PGC_Main");
  ASSERT_NE(tabs, nullptr);
  model.PGC_Main.SetActivePage(model.TBS_Image);
  // TBS_Image is the second page added to PGC_Main, so its tab index is 1.
  EXPECT_EQ(tabs->currentIndex(), 1);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(model.PGC_Main.ActivePageIndex(), 0);

  bool quit = false;
  model.MNU_Quitter.OnClick = [&] { quit = true; };
  QAction* action = view.findChild<QAction*>("MNU_Quitter");
  ASSERT_NE(action, nullptr);
  action->trigger();
  EXPECT_TRUE(quit);

  model.Hide();
  EXPECT_FALSE(view.isVisible());
}

TEST_F(QtFixture, PicturesShowTheModelBytesAndAScreenshotIsSaved) {
  WindowView view(model);
  model.Show();
  model.PGC_Main.SetActivePage(model.TBS_Image);
  auto* picture = view.findChild<PictureWidget*>("Image1");
  ASSERT_NE(picture, nullptr);
  QImage shared = picture->View();
  // The widget's image points at the model bitmap's own bytes, so a SetPixel on the model is
  // visible at once without repainting.
  EXPECT_EQ(shared.constBits(), model.Image1.Bitmap().Bits());  // no copy
  EXPECT_EQ(shared.pixelColor(3, 3), QColor(200, 30, 30));
  model.Image1.Bitmap().SetPixel(3, 3, Rgb(0, 255, 0));
  EXPECT_EQ(picture->View().pixelColor(3, 3), QColor(0, 255, 0));

  int downX = -1, downY = -1;
  // Only a right press with shift held is recorded, so the expected (10, 12) also shows that the
  // button and modifier arrive.
  model.Image1.OnMouseDown = [&](MouseButton b, unsigned shift, int x, int y) {
    if (b == MouseButton::Right && (shift & kShift)) downX = x, downY = y;
  };
  QTest::mousePress(picture, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 12));
  EXPECT_EQ(downX, 10);
  EXPECT_EQ(downY, 12);

  // The folder comes from the build; mkpath creates it when absent so that the save can succeed.
  QDir().mkpath(ORNIVA_SCREENSHOT_DIR);
  QString path = QString(ORNIVA_SCREENSHOT_DIR) + "/window_view.png";
  QImage shot = view.grab().toImage();
  EXPECT_TRUE(shot.save(path));
  EXPECT_GT(shot.width(), 100);
}

// Keys reach the window's handlers as the codes they compare with, the
// keypad's apart from the main keyboard's, and a held key is released once.
TEST_F(QtFixture, KeysReachTheModelAsItsKeyCodes) {
  WindowView view(model);
  model.Show();
  std::vector<int> down, up;
  model.OnKeyDown = [&](int key, unsigned) { down.push_back(key); };
  model.OnKeyUp = [&](int key, unsigned) { up.push_back(key); };
  // The same Qt key maps to different codes on the keypad and on the main keyboard: Key_Plus gives
  // 107 with KeypadModifier and 187 without, and Key_7 gives 103 and 55.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, 13},    {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Escape, Qt::NoModifier, 27},    {Qt::Key_Clear, Qt::KeypadModifier, 12},
      {Qt::Key_Home, Qt::NoModifier, 36},      {Qt::Key_Up, Qt::NoModifier, 38},
      {Qt::Key_Insert, Qt::NoModifier, 45},    {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
      {Qt::Key_Plus, Qt::KeypadModifier, 107}, {Qt::Key_Slash, Qt::KeypadModifier, 111},
      {Qt::Key_Plus, Qt::NoModifier, 187},     {Qt::Key_7, Qt::KeypadModifier, 103},
      {Qt::Key_7, Qt::NoModifier, 55},         {Qt::Key_F9, Qt::NoModifier, 120},
      {Qt::Key_Q, Qt::NoModifier, 81},
  };
  for (const auto& c : cases) {
    down.clear();
    up.clear();
    QTest::keyPress(&view, c.key, c.modifiers);
    // An autorepeat release between press and release must not reach OnKeyUp, since up must hold
    // exactly one code.
    QKeyEvent repeat(QEvent::KeyRelease, c.key, c.modifiers, QString(), true);
    QApplication::sendEvent(&view, &repeat);
    QTest::keyRelease(&view, c.key, c.modifiers);
    EXPECT_EQ(down, std::vector<int>{c.code}) << QTest::toString(c.key);
    EXPECT_EQ(up, std::vector<int>{c.code}) << QTest::toString(c.key);
  }
  // A key no handler knows is not passed on.
  down.clear();
  // Key_VolumeUp has no code in the table, so OnKeyDown must not be called.
  QTest::keyPress(&view, Qt::Key_VolumeUp);
  EXPECT_TRUE(down.empty());
}

}  // namespace
}  // namespace orniva
