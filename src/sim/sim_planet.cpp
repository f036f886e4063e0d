/*
 * Draws a planet's disc into a frame of electrons. PlanetSurface gives the relative brightness at
 * a point of the unit disc, combining limb darkening, tilted belts, festoons and an oval spot.
 * AddPlanet samples that function over a square patch around the disc, scales it by brightness and
 * exposure, and blurs the patch with two BlurPass calls. It then adds the patch onto the frame
 * wherever the two overlap. Working in a private patch lets the blur spread light past the disc's
 * edge without disturbing other light already in the frame.
 */
#include "sim/sim_planet.h"

#include <algorithm>
#include <cmath>

namespace orniva {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One separable pass of a Gaussian blur of a w × h patch, along x when
// `rows` is true.
void BlurPass(std::vector<float>& patch, int w, int h, const std::vector<float>& kernel,
              bool rows) {
  // half is the kernel's reach on either side. AddPlanet builds the kernel with 2 half + 1 taps,
  // so the index j - i + half runs from 0 to 2 half.
  const int half = static_cast<int>(kernel.size() / 2);
  // Sums go to a scratch line first, because each output needs neighbours that writing in place
  // would already have overwritten. The line is sized for the longer axis, so one buffer serves
  // both passes.
  std::vector<float> line(static_cast<size_t>(std::max(w, h)));
  const int lines = rows ? h : w, length = rows ? w : h;
  for (int l = 0; l < lines; ++l) {
    // at maps position i along line l to the patch element: row l, column i for an x pass, or row
    // i, column l for a y pass.
    const auto at = [&](int i) -> float& {
      return rows ? patch[static_cast<size_t>(l) * w + i] : patch[static_cast<size_t>(i) * w + l];
    };
    for (int i = 0; i < length; ++i) {
      float sum = 0;
      // Taps that fall outside the patch are skipped, not clamped. The margin AddPlanet leaves
      // around the disc is as wide as the kernel's reach, so the disc's light stays clear of those
      // truncated edges.
      const int from = std::max(0, i - half), to = std::min(length - 1, i + half);
      for (int j = from; j <= to; ++j) sum += at(j) * kernel[j - i + half];
      line[i] = sum;
    }
    for (int i = 0; i < length; ++i) at(i) = line[i];
  }
}

}  // namespace

double PlanetSurface(const SimPlanet& planet, double u, double v) {
  const double r2 = u * u + v * v;
  // Points outside the unit disc are dark; for example u = 0.8, v = 0.6 gives r2 = 1 and returns
  // 0.
  if (r2 >= 1) return 0;
  // mu is 1 at the disc centre and 0 at the limb. With limbDarkening 0.6, the limb therefore falls
  // to 0.4 of the centre's brightness.
  const double mu = std::sqrt(1 - r2);
  const double limb = 1 - planet.limbDarkening * (1 - mu);
  // Latitude across the tilted belts; the belts are narrower near the poles.
  const double c = std::cos(planet.tiltRadians), s = std::sin(planet.tiltRadians);
  // Rotating (u, v) by the tilt gives lat, which runs across the belts, and lon, which runs along
  // them.
  const double lat = v * c - u * s;
  const double lon = u * c + v * s;
  // The cosine's argument works out to 2 belts asin(lat), so belts 7 gives 7 full cycles from pole
  // to pole. Using asin compresses the cycles towards the poles. At the equator belt = 1, so with
  // beltDepth 0.35 the surface is 0.65 there.
  const double belt =
      0.5 + 0.5 * std::cos(kPi * planet.belts * std::asin(std::clamp(lat, -1.0, 1.0)) * 2 / kPi);
  double surface = 1 - planet.beltDepth * belt;
  // Fine festoons along the belts, and an oval spot south of the equator.
  surface *= 1 - 0.08 * std::sin(23 * lon + 9 * lat) * std::sin(17 * lat);
  // The spot is an ellipse in (lon, lat) centred at lon 0.25, lat -0.3, with half-widths 0.16 and
  // 0.08; inside it the surface drops to 0.7 of its value.
  const double du = (lon - 0.25) / 0.16, dv = (lat + 0.3) / 0.08;
  if (du * du + dv * dv < 1) surface *= 0.7;
  // The clamp keeps negative products out of the frame, for example those from a limbDarkening
  // above 1.
  return std::max(0.0, limb * surface);
}

void AddPlanet(std::vector<float>& light, int width, int height, const SimPlanet& planet,
               double centreX, double centreY, double sigma, double seconds) {
  // A hidden planet, a non-positive radius or a zero exposure adds nothing.
  if (!planet.visible || planet.radius <= 0 || seconds <= 0) return;
  // The margin must hold the blur's spread: three deviations plus one pixel, so sigma 2 gives a
  // margin of 7.
  const int margin = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) + 1 : 1;
  const int left = static_cast<int>(std::floor(centreX - planet.radius)) - margin;
  const int top = static_cast<int>(std::floor(centreY - planet.radius)) - margin;
  // The square patch spans the disc, one pixel of edge sampling and the margin on both sides. For
  // example, radius 60 and sigma 2 give 120 + 14 + 2 = 136 pixels.
  const int w = static_cast<int>(std::ceil(2 * planet.radius)) + 2 * margin + 2;
  const int h = w;
  std::vector<float> patch(static_cast<size_t>(w) * h, 0.0f);
  const double level = planet.brightness * seconds;
  // Pixels across the limb take the mean of 2 × 2 samples, for a smooth
  // edge; the others one sample.
  for (int y = 0; y < h; ++y) {
    const double dy = top + y - centreY;
    for (int x = 0; x < w; ++x) {
      const double dx = left + x - centreX;
      const double r = std::sqrt(dx * dx + dy * dy);
      // Pixels more than one pixel beyond the radius stay zero. The band from radius - 1 to radius
      // + 1 uses the four quarter-pixel samples below.
      if (r > planet.radius + 1) continue;
      double value;
      if (r < planet.radius - 1) {
        value = PlanetSurface(planet, dx / planet.radius, dy / planet.radius);
      } else {
        double sum = 0;
        for (const double sy : {-0.25, 0.25})
          for (const double sx : {-0.25, 0.25})
            sum += PlanetSurface(planet, (dx + sx) / planet.radius, (dy + sy) / planet.radius);
        value = sum / 4;
      }
      patch[static_cast<size_t>(y) * w + x] = static_cast<float>(level * value);
    }
  }
  // Below a deviation of 0.05 pixel, the normalized kernel would be almost a single tap, so the
  // blur is skipped.
  if (sigma > 0.05) {
    const int half = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<size_t>(2 * half + 1));
    double total = 0;
    // The taps are Gaussian weights over ±3 deviations, normalized to sum to 1, so the blur moves
    // light without changing its total.
    for (int i = -half; i <= half; ++i)
      total += kernel[i + half] = static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float& k : kernel) k = static_cast<float>(k / total);
    // An x pass followed by a y pass equals one 2-D Gaussian blur, at far lower cost.
    BlurPass(patch, w, h, kernel, true);
    BlurPass(patch, w, h, kernel, false);
  }
  // Only the part of the patch that lies inside the frame is used, so a planet partly off the
  // frame is cropped. Adding rather than assigning keeps the light already there.
  for (int y = std::max(0, top); y < std::min(height, top + h); ++y) {
    for (int x = std::max(0, left); x < std::min(width, left + w); ++x) {
      light[static_cast<size_t>(y) * width + x] +=
          patch[static_cast<size_t>(y - top) * w + (x - left)];
    }
  }
}

}  // namespace orniva
