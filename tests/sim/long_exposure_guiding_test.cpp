// Self-guiding during long exposures: a series of ten one-minute exposures
// on the simulated mount with its periodic error, guided on the odd field's
// short exposures through the relay box that shares the camera's port,
// against the same series unguided.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "guiding_rig.h"
#include "telescope/tfrm_longuepose.h"

namespace orniva {
namespace {

SimulatorSettings GuidedSeriesSky() {
  SimulatorSettings s = GuidingSky(0, true);
  s.longExposureLines = LongExposureLines{};
  return s;
}

// Ten exposures of 60 s, self-guided on the odd lines or not; the true
// offsets of the star from where it was (or from the lock point) sampled
// every second of the series.
struct SeriesResult {
  double rms = 0;       // arcseconds, about the lock point
  double maxDrift = 0;  // arcseconds, the farthest from the start
  int exposures = 0;
};

// "Poses longues" (from the stream through image mode), self-guiding on
// the odd lines or not, count exposures of lengthMs.
TFRM_Longuepose& PrepareSeries(GuidingRig& rig, bool selfGuided, int lengthMs, int count) {
  TFRM_Longuepose& w = rig.program.Get<TFRM_Longuepose>();
  rig.program.Cameras().Cam1.MNU_Image.Click();
  rig.program.Cameras().Cam1.MNU_PoseLongue.Click();
  EXPECT_TRUE(w.Visible());
  rig.pref.Poselongue.CBX_Ligne_guidage.SetItemIndex(1);
  w.CKB_Selfguide_Active.SetChecked(selfGuided);
  w.SPED_Vesta_Pose.SetValue(lengthMs);
  w.SPED_Vesta_Pose_Guidage.SetValue(500);
  w.SPED_Nb_Poses.SetValue(count);
  return w;
}

// The mount calibrated on Vega, the star clicked, autoguiding on.
bool GuideOnVega(GuidingRig& rig) {
  // The camera's lines rest from its start on.
  rig.pref.Camera.CKB_VestaMod.SetChecked(true);
  if (!rig.Start(GuideLink::Relays) || !rig.Calibrate()) return false;
  rig.ClickStar();
  rig.suivi.RDB_Autoguidage.Click();
  return rig.suivi.RDB_Autoguidage.Checked();
}

SeriesResult RunSeries(GuidingRig& rig, bool selfGuided) {
  TFRM_Longuepose& w = PrepareSeries(rig, selfGuided, 60000, 10);
  const Point lock = rig.alv.Zones.Centre();
  double x0 = 0, y0 = 0;
  rig.StarAt(x0, y0);
  const double scale = rig.Scale();
  const int64_t t0 = rig.loop.NowMs();
  w.BTN_Demarrer_Pose.Click();
  SeriesResult r;
  double sum = 0;
  int n = 0;
  while (w.SeriesRunning() && rig.loop.NowMs() - t0 < 15 * 60000) {
    rig.loop.RunFor(1000);
    double x = 0, y = 0;
    if (!rig.StarAt(x, y)) continue;
    sum += std::pow((x - lock.x) * scale, 2) + std::pow((y - lock.y) * scale, 2);
    ++n;
    r.maxDrift = std::max(r.maxDrift, std::hypot(x - x0, y - y0) * scale);
  }
  r.rms = n ? std::sqrt(sum / n) : 1e9;
  for (const auto& c : rig.observatory->Port().Record().Changes())
    if (c.ms >= t0 && c.line == "0378.D1" && c.level == 1) ++r.exposures;  // read-outs
  EXPECT_FALSE(w.SeriesRunning());
  return r;
}

TEST(LongExposureGuiding, SelfGuidedSeriesHoldsTheStarWhereTheUnguidedOneDrifts) {
  SeriesResult guided, unguided;
  {
    GuidingRig rig(GuidedSeriesSky());
    ASSERT_TRUE(GuideOnVega(rig));
    ASSERT_TRUE(rig.program.Get<TFRM_Longuepose>().CKB_Selfguide_Active.Enabled());
    guided = RunSeries(rig, true);
  }
  {
    GuidingRig rig(GuidedSeriesSky());
    // The camera's lines rest from its start on.
    rig.pref.Camera.CKB_VestaMod.SetChecked(true);
    ASSERT_TRUE(rig.Start(GuideLink::Relays));
    rig.ClickStar();
    unguided = RunSeries(rig, false);
  }
  std::printf("self-guided RMS %.2f\" (drift %.2f\"), unguided drift %.2f\"\n", guided.rms,
              guided.maxDrift, unguided.maxDrift);
  EXPECT_EQ(guided.exposures, 10);
  EXPECT_EQ(unguided.exposures, 10);
  EXPECT_LE(guided.rms, 2.0);
  EXPECT_GT(unguided.maxDrift, 10.0);
}

// With an offset file the lock point moves at the end of each exposure; the
// next exposure starts only once the guiding has moved the mount there and
// the relays have let go.
TEST(LongExposureGuiding, NextExposureWaitsForTheCorrectionAfterALockPointShift) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("orniva_le_decalage_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(file) << "8,0\r\n-8,0\r\n";
  GuidingRig rig(GuidedSeriesSky());
  ASSERT_TRUE(GuideOnVega(rig));
  rig.pref.EDT_Fichier_Decalage.SetText(file.string());
  rig.pref.CKB_Fichier_decalage.SetChecked(true);
  TFRM_Longuepose& w = PrepareSeries(rig, true, 10000, 3);
  const Point lock = rig.alv.Zones.Centre();
  const int64_t t0 = rig.loop.NowMs();
  w.BTN_Demarrer_Pose.Click();
  ASSERT_TRUE(rig.loop.RunUntil([&] { return !w.SeriesRunning(); }, 120000));
  EXPECT_EQ(rig.alv.Zones.Centre(), (Point{lock.x + 8, lock.y}));  // shifted 3 times
  // The even field's line: read-outs (released) and the next starts; the
  // relays on pins 6 to 9 (bits 4 to 7, closed at 1).
  std::vector<int64_t> readOuts, starts;
  int relayLevels[8] = {};
  std::vector<std::pair<int64_t, int>> relayCount;  // time, closed relays after the change
  for (const auto& c : rig.observatory->Port().Record().Changes()) {
    if (c.ms >= t0 && c.line == "0378.D1") (c.level ? readOuts : starts).push_back(c.ms);
    for (int bit = 4; bit < 8; ++bit)
      if (c.line == "0378.D" + std::to_string(bit)) {
        relayLevels[bit] = c.level;
        relayCount.emplace_back(c.ms,
                                relayLevels[4] + relayLevels[5] + relayLevels[6] + relayLevels[7]);
      }
  }
  ASSERT_EQ(readOuts.size(), 3u);
  ASSERT_EQ(starts.size(), 3u);  // the mode on, then two exposures
  for (int k = 0; k < 2; ++k) {
    const int64_t r = readOuts[k], s = starts[k + 1];
    bool corrected = false;
    int closedAtStart = 0;
    for (const auto& [ms, closed] : relayCount) {
      if (ms > r && ms <= s && closed > 0) corrected = true;
      if (ms <= s) closedAtStart = closed;
    }
    EXPECT_TRUE(corrected) << "exposure " << k + 2;
    EXPECT_EQ(closedAtStart, 0) << "exposure " << k + 2;
    EXPECT_GT(s - r, 150) << "exposure " << k + 2;
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace orniva
