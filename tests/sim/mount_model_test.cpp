#include "sim/mount_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sky/sky_angles.h"

namespace orniva {
namespace {

constexpr int64_t kWall = 1781000000000LL;  // a night in June 2026
constexpr double kRa = 10 * 3600 * 15.0, kDec = 20 * 3600.0;

MountParameters Steady() {
  MountParameters p;
  p.periodicAmplitude = 0;
  p.harmonicAmplitude = 0;
  return p;
}

TEST(MountModel, PulsesMoveByRateTimesDuration) {
  struct Case {
    MountDirection direction;
    int64_t ms;
    double rate;
    double dRa, dDec;  // arcseconds of right ascension and declination
  } cases[] = {
      {MountDirection::North, 1000, 0.5, 0, 0.5 * kSiderealRate},
      {MountDirection::South, 400, 0.5, 0, -0.2 * kSiderealRate},
      {MountDirection::East, 2000, 0.5, kSiderealRate, 0},
      {MountDirection::West, 250, 8, -2 * kSiderealRate, 0},
  };
  for (const Case& c : cases) {
    MountModel mount(Steady(), kRa, kDec, 0, kWall);
    mount.Pulse(c.direction, c.ms, c.rate, 5000);
    // Half way, the move is half done; long after, it has stopped.
    const SimPointing half = mount.Pointing(5000 + c.ms / 2);
    EXPECT_NEAR(half.ra - kRa, c.dRa / 2, 1e-6);
    EXPECT_NEAR(half.dec - kDec, c.dDec / 2, 1e-6);
    const SimPointing after = mount.Pointing(60000);
    EXPECT_NEAR(after.ra - kRa, c.dRa, 1e-6);
    EXPECT_NEAR(after.dec - kDec, c.dDec, 1e-6);
  }
}

TEST(MountModel, MovesAtTheChosenRateUntilStopped) {
  MountModel mount(Steady(), kRa, kDec, 0, kWall);
  mount.SetRate(1);
  mount.StartMove(MountDirection::North, 1000);
  mount.StopMove(MountDirection::South, 2000);  // not the moving direction: ignored
  mount.StopMove(MountDirection::North, 3000);
  EXPECT_NEAR(mount.Pointing(10000).dec - kDec, 8 * kSiderealRate * 2, 1e-6);
  EXPECT_NEAR(mount.ReportedDec(10000) - kDec, 8 * kSiderealRate * 2, 1e-6);
}

TEST(MountModel, DeclinationSlackIsTakenUpAtEachReversal) {
  MountParameters p = Steady();
  p.decBacklash = 20;
  MountModel mount(p, kRa, kDec, 0, kWall);
  mount.Pulse(MountDirection::North, 1000, 8, 0);  // engaged northwards: moves at once
  EXPECT_NEAR(mount.Pointing(2000).dec - kDec, 8 * kSiderealRate, 1e-6);
  mount.Pulse(MountDirection::South, 1000, 8, 2000);  // the first 20" only turn the gears
  EXPECT_NEAR(mount.Pointing(2100).dec - kDec, 8 * kSiderealRate, 1e-6);
  EXPECT_NEAR(mount.Pointing(4000).dec - kDec, 20, 1e-6);
  mount.Pulse(MountDirection::South, 500, 8, 4000);  // same way: no slack
  EXPECT_NEAR(mount.Pointing(5000).dec - kDec, 20 - 4 * kSiderealRate, 1e-6);
}

TEST(MountModel, GotoSlewsAndEndsOnTheTarget) {
  MountModel mount(Steady(), kRa, kDec, 0, kWall);
  const double ra = kRa + 3 * 3600 * 15.0, dec = kDec - 5 * 3600.0;  // 45° and 5° away
  mount.Goto(ra, dec, 1000);
  const double slewMs = 45 * 3600 / (720 * kSiderealRate) * 1000;
  EXPECT_TRUE(mount.Slewing(1000));
  EXPECT_TRUE(mount.Slewing(1000 + static_cast<int64_t>(slewMs) - 10));
  EXPECT_FALSE(mount.Slewing(1000 + static_cast<int64_t>(slewMs) + 10));
  const SimPointing mid = mount.Pointing(1000 + static_cast<int64_t>(slewMs / 2));
  EXPECT_GT(mid.ra, kRa + 3600);
  EXPECT_LT(mid.ra, ra - 3600);
  const SimPointing end = mount.Pointing(60000);
  EXPECT_NEAR(end.ra, ra, 1e-3);
  EXPECT_NEAR(end.dec, dec, 1e-3);
  // Across 0 h the short way round.
  mount.Goto(1800, dec, 60000);
  EXPECT_FALSE(mount.Slewing(60000 + 60000));
  EXPECT_NEAR(mount.Pointing(200000).ra, 1800, 1e-3);
}

TEST(MountModel, SyncChangesTheCoordinatesNotThePointing) {
  MountModel mount(Steady(), kRa, kDec, 0, kWall);
  mount.Sync(kRa + 100, kDec - 50, 1000);
  EXPECT_NEAR(mount.ReportedRa(2000), kRa + 100, 1e-6);
  EXPECT_NEAR(mount.ReportedDec(2000), kDec - 50, 1e-6);
  EXPECT_NEAR(mount.Pointing(2000).ra, kRa, 1e-6);
  mount.Goto(kRa + 100 + 600, kDec - 50, 3000);  // 600" east in the synced coordinates
  EXPECT_NEAR(mount.Pointing(100000).ra, kRa + 600, 1e-3);
}

TEST(MountModel, WithoutTrackingTheSkyTurns) {
  MountModel mount(Steady(), kRa, kDec, 0, kWall);
  mount.SetTracking(false, 1000);
  EXPECT_NEAR(mount.Pointing(11000).ra - kRa, 10 * kSiderealRate, 1e-6);
  mount.SetTracking(true, 11000);
  EXPECT_NEAR(mount.Pointing(50000).ra - kRa, 10 * kSiderealRate, 1e-6);
}

struct DriftCase {
  const char* name;
  double altitude, azimuth;  // polar axis errors, arcseconds
  double hourAngle, dec;     // degrees
};

// A star tracked about a misplaced axis drifts, against the stars, at the
// small-angle rates (ω the sidereal rate in radians per second, H the hour
// angle, φ the latitude):
//   declination        ω (az cos φ cos H + alt sin H)
//   right ascension    ω tan δ (alt cos H − az cos φ sin H)
//   field rotation     ω (alt cos H − az cos φ sin H) / cos δ
// so with the pole too high a star in the east drifts north in the
// eyepiece (the telescope south of it), and with the pole east of the true
// one a star on the meridian drifts south.
TEST(MountModel, MisalignedPoleDriftsAtTheSmallAngleRates) {
  const DriftCase cases[] = {
      {"pole_high_star_east", 1800, 0, -90, 20},
      {"pole_east_star_south", 0, 1800, 0, 0},
      {"pole_low_and_east_star_west", -1800, 1200, 45, 60},
      {"pole_high_and_west_southern_star", 600, -900, -30, -30},
      {"near_the_pole", 60, -45, 15, 88},
  };
  const double omega = kSiderealRate * kRadianPerArcsec;
  const double cosLat = std::cos(45 * kRadianPerDegree);
  for (const DriftCase& c : cases) {
    SCOPED_TRACE(c.name);
    MountParameters p = Steady();
    p.polarAltitudeError = c.altitude;
    p.polarAzimuthError = c.azimuth;
    MountModel probe(p, 0, 0, 0, kWall);
    const double ra = probe.HourAngle(0, 10000) - c.hourAngle * 3600;  // H at 10 s
    MountModel mount(p, ra, c.dec * 3600, 0, kWall);
    // The mount starts on the star it was set on.
    EXPECT_NEAR(std::remainder(mount.Pointing(0).ra - ra, kArcsecFullTurn), 0, 1e-6);
    EXPECT_NEAR(mount.Pointing(0).dec, c.dec * 3600, 1e-6);
    const SimPointing a = mount.Pointing(9000), b = mount.Pointing(11000);
    const double h = c.hourAngle * kRadianPerDegree, d = c.dec * kRadianPerDegree;
    const double decRate = omega * (c.azimuth * cosLat * std::cos(h) + c.altitude * std::sin(h));
    const double turn = omega * (c.altitude * std::cos(h) - c.azimuth * cosLat * std::sin(h));
    // The terms of the second order in the error (radians) stay below it.
    const double error = std::hypot(c.altitude, c.azimuth);
    const double tolerance = 2 * error * kRadianPerArcsec * omega * error / std::cos(d);
    EXPECT_NEAR((b.dec - a.dec) / 2, decRate, tolerance);
    EXPECT_NEAR(std::remainder(b.ra - a.ra, kArcsecFullTurn) / 2, turn * std::tan(d), tolerance);
    EXPECT_NEAR((b.rotation - a.rotation) / 2, turn / std::cos(d), tolerance);
  }
}

TEST(MountModel, MisalignedAxisIsAnExactRotation) {
  const PolarAxis axis{2400, -3000, 45 * 3600.0};
  // The mount's pole stands still on the sky at the angle between the two
  // axes from the true pole, whatever the mount's hour angle.
  const double lat = 45 * kRadianPerDegree, alt = lat + 2400 * kRadianPerArcsec;
  const double az = -3000 * kRadianPerArcsec;
  const double apart =
      std::acos(std::cos(alt) * std::cos(az) * std::cos(lat) + std::sin(alt) * std::sin(lat)) *
      kArcsecPerRadian;
  const AxisPosition first = MountToSky(axis, 0, 90 * 3600.0);
  EXPECT_NEAR(90 * 3600.0 - first.dec, apart, 1e-6);
  for (double h : {-150.0, -40.0, 70.0, 179.0}) {
    const AxisPosition pole = MountToSky(axis, h * 3600 * 15, 90 * 3600.0);
    EXPECT_NEAR(pole.dec, first.dec, 1e-6);
    EXPECT_NEAR(std::remainder(pole.hourAngle - first.hourAngle, kArcsecFullTurn), 0, 1e-4);
  }
  // There and back, near the pole too.
  for (double dec : {-60.0, 0.0, 45.0, 89.0, 89.9}) {
    const AxisPosition sky = MountToSky(axis, 20000, dec * 3600);
    const AxisPosition back = SkyToMount(axis, sky.hourAngle, sky.dec);
    EXPECT_NEAR(std::remainder(back.hourAngle - 20000, kArcsecFullTurn), 0, 1e-5) << dec;
    EXPECT_NEAR(back.dec, dec * 3600, 1e-5) << dec;
  }
}

}  // namespace
}  // namespace orniva
