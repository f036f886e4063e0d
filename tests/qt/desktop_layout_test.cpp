// The desktop view of the whole program: tool bars, status bar, forms laid
// out as a desktop program lays them out, every window at its natural size.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <vector>

#include "core/virtual_event_loop.h"
#include "offscreen_app.h"
#include "processing/tfrm_tool_images.h"
#include "program/program.h"
#include "qt/window_view.h"

namespace orniva {
namespace {

struct DesktopLayout : ::testing::Test {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  std::unique_ptr<Program> program;
  std::vector<std::unique_ptr<WindowView>> views;

  void SetUp() override {
    EnsureOffscreenApplication();
    program = std::make_unique<Program>(loop, dialogs);
    program->App().SetScreenSize(1280, 800);
    for (Window* w : program->App().Windows()) views.push_back(std::make_unique<WindowView>(*w));
    program->Activate();
  }
  WindowView& View(const std::string& name) {
    for (auto& v : views)
      if (v->Model().Name() == name) return *v;
    throw std::runtime_error("no view " + name);
  }
  static std::vector<std::string> BarWidgets(QToolBar* bar) {
    std::vector<std::string> names;
    for (QAction* a : bar->actions())
      if (QWidget* w = bar->widgetForAction(a); w && !w->objectName().isEmpty())
        names.push_back(w->objectName().toStdString());
    return names;
  }
};

TEST_F(DesktopLayout, MainWindowHasItsTwoToolBarsAndAStatusBar) {
  WindowView& main = View("TFRM_Alv");
  QToolBar* one = main.findChild<QToolBar*>("ToolBar1");
  QToolBar* two = main.findChild<QToolBar*>("ToolBar2");
  ASSERT_TRUE(one && two);
  const std::vector<std::string> first = BarWidgets(one), second = BarWidgets(two);
  ASSERT_GE(first.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4),
            (std::vector<std::string>{"SPDB_Ouvrir", "SPDB_Enregistrer", "SPDB_Sequenceur",
                                      "SPDB_Cam_Start_1"}));
  EXPECT_EQ(std::vector<std::string>(first.end() - 2, first.end()),
            (std::vector<std::string>{"SPDB_Executer", "SPDB_Abort"}));
  EXPECT_EQ(second.front(), "SPDB_Nite");
  EXPECT_EQ(second[1], "SPDB_Cam_Start_2");
  EXPECT_EQ(second.back(), "PNL_Action");
  // The buttons follow the model: camera 1 is stopped, so only its start is
  // enabled; the hint is the tooltip; an icon from the theme where one fits.
  auto* start = main.findChild<QToolButton*>("SPDB_Cam_Start_1");
  auto* stop = main.findChild<QToolButton*>("SPDB_Cam_Stop_1");
  ASSERT_TRUE(start && stop);
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_EQ(start->toolTip(), "Camera 1 : Demarrer");
  auto* seuils = main.findChild<QToolButton*>("SPDB_Seuils");
  ASSERT_NE(seuils, nullptr);
  EXPECT_EQ(seuils->text(), "Seuils");
  // A tool button that shows a window pops back up after the click.
  seuils->click();
  EXPECT_FALSE(seuils->isChecked());
  EXPECT_TRUE(program->Get<TFRM_Tool_Images>().Visible());

  ASSERT_NE(main.statusBar(), nullptr);
  auto* camera = main.statusBar()->findChild<QLabel*>("LBL_Etat_Cam1");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->text(), "Camera 1 : arretee");
}

TEST_F(DesktopLayout, CaptionsSitBesideTheirFieldsAndBarsShowTheirValue) {
  TFRM_Tool_Images& tools = program->Get<TFRM_Tool_Images>();
  WindowView& view = View("TFRM_Tool_Images");
  tools.ShowOnScreen();
  tools.PGC_Images.SetActivePage(tools.TBS_Integration);
  view.show();
  QApplication::processEvents();
  auto* caption = view.findChild<QLabel*>("LBL_Decompte");
  auto* field = view.findChild<QLineEdit*>("EDT_Decompte");
  ASSERT_TRUE(caption && field);
  const QPoint c = caption->mapTo(&view, caption->rect().center());
  const QPoint f = field->mapTo(&view, field->rect().center());
  EXPECT_LT(c.x(), f.x());
  EXPECT_NEAR(c.y(), f.y(), 4);

  tools.SCB_Minimum.SetPosition(1234);
  auto* value = view.findChild<QLabel*>("SCB_Minimum.Value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(), "1234");
}

// At 1280 x 800 every window shows whole at its natural size, without a
// scroll bar, but the script editor; each is saved as a picture.
TEST_F(DesktopLayout, EveryWindowFitsTheScreenAtItsNaturalSize) {
  const QString dir = QString(ORNIVA_SCREENSHOT_DIR) + "/windows";
  QDir().mkpath(dir);
  std::vector<std::string> scrolled, tooLarge;
  for (auto& view : views) {
    const std::string name = view->Model().Name();
    if (view->Model().Borderless()) continue;  // sized by the program itself
    if (qobject_cast<QScrollArea*>(view->centralWidget())) scrolled.push_back(name);
    if (view->width() > 1280 || view->height() > 800) tooLarge.push_back(name);
    EXPECT_TRUE(view->grab().save(dir + "/" + QString::fromStdString(name) + ".png")) << name;
  }
  EXPECT_EQ(scrolled, std::vector<std::string>{}) << "with a scroll area";
  EXPECT_EQ(tooLarge, std::vector<std::string>{}) << "larger than the screen";
}

}  // namespace
}  // namespace orniva
