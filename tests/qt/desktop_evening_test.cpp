// A person's evening on the desktop program, under a real X server (Xvfb,
// started here): camera 1 on the simulated sky, Images > Integration from
// the menu, twenty frames integrated, Fichier > Enregistrer of the result
// page. Every window is then photographed at its natural size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "acquisition/bmp_file.h"
#include "acquisition/image_file.h"
#include "core/virtual_event_loop.h"
#include "processing/tfrm_tool_images.h"
#include "program/program.h"
#include "program/simulated_run.h"
#include "qt/window_view.h"
#include "sim/sim_camera.h"

namespace orniva {
namespace {

// An X server of our own for the whole test program: 1280 x 800.
class XServer {
 public:
  bool Start() {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/"})
      if (access((std::string(dir) + "Xvfb").c_str(), X_OK) == 0) found_ = true;
    if (!found_) return false;
    const std::string display = ":" + std::to_string(90 + getpid() % 100);
    pid_ = fork();
    if (pid_ == 0) {
      // It dies with the test, and keeps no pipe of the test's open.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) usleep(50000);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return std::filesystem::exists(socket);
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Found() const { return found_; }

 private:
  pid_t pid_ = -1;
  bool found_ = false;
};

QString Plain(QString text) {
  return text.remove('&');
}

struct DesktopEvening : ::testing::Test {
  static inline XServer* server = nullptr;
  static inline QApplication* app = nullptr;
  static void SetUpTestSuite() {
    server = new XServer;
    if (!server->Start()) return;
    static int argc = 1;
    static char name[] = "qt_desktop_tests";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
    delete server;
    server = nullptr;
  }

  VirtualEventLoop loop;
  HeadlessDialogs headless;
  PresetChoiceDialogs dialogs{headless};
  std::unique_ptr<Program> program;
  std::vector<std::unique_ptr<WindowView>> views;
  std::filesystem::path dir;

  void SetUp() override {
    if (!server->Found()) GTEST_SKIP() << "Xvfb missing (Debian package xvfb)";
    ASSERT_NE(app, nullptr) << "Xvfb did not start";
    dir = std::filesystem::temp_directory_path() / ("orniva_evening_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    dialogs.PreferItem(kSimulatorDriverName);
    program = std::make_unique<Program>(loop, dialogs);
    program->App().SetScreenSize(1280, 800);
    program->Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/");
    for (Window* w : program->App().Windows()) views.push_back(std::make_unique<WindowView>(*w));
    program->Activate();
    Settle(100);
  }
  void TearDown() override {
    if (program) program->Simulator().StopCamera();
    views.clear();
    program.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Program time passes while the X server paints.
  void Settle(int ms) {
    for (int t = 0; t < ms; t += 50) {
      loop.RunFor(50);
      QApplication::processEvents();
    }
  }
  WindowView& View(const std::string& name) {
    for (auto& v : views)
      if (v->Model().Name() == name) return *v;
    throw std::runtime_error("no view " + name);
  }
  // Clicks through the menu bar as a person does: the title, then each
  // item of the path, in the menus as they pop up.
  void ClickMenu(WindowView& view, const std::vector<QString>& path) {
    QMenuBar* bar = view.menuBar();
    QAction* action = nullptr;
    for (QAction* a : bar->actions())
      if (Plain(a->text()) == path[0]) action = a;
    ASSERT_NE(action, nullptr) << path[0].toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
    QMenu* menu = action->menu();
    for (size_t i = 1; i < path.size(); ++i) {
      ASSERT_NE(menu, nullptr);
      // A menu pops up once the X server has mapped it.
      for (int t = 0; t < 100 && !menu->isVisible(); ++t) QTest::qWait(20);
      ASSERT_TRUE(menu->isVisible()) << path[i - 1].toStdString();
      QAction* item = nullptr;
      for (QAction* a : menu->actions())
        if (Plain(a->text()) == path[i]) item = a;
      ASSERT_NE(item, nullptr) << path[i].toStdString();
      // A submenu opens as the pointer rests on its item; a command runs
      // on the click.
      QTest::mouseMove(menu, menu->actionGeometry(item).center());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      QTest::qWait(50);
      menu = item->menu();
    }
  }
  template <typename T>
  T* Widget(WindowView& view, const char* name) {
    return qobject_cast<T*>(view.WidgetFor(name));
  }
};

TEST_F(DesktopEvening, IntegrateTwentyFramesAndSaveTheResultPage) {
  WindowView& main = View("TFRM_Alv");
  ASSERT_TRUE(main.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  // Camera 1 from its tool-bar button; it streams the simulated sky.
  auto* start = Widget<QToolButton>(main, "SPDB_Cam_Start_1");
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  Settle(1000);
  ASSERT_TRUE(program->Main().Online(1));

  // Fonctions > Images > Integration brings the image tool up on its page.
  ClickMenu(main, {"Fonctions", "Images", "Integration"});
  Settle(100);
  WindowView& tools = View("TFRM_Tool_Images");
  ASSERT_TRUE(tools.isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tools));
  auto* frames = Widget<QSpinBox>(tools, "SPED_Nb_Bitmap");
  auto* active = Widget<QCheckBox>(tools, "CKB_Integration");
  auto* go = Widget<QPushButton>(tools, "BTN_Demarrer_Add");
  ASSERT_TRUE(frames && active && go);
  // On its box, as a person clicks it (the row is wider than the box).
  QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(8, active->height() / 2));
  Settle(100);
  ASSERT_TRUE(program->Get<TFRM_Tool_Images>().CKB_Integration.Checked());
  ASSERT_TRUE(frames->isEnabled());
  frames->setFocus();
  frames->selectAll();
  QTest::keyClicks(frames, "20");
  QTest::keyClick(frames, Qt::Key_Enter);
  QApplication::processEvents();
  EXPECT_EQ(program->Get<TFRM_Tool_Images>().SPED_Nb_Bitmap.Value(), 20);
  ASSERT_TRUE(go->isEnabled());
  QTest::mouseClick(go, Qt::LeftButton);
  TFRM_Tool_Images& images = program->Get<TFRM_Tool_Images>();
  for (int i = 0; i < 300 && images.Images.state.count[0] < 20; ++i) Settle(100);
  Settle(600);
  EXPECT_EQ(images.Images.state.count[0], 20);
  EXPECT_EQ(Widget<QLineEdit>(tools, "EDT_Decompte")->text(), "20");

  // The result page, saved from Fichier > Enregistrer.
  auto* pages = main.findChild<QTabWidget*>("PGC_Main");
  ASSERT_NE(pages, nullptr);
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
  QApplication::processEvents();
  ASSERT_EQ(program->Main().PGC_Main.ActivePageIndex(), 2);
  const std::string saved = (dir / "evening.bmp").string();
  headless.QueueText(saved);
  ClickMenu(main, {"Fichier", "Enregistrer"});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(saved, bytes).Ok()) << saved;
  Image page(1, 1);
  ASSERT_TRUE(DecodeBmp(bytes, page).Ok());
  // Stars: a few bright points on a dark sky.
  std::vector<int> levels;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      const Bgr p = page.Pixel(x, y);
      levels.push_back(std::max({p.b, p.g, p.r}));
    }
  std::sort(levels.begin(), levels.end());
  const int median = levels[levels.size() / 2], top = levels.back();
  EXPECT_LT(median, 80);
  EXPECT_GT(top - median, 100) << "no star on the saved page";

  // Every window as a person sees it at 1280 x 800, none with a scroll bar
  // but the script editor.
  const QString shots = QString(ORNIVA_SCREENSHOT_DIR) + "/desktop";
  QDir().mkpath(shots);
  EXPECT_TRUE(main.grab().save(shots + "/main_window.png"));
  EXPECT_TRUE(tools.grab().save(shots + "/image_tool.png"));
  ClickMenu(main, {"Fonctions", "Suivi/Autoguidage"});
  Settle(200);
  WindowView& tracking = View("TFRM_Tool_Suivi");
  EXPECT_TRUE(tracking.isVisible());
  EXPECT_TRUE(tracking.grab().save(shots + "/tracking_window.png"));
  std::vector<std::string> scrolled;
  for (auto& view : views) {
    if (view->Model().Borderless()) continue;
    const bool shown = view->isVisible();
    view->show();
    QApplication::processEvents();
    if (qobject_cast<QScrollArea*>(view->centralWidget())) scrolled.push_back(view->Model().Name());
    EXPECT_TRUE(
        view->grab().save(shots + "/" + QString::fromStdString(view->Model().Name()) + ".png"));
    if (!shown) view->hide();
  }
  EXPECT_EQ(scrolled, std::vector<std::string>{});
}

}  // namespace
}  // namespace orniva
