#include "sky/chart_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orniva {
namespace {

// Pixels further than this from the image are never drawn; keeping them out
// of the int conversion keeps huge values (near the antipode) harmless.
constexpr double kPixelLimit = 1.0e6;

}  // namespace

ChartProjection::ChartProjection(double centreRa, double centreDec, double fieldWidth, int width,
                                 int height)
    : ra0_(centreRa),
      dec0_(centreDec),
      field_(fieldWidth),
      width_(width),
      height_(height),
      scale_(width / fieldWidth),
      sinDec0_(std::sin(centreDec)),
      cosDec0_(std::cos(centreDec)),
      sinRa0_(std::sin(centreRa)),
      cosRa0_(std::cos(centreRa)) {}

bool ChartProjection::Project(double ra, double dec, double& x, double& y) const {
  return ProjectUnit(std::sin(ra), std::cos(ra), std::sin(dec), std::cos(dec), x, y);
}

bool ChartProjection::ProjectUnit(double sinRa, double cosRa, double sinDec, double cosDec,
                                  double& x, double& y) const {
  // Right ascensions are negated so that east lies to the left: the offset
  // is taken as centre − position.
  const double sinD = sinRa0_ * cosRa - cosRa0_ * sinRa;
  const double cosD = cosRa0_ * cosRa + sinRa0_ * sinRa;
  const double a = cosDec * sinD;
  const double b = sinDec * cosDec0_ - cosDec * sinDec0_ * cosD;
  // cos ρ, held within [-1, 1]; sin ρ from the same terms keeps ρ exact near
  // the centre, where the arc cosine alone would lose half the digits.
  const double cosRho = std::clamp(sinDec0_ * sinDec + cosDec0_ * cosDec * cosD, -1.0, 1.0);
  const double sinRho = std::hypot(a, b);
  if (sinRho == 0) {
    if (cosRho < 0) return false;  // the antipode
    x = y = 0;
    return true;
  }
  const double k = std::atan2(sinRho, cosRho) / sinRho;
  x = k * a;
  y = k * b;
  return std::isfinite(x) && std::isfinite(y);
}

double ChartProjection::CosVisibleRadius() const {
  const double rho = std::hypot(width_, height_) / 2 / scale_ + 1e-6;
  return rho >= std::numbers::pi ? -2.0 : std::cos(rho);
}

bool ChartProjection::PixelOf(double x, double y, int& px, int& py) const {
  const double fx = width_ / 2.0 + x * scale_;
  const double fy = height_ / 2.0 - y * scale_;
  if (!(std::fabs(fx) < kPixelLimit && std::fabs(fy) < kPixelLimit)) return false;
  // Rounded to nearest, halves to even.
  px = static_cast<int>(std::nearbyint(fx));
  py = static_cast<int>(std::nearbyint(fy));
  return true;
}

bool ChartProjection::ToImage(double ra, double dec, double& px, double& py) const {
  double x, y;
  if (!Project(ra, dec, x, y)) return false;
  px = width_ / 2.0 + x * scale_;
  py = height_ / 2.0 - y * scale_;
  return true;
}

bool ChartProjection::ToPixel(double ra, double dec, int& px, int& py) const {
  double x, y;
  return Project(ra, dec, x, y) && PixelOf(x, y, px, py);
}

void ChartProjection::ToSky(double px, double py, double& ra, double& dec) const {
  const double x = (px - width_ / 2.0) / scale_;
  const double y = (height_ / 2.0 - py) / scale_;
  const double rho = std::hypot(x, y);
  const double theta = std::atan2(x, -y);
  const double sinRho = std::sin(rho), cosRho = std::cos(rho);
  dec = std::asin(std::clamp(sinDec0_ * cosRho - cosDec0_ * sinRho * std::cos(theta), -1.0, 1.0)) +
        1e-8;
  ra = ra0_ -
       std::atan2(sinRho * std::sin(theta),
                  cosDec0_ * cosRho + sinDec0_ * sinRho * std::cos(theta)) -
       1e-8;
  constexpr double kTurn = 2 * std::numbers::pi;
  if (ra < 0) ra += kTurn;
  if (ra >= kTurn) ra -= kTurn;
}

}  // namespace orniva
