/*
 * Paints a sky chart into an image, one layer after another. Draw first runs Prepare, which
 * computes each catalogue record's sines, cosines and label once and keeps them in arrays indexed
 * like the catalogue vectors. It then blackens the image and paints deep-sky symbols, stars,
 * constellation lines and the grid, the GOTO and planned-frame marks with the mount reticle, and
 * finally the camera mosaic. Every layer places points through the ChartProjection. Symbols no
 * larger than the stamp cache's limit are taken from ChartStampCache and drawn with ChartRaster;
 * larger shapes and the reticle ring go straight onto a Canvas over the same image.
 */
#include "sky/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sky/object_types.h"
#include "sky/sky_angles.h"

namespace orniva {
namespace {

// Radians in one arcminute, π / (180 × 60).
constexpr double kArcminToRadian = 2.908882e-4;
constexpr Bgr kRed = Rgb(255, 0, 0);
constexpr Bgr kCyan = Rgb(0, 255, 255);
constexpr Bgr kBlue = Rgb(0, 0, 255);
constexpr Bgr kReticle = Rgb(255, 160, 0);

// A magnitude of 99 or more marks a record whose magnitude is unknown.
bool Unknown(double magnitude) {
  return magnitude >= 99;
}

bool Within(double m, double bright, double faint) {
  return bright <= m && m <= faint;
}

// Each channel is multiplied by b / 256 and truncated. For example, red 255 with b 128 becomes
// 127.
Bgr Scaled(Bgr c, int b) {
  return Rgb(static_cast<uint8_t>(c.r * b / 256), static_cast<uint8_t>(c.g * b / 256),
             static_cast<uint8_t>(c.b * b / 256));
}

// A class containing "SB" is treated only as barred, so it is shown by galaxySB alone and never by
// galaxyS. A class that matches several kinds is shown when any one of those kinds is switched on.
bool GalaxyShown(const ChartStyle& s, const std::string& cls) {
  const bool sb = cls.find("SB") != std::string::npos;
  return (s.galaxyE && cls.find('E') != std::string::npos) ||
         (s.galaxyS && cls.find('S') != std::string::npos && !sb) || (s.galaxySB && sb) ||
         (s.galaxyIr && cls.find("Ir") != std::string::npos);
}

// A class is shown when it contains any of the digits 1 to 6 whose flag is set.
bool PlanetaryShown(const ChartStyle& s, const std::string& cls) {
  for (int i = 0; i < 6; ++i)
    if (s.planetaryClasses[i] && cls.find(static_cast<char>('1' + i)) != std::string::npos)
      return true;
  return false;
}

// Half size in pixels of an angular size in arcminutes, at least 4.
int HalfSize(double arcmin, double pixelsPerRadian) {
  // For example, 60 arcminutes at 3000 pixels per radian gives 26. Ten arcminutes gives 4.36,
  // which truncates to 4 and stays at the minimum. The cap keeps the conversion to int in range.
  const double h = std::trunc(arcmin * kArcminToRadian * pixelsPerRadian / 2);
  return h > 4 ? static_cast<int>(std::min(h, 1.0e6)) : 4;
}

}  // namespace

void ChartRenderer::Prepare(const Catalogues& c) {
  // The cached arrays are rebuilt only when the catalogue object or its record counts differ from
  // the last preparation.
  if (prepared_ == &c && preparedStars_ == c.Stars().size() &&
      preparedDeepSky_ == c.DeepSkyObjects().size())
    return;
  // Catalogue positions are in arcseconds; they are turned into radians before their sines and
  // cosines are taken.
  const auto unit = [](double ra, double dec) {
    ra *= kRadianPerArcsec;
    dec *= kRadianPerArcsec;
    return Unit{std::sin(ra), std::cos(ra), std::sin(dec), std::cos(dec)};
  };
  starUnits_.clear();
  starLabels_.clear();
  for (const StarRecord& s : c.Stars()) {
    starUnits_.push_back(unit(s.RightAscension, s.Declination));
    std::string label;
    // A star name is put before the SAO number only when it holds something other than spaces.
    if (s.StarName.find_first_not_of(' ') != std::string::npos) label = s.StarName + " / ";
    starLabels_.push_back(label + "SAO" + s.SaoNumber);
  }
  deepSkyUnits_.clear();
  deepSkyLabels_.clear();
  for (const DeepSkyRecord& o : c.DeepSkyObjects()) {
    deepSkyUnits_.push_back(unit(o.RightAscension, o.Declination));
    deepSkyLabels_.push_back(o.OtherName.empty() ? o.Name : o.OtherName + " / " + o.Name);
  }
  prepared_ = &c;
  preparedStars_ = c.Stars().size();
  preparedDeepSky_ = c.DeepSkyObjects().size();
}

void ChartRenderer::Draw(Image& image, const ChartProjection& p, const Catalogues& catalogues,
                         const ChartStyle& style, const ChartMarks& marks) {
  Prepare(catalogues);
  image.Resize(p.Width(), p.Height());
  image.Fill(kBlack);
  ChartRaster r(image);
  DrawDeepSky(r, image, p, catalogues, style);
  DrawStars(r, p, catalogues, style);
  DrawLines(r, p, catalogues, style);
  DrawMarks(r, image, p, marks);
  DrawMosaic(r, image, p, marks);
}

void ChartRenderer::DrawDeepSky(ChartRaster& r, Image& image, const ChartProjection& p,
                                const Catalogues& catalogues, const ChartStyle& style) {
  // Records farther from the chart centre than the visible radius are rejected by OnImage before
  // any projection is done.
  const double cosVisible = p.CosVisibleRadius();
  const double ppr = p.PixelsPerRadian();
  const double centreRaDeg = p.CentreRa() * 180 / std::numbers::pi;
  const DegreeTable& table = DegreeTable::Get();
  const std::vector<DeepSkyRecord>& objects = catalogues.DeepSkyObjects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const DeepSkyRecord& o = objects[i];
    const ObjectGroup group = GroupOfType(o.ObjectType);
    if (group == ObjectGroup::None) continue;
    const ChartGroupStyle& g = style.groups[static_cast<int>(group) - 1];
    // A record with an unknown magnitude passes whatever the group's magnitude range is.
    if (!g.show || !(Within(o.Magnitude, g.bright, g.faint) || Unknown(o.Magnitude))) continue;
    if (group == ObjectGroup::Galaxies && !GalaxyShown(style, o.ObjectClass)) continue;
    if (group == ObjectGroup::PlanetaryNebulae && !PlanetaryShown(style, o.ObjectClass)) continue;
    int X, Y;
    if (!OnImage(p, deepSkyUnits_[i], cosVisible, X, Y)) continue;
    const int h1 = HalfSize(o.SizeMajor, ppr);
    const int h2 = o.SizeMinor == 0 ? h1 : HalfSize(o.SizeMinor, ppr);
    // Brightness falls linearly from 255 towards 0 as the magnitude goes from 0 to 16, with a
    // floor of 20. For example, magnitude 8 gives 127. An unknown magnitude counts as 15, giving
    // 15, which is raised to 20. Magnitude −1 gives 270, which is clamped to 255.
    const double m = Unknown(o.Magnitude) ? 15 : o.Magnitude;
    const int b =
        std::clamp(std::max(20, static_cast<int>((16 - std::min(16.0, m)) * 15.9375)), 0, 255);
    const Bgr colour = Scaled(g.colour, b);
    // The drawing angle: the position angle turned to the chart's north.
    const int a = ((o.PositionAngle + 90) % 360 + 360) % 360;
    // The chart's north turns by about sin(dec) × Δα away from the centre's meridian. Δα is the
    // difference in whole degrees between the centre's right ascension and the object's, brought
    // into the range up to 180.
    double dAlpha = centreRaDeg - std::trunc(o.RightAscension / 3600);
    if (dAlpha > 180) dAlpha -= 360;
    const int decDeg = static_cast<int>(std::trunc(o.Declination / 3600));
    // The sine is read from the table at the whole-degree declination, with its sign flipped for
    // southern objects.
    const double sinDec =
        decDeg >= 0 ? table.sine[std::min(decDeg, 360)] : -table.sine[std::min(-decDeg, 360)];
    const int angle =
        ((static_cast<int>(std::trunc(std::fmod((360 - a) - sinDec * dAlpha, 360.0))) % 360) +
         360) %
        360;
    StampShape shape = StampShape::Ellipse;
    int sa = h1, sb = h2, sAngle = 0;
    switch (group) {
      case ObjectGroup::Galaxies:
        // Small galaxies are drawn as an ellipse with half their minor size. Larger ones are drawn
        // rotated only when their drawing angle is not zero.
        if (h1 < 5) {
          sb = h2 / 2;
        } else if (a != 0) {
          shape = StampShape::Rotated;
          sAngle = angle;
        }
        break;
      case ObjectGroup::PlanetaryNebulae:
        shape = StampShape::Planetary;
        break;
      case ObjectGroup::ClustersWithNebulosity:
      case ObjectGroup::Nebulae:
        shape = StampShape::Rectangle;
        break;
      case ObjectGroup::OpenClusters:
        shape = a != 0 ? StampShape::DottedRotated : StampShape::DottedEllipse;
        sAngle = a != 0 ? angle : 0;
        break;
      case ObjectGroup::GlobularClusters:
        shape = StampShape::Globular;
        break;
      default:
        break;
    }
    // Stamps are cached by shape and size, so only sizes within the cache's limit go through it.
    if (std::max(sa, sb) <= ChartStampCache::kMaxStampSize) {
      r.DrawStamp(stamps_.Get(shape, sa, sb, sAngle), X, Y, colour);
    } else {
      // The few objects larger than a stamp are drawn as they come.
      Canvas canvas(image);
      canvas.pen = {colour, 1, PenStyle::Solid, PenMode::Merge};
      ChartStampCache::Draw(canvas, shape, X, Y, sa, sb, sAngle);
    }
    // Labels test the magnitude range alone, so a record of unknown magnitude is labelled only if
    // that range reaches 99.
    if (g.legend && Within(o.Magnitude, g.legendBright, g.legendFaint))
      r.Text(X - h1, Y + h2 / 2, deepSkyLabels_[i], style.objectFont, colour);
  }
}

void ChartRenderer::DrawStars(ChartRaster& r, const ChartProjection& p,
                              const Catalogues& catalogues, const ChartStyle& style) {
  const ChartGroupStyle& g = style.stars;
  if (!g.show) return;
  const double cosVisible = p.CosVisibleRadius();
  const std::vector<StarRecord>& stars = catalogues.Stars();
  for (size_t i = 0; i < stars.size(); ++i) {
    const double m = stars[i].Magnitude;
    // Only the exact value 99 counts as an unknown star magnitude here.
    if (!(Within(m, g.bright, g.faint) || m == 99)) continue;
    int X, Y;
    if (!OnImage(p, starUnits_[i], cosVisible, X, Y)) continue;
    // Magnitude 0 or brighter gives 255 and a disc of radius 3. Magnitude 4 gives 127 and radius
    // 1. Anything fainter than about magnitude 6 has a brightness below 64, so it is drawn as a
    // single pixel.
    const int b = std::min(255, static_cast<int>((8 - std::min(8.0, m)) * 31.875));
    const Bgr grey{static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(b)};
    const int radius = b / 64;
    if (radius == 0)
      r.Pixel(X, Y, grey);
    else
      r.DrawStamp(stamps_.Get(StampShape::Disc, radius), X, Y, grey);
    if (g.legend && Within(m, g.legendBright, g.legendFaint))
      r.Text(X + 2, Y, starLabels_[i], style.starFont, grey);
  }
}

void ChartRenderer::DrawLines(ChartRaster& r, const ChartProjection& p,
                              const Catalogues& catalogues, const ChartStyle& style) {
  // A point that cannot be placed ends the current line.
  bool placed = false;
  // The first point of a segment only moves the pen. A line is drawn only when the previous point
  // was placed and the new pixel lies inside the image.
  const auto step = [&](double ra, double dec, Bgr colour, bool first) {
    int X, Y;
    if (!p.ToPixel(ra, dec, X, Y)) {
      placed = false;
      return;
    }
    if (!first && placed && p.Inside(X, Y))
      r.LineTo(X, Y, colour);
    else
      r.MoveTo(X, Y);
    placed = true;
  };
  if (style.constellations) {
    for (const ConstellationLine& l : catalogues.ConstellationLines()) {
      step(l.RightAscension1, l.Declination1, style.constellationColour, true);
      step(l.RightAscension2, l.Declination2, style.constellationColour, false);
    }
  }
  if (style.grid) {
    constexpr double kDeg = std::numbers::pi / 180;
    // Steps below one degree are raised to one, which bounds the number of lines.
    const double raStep = std::max(1.0, style.gridRaStep);
    const double decStep = std::max(1.0, style.gridDecStep);
    // Meridians: whole great circles through both poles.
    for (int i = 0; i <= static_cast<int>(360 / raStep); ++i)
      for (int d = 0; d <= 360; d += 5) step(i * raStep * kDeg, d * kDeg, style.gridColour, d == 0);
    // Parallels: a declination beyond 90° is the same circle seen from the
    // other side, so half a turn of right ascension covers each.
    for (int j = 0; j <= static_cast<int>(360 / decStep); ++j)
      for (int a = 0; a <= 185; a += 5)
        step(a * kDeg, j * decStep * kDeg, style.gridColour, a == 0);
  }
}

void ChartRenderer::DrawMarks(ChartRaster& r, Image& image, const ChartProjection& p,
                              const ChartMarks& marks) {
  Font font;
  const auto point = [&](const std::optional<SkyPoint>& s, int& X, int& Y) {
    return s && p.ToPixel(s->ra * kRadianPerArcsec, s->dec * kRadianPerArcsec, X, Y);
  };
  int ox, oy, dx, dy;
  // A mark is drawn only when it is set and the projection can place it.
  const bool origin = point(marks.origin, ox, oy);
  const bool destination = point(marks.destination, dx, dy);
  const auto cross = [&](int X, int Y, const std::string& caption) {
    r.MoveTo(X - 10, Y - 10);
    r.LineTo(X + 10, Y + 10, kRed);
    r.MoveTo(X + 10, Y - 10);
    r.LineTo(X - 10, Y + 10, kRed);
    r.Text(X, Y, caption, font, kRed);
  };
  if (origin) cross(ox, oy, marks.originCaption);
  if (destination) cross(dx, dy, marks.destinationCaption);
  if (origin && destination) {
    r.MoveTo(ox, oy);
    r.LineTo(dx, dy, kRed);
  }
  // Planned frames whose centre lies within 100 pixels of the image.
  for (const PlannedFrame& f : marks.planned) {
    int X, Y;
    // The 100-pixel margin keeps frames whose centre is just off the chart, so their outline still
    // shows at the edge.
    if (!p.ToPixel(f.ra, f.dec, X, Y) || X < -100 || Y < -100 || X > p.Width() + 100 ||
        Y > p.Height() + 100)
      continue;
    r.Pixel(X, Y, kRed);
    int cx[4], cy[4];
    bool all = true;
    for (int k = 0; k < 4; ++k) all = all && p.ToPixel(f.cornerRa[k], f.cornerDec[k], cx[k], cy[k]);
    if (all) {
      r.MoveTo(cx[0], cy[0]);
      // Index k % 4 takes the last line back to corner 0, closing the outline.
      for (int k = 1; k <= 4; ++k) r.LineTo(cx[k % 4], cy[k % 4], kBlue, true);
    }
    r.Text(X, Y, f.label, font, kRed);
  }
  // The mount: a ring with a cross whose arms stop short of the centre.
  int mx, my;
  if (point(marks.mount, mx, my)) {
    Canvas canvas(image);
    canvas.pen = {kReticle, 1, PenStyle::Solid, PenMode::Merge};
    canvas.brush.clear = true;
    // The ring is 25 pixels across. Its arms run from 4 or 5 pixels out to 20 or 21 pixels from
    // the centre, reaching past the ring.
    canvas.Ellipse(mx - 12, my - 12, mx + 13, my + 13);
    for (auto [ax, ay, bx, by] : {std::array{mx - 20, my, mx - 4, my},
                                  {mx + 5, my, mx + 21, my},
                                  {mx, my - 20, mx, my - 4},
                                  {mx, my + 5, mx, my + 21}}) {
      r.MoveTo(ax, ay);
      r.LineTo(bx, by, kReticle);
    }
  }
}

bool ChartRenderer::OnImage(const ChartProjection& p, const Unit& u, double cosVisible, int& X,
                            int& Y) {
  // The cheap cosine test rejects far directions before any projection is attempted.
  if (p.CosDistance(u.sinRa, u.cosRa, u.sinDec, u.cosDec) < cosVisible) return false;
  double x, y;
  return p.ProjectUnit(u.sinRa, u.cosRa, u.sinDec, u.cosDec, x, y) && p.PixelOf(x, y, X, Y) &&
         p.Inside(X, Y);
}

void ChartRenderer::DrawMosaic(ChartRaster& r, Image& image, const ChartProjection& p,
                               const ChartMarks& marks) {
  (void)image;
  const ChartMosaicLayout& m = marks.mosaic;
  // Nothing is drawn without a sampling or with no columns or rows, and the grid is limited to 16
  // × 16 fields.
  if (m.sampling <= 0 || m.columns < 1 || m.rows < 1) return;
  const int nx = std::min(16, m.columns), ny = std::min(16, m.rows);
  // Radians per arcsecond. The y scale is negated because image rows grow downwards.
  const double k = std::numbers::pi / 648000;
  const double sx = p.PixelsPerRadian(), sy = -sx;
  const double s = m.sampling;
  const int W = p.Width(), H = p.Height();
  const int stepX = m.frameWidth - m.overlapX, stepY = m.frameHeight - m.overlapY;
  // The middle field is counted from 1. For three columns, xx = 1, 2, 3 sit at −1, 0 and +1 steps.
  // For two columns, xx = 1, 2 sit at −1 and 0 steps and are then moved half a step, ending at −½
  // and +½.
  const int cx = nx / 2 + 1, cy = ny / 2 + 1;
  const double phi = -m.orientation * std::numbers::pi / 180;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  const auto T = [](double v) { return static_cast<int>(std::trunc(v)); };
  Font font;
  for (int yy = 1; yy <= ny; ++yy) {
    for (int xx = 1; xx <= nx; ++xx) {
      int dx = T((xx - cx) * stepX * s * k * sx);
      if (nx % 2 == 0) dx += T(stepX * s * k * sx * 0.5);
      int dy = T((yy - cy) * stepY * s * k * sy);
      if (ny % 2 == 0) dy += T(stepY * s * k * sy * 0.5);
      const int a = dx, b = -dy;
      // The quarter frame is truncated before it is doubled, so each corner lies an even number of
      // pixels from the field centre.
      const int hw = T(m.frameWidth * s * k * sx * 0.25);
      const int hh = T(m.frameHeight * s * k * sy * 0.25);
      const int cu[4] = {a - 2 * hw + 1, a + 2 * hw + 1, a + 2 * hw + 1, a - 2 * hw + 1};
      const int cv[4] = {b - 2 * hh + 1, b - 2 * hh + 1, b + 2 * hh + 1, b + 2 * hh + 1};
      int X[4], Y[4];
      for (int c = 0; c < 4; ++c) {
        // Corner offsets are turned by the orientation about the chart centre.
        X[c] = W / 2 + T(cu[c] * cphi - cv[c] * sphi);
        Y[c] = H / 2 + T(cu[c] * sphi + cv[c] * cphi);
      }
      // The field centre is the mean of the corners. Centre and corners go through sky coordinates
      // and back, so each outline is placed the way a planned frame is.
      const int fx = (X[0] + X[1] + X[2] + X[3]) / 4, fy = (Y[0] + Y[1] + Y[2] + Y[3]) / 4;
      ChartMosaicField f;
      p.ToSky(fx, fy, f.ra, f.dec);
      for (int c = 0; c < 4; ++c) p.ToSky(X[c], Y[c], f.cornerRa[c], f.cornerDec[c]);
      int px, py;
      if (!p.ToPixel(f.ra, f.dec, px, py) || px < -99 || px > W + 99 || py < -99 || py > H + 99)
        continue;
      int qx[4], qy[4];
      bool all = true;
      for (int c = 0; c < 4; ++c)
        all = all && p.ToPixel(f.cornerRa[c], f.cornerDec[c], qx[c], qy[c]);
      if (!all) continue;
      r.MoveTo(qx[0], qy[0]);
      for (int c = 1; c <= 4; ++c) r.LineTo(qx[c % 4], qy[c % 4], kCyan, true);
      // Fields are labelled with a column letter and a row number, for example A1 or B1. No label
      // is drawn when there is only one field.
      if (nx * ny > 1)
        r.Text(px, py, std::string(1, static_cast<char>('A' + xx - 1)) + std::to_string(yy), font,
               kCyan);
    }
  }
}

}  // namespace orniva
