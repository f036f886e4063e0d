/*
 * Paints the guide history into an image: a white ground, three grey reference lines, then the RA
 * and Dec errors joined in time order.
 */
#include "telescope/guide_graph.h"

#include <algorithm>
#include <vector>

#include "core/canvas.h"

namespace orniva {

void DrawGuideGraph(Image& image, const GuideHistory& history, int64_t nowMs, double rangeArcsec) {
  const int w = image.Width(), h = image.Height();
  // A tiny image or a non-positive range leaves the image untouched.
  if (w < 2 || h < 2 || rangeArcsec <= 0) return;
  Canvas canvas(image);
  canvas.brush = {kWhite, false};
  canvas.FillRect({0, 0, w, h});
  const double mid = (h - 1) / 2.0;
  auto yOf = [&](double arcsec) {
    const double v = std::clamp(arcsec / rangeArcsec, -1.0, 1.0);
    // Plus range maps to row 0 and minus range to the bottom row; with h 101 an error of 2 at
    // range 4 lands on row 25.
    return static_cast<int>(mid - v * mid + 0.5);
  };
  canvas.pen = {Rgb(192, 192, 192), 1, PenStyle::Dot, PenMode::Copy};
  for (double level : {rangeArcsec / 2, -rangeArcsec / 2}) {
    canvas.MoveTo(0, yOf(level));
    canvas.LineTo(w, yOf(level));
  }
  canvas.pen.style = PenStyle::Solid;
  canvas.MoveTo(0, yOf(0));
  canvas.LineTo(w, yOf(0));
  const double window = static_cast<double>(std::max<int64_t>(1, history.WindowMs()));
  auto xOf = [&](int64_t ms) {
    return static_cast<int>((1 - static_cast<double>(nowMs - ms) / window) * (w - 1) + 0.5);
  };
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<Point> line;
    for (const auto& s : history.Samples()) line.push_back({xOf(s.ms), yOf(axis ? s.dec : s.ra)});
    if (line.empty()) continue;
    canvas.pen = {axis ? Rgb(0, 0, 255) : Rgb(255, 0, 0), 1, PenStyle::Solid, PenMode::Copy};
    if (line.size() == 1) {
      canvas.SetPixel(line[0].x, line[0].y);
    } else {
      canvas.Polyline(line);
    }
  }
}

}  // namespace orniva
