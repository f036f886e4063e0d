// Collimation on a defocused star read from image files: the detection
// zone holds the outer rim's centre, the radial scan the centre of the
// secondary mirror's shadow, and the page shows both.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "acquisition/bmp_file.h"
#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

// A defocused star: a bright disc of radius outer around (cx, cy) with the
// dark shadow of the secondary (radius inner) shifted by (sx, sy).
Image DefocusedStar(int w, int h, double cx, double cy, double outer, double inner, double sx,
                    double sy) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool disc = std::hypot(x - cx, y - cy) <= outer;
      const bool shadow = std::hypot(x - cx - sx, y - cy - sy) <= inner;
      const uint8_t v = disc && !shadow ? 200 : 12;
      image.SetPixel(x, y, Bgr{v, v, v});
    }
  return image;
}

struct Offset {
  const char* name;
  int sx, sy;
};
void PrintTo(const Offset& o, std::ostream* os) {
  *os << o.name;
}
class Collimation : public ::testing::TestWithParam<Offset> {};

TEST_P(Collimation, FindsTheShadowOffsetFromTheRim) {
  const Offset& o = GetParam();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orniva_collim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "defocused.bmp").string();
  {
    const std::vector<uint8_t> bytes =
        EncodeBmp(DefocusedStar(320, 240, 150, 110, 30, 12, o.sx, o.sy));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  program.Activate();
  TFRM_Alv& alv = program.Main();
  auto& suivi = program.Get<TFRM_Tool_Suivi>();
  suivi.TNI_Taille_ZDetect.SetValue(90);
  program.Files().OpenFileSource(kLoadImage, file);
  ASSERT_TRUE(alv.MNU_Collimation.Enabled());
  alv.MNU_Collimation.Click();
  EXPECT_EQ(program.Operations().State(), GuidedOperations::kCollimationArmed);
  EXPECT_TRUE(suivi.CKB_Suivi.Checked());
  EXPECT_TRUE(suivi.RDB_Cadres.Checked());
  alv.Image1.OnMouseUp(MouseButton::Left, kLeft, 148, 112);
  alv.SPDB_Executer.Click();
  EXPECT_EQ(program.Operations().State(), GuidedOperations::kCollimationRunning);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(program.Files().LoadImage());
  EXPECT_NEAR(alv.Zones.centreX, 150, 1);
  EXPECT_NEAR(alv.Zones.centreY, 110, 1);
  const IntPoint radial = suivi.Track.radialCentre;
  EXPECT_NEAR(radial.x - alv.Zones.centreX, o.sx, 1);
  EXPECT_NEAR(radial.y - alv.Zones.centreY, o.sy, 1);
  // "Arrêter": the radial scan stops with the operation.
  alv.SPDB_Abort.Click();
  EXPECT_EQ(program.Operations().State(), GuidedOperations::kCollimationArmed);
  EXPECT_FALSE(suivi.CollimationRunning);
  program.Shutdown();
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shadows, Collimation,
                         ::testing::Values(Offset{"centred", 0, 0}, Offset{"right_up", 5, -3},
                                           Offset{"left_down", -4, 6}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orniva
