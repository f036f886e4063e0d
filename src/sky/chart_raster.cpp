/*
 * Fast drawing onto the chart image, with every mark ORed onto the pixels so that overlapping
 * symbols and lines add up rather than overwrite. Lines are stepped here with the Canvas's
 * Bresenham rule, after far-off starts are pulled in near the image. Symbols are drawn once with a
 * real Canvas on a scratch image by ChartStampCache::Get, kept as pixel offsets, and laid down by
 * DrawStamp. Text is laid down glyph by glyph from a per-font cache that renders each character
 * the first time it is met. Both caches only grow, and the references they hand out stay valid as
 * they grow.
 */
#include "sky/chart_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/log.h"
#include "core/text_renderer.h"

namespace orniva {
namespace {

// Dotted lines set kDotRun pixels and then skip kDotRun, so the phase is taken modulo 2 × kDotRun
// = 6: phases 0–2 draw and 3–5 do not.
constexpr int kDotRun = 3;

// One character of a font, rendered once.
struct Glyph {
  // coverage holds width × height bytes row by row, one 0–255 value per pixel, as Text indexes it.
  // A 0 × 0 glyph draws nothing and moves the pen by nothing.
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

// The glyphs of one font: ASCII in a table, the rest in a map.
struct FontGlyphs {
  // ASCII glyphs are made on first use and held by pointer. The others live in a std::map, whose
  // nodes never move, so a Glyph reference from GlyphOf survives later insertions.
  std::array<std::unique_ptr<Glyph>, 128> ascii;
  std::map<char32_t, Glyph> others;
};

using FontKey = std::tuple<std::string, int, bool>;

FontGlyphs& GlyphsOf(const Font& font) {
  // Kept for the life of the program under (name, size, bold). The std::map keeps each FontGlyphs
  // at a fixed address, which lets last point into it across later insertions.
  static std::map<FontKey, FontGlyphs> fonts;
  // Labels come one font at a time: the last one is looked up once.
  static FontGlyphs* last = nullptr;
  static FontKey lastKey;
  // The integers are compared before the name, so the usual hit costs no string comparison.
  if (last && std::get<1>(lastKey) == font.size && std::get<2>(lastKey) == font.bold &&
      std::get<0>(lastKey) == font.name)
    return *last;
  lastKey = FontKey{font.name, font.size, font.bold};
  last = &fonts[lastKey];
  return *last;
}

// The next code point of a UTF-8 text and its bytes.
char32_t NextCodePoint(std::string_view s, size_t& i, std::string_view& bytes) {
  const size_t start = i;
  // i must be below s.size() on entry.
  const auto c = static_cast<unsigned char>(s[i++]);
  char32_t cp = c;
  // A lead byte from 0xF0, 0xE0 or 0xC0 announces 3, 2 or 1 continuation bytes, and the mask 0x3F
  // >> more keeps its 3, 4 or 5 payload bits. For "é" (C3 A9): more = 1, cp = 0x03, then (0x03 <<
  // 6) | 0x29 = 0xE9. A sequence cut off by the end of the text stops there.
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (more) cp = c & (0x3F >> more);
  for (; more > 0 && i < s.size(); --more)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  bytes = s.substr(start, i - start);
  return cp;
}

Glyph Render(const Font& font, std::string_view bytes) {
  Glyph g;
  RenderedText text;
  std::string error;
  if (RenderText(font, bytes, true, text, error)) {
    g.width = text.width;
    g.height = text.height;
    g.coverage = std::move(text.coverage);
  } else {
    // A failed render yields an empty glyph, so the character takes no room. Only the first
    // failure in the program is logged.
    static bool logged = false;
    if (!logged) Log("chart", LogLevel::Error, error);
    logged = true;
  }
  return g;
}

const Glyph& GlyphOf(FontGlyphs& glyphs, const Font& font, char32_t cp, std::string_view bytes) {
  if (cp < 128) {
    std::unique_ptr<Glyph>& g = glyphs.ascii[cp];
    // The glyph is rendered from the character's own UTF-8 bytes, not from cp.
    if (!g) g = std::make_unique<Glyph>(Render(font, bytes));
    return *g;
  }
  auto it = glyphs.others.find(cp);
  if (it == glyphs.others.end()) it = glyphs.others.emplace(cp, Render(font, bytes)).first;
  return it->second;
}

// The shape takes the top byte, and a, b and angle take their low 16 bits each, so they are told
// apart only modulo 65536. A negative angle such as −4 becomes 0xFFFC.
uint64_t StampKey(StampShape shape, int a, int b, int angle) {
  return (static_cast<uint64_t>(shape) << 56) | (static_cast<uint64_t>(a & 0xFFFF) << 32) |
         (static_cast<uint64_t>(b & 0xFFFF) << 16) | static_cast<uint64_t>(angle & 0xFFFF);
}

}  // namespace

// There are 361 entries, so 360° is a valid index. Draw reads only 0–359.
DegreeTable::DegreeTable() {
  for (int i = 0; i <= 360; ++i) {
    sine[i] = std::sin(i * std::numbers::pi / 180);
    cosine[i] = std::cos(i * std::numbers::pi / 180);
  }
}

const DegreeTable& DegreeTable::Get() {
  static const DegreeTable table;
  return table;
}

void ChartRaster::Pixel(int x, int y, Bgr color) {
  // The bounds check is made here because Or writes without one.
  if (image_.Contains(x, y)) Or(x, y, color);
}

void ChartRaster::LineTo(int x, int y, Bgr color, bool dotted) {
  // The Canvas's line rule: Bresenham from the current position, the end
  // point excluded. A line from far off the image is first brought to within
  // reach of it, so that no line walks a million pixels outside.
  int ax = x_, ay = y_;
  const int w = image_.Width(), h = image_.Height();
  // For an 800 × 600 image, reach = 2 × (800 + 600) = 2800.
  const int reach = 2 * (w + h);
  if (std::abs(ax) > reach || std::abs(ay) > reach || std::abs(x) > reach || std::abs(y) > reach) {
    // Both ends off to the same side: nothing to draw.
    if ((ax < 0 && x < 0) || (ay < 0 && y < 0) || (ax >= w && x >= w) || (ay >= h && y >= h)) {
      MoveTo(x, y);
      return;
    }
    // Start at the first point of the segment within reach.
    const double dx = x - ax, dy = y - ay;
    // t0 is the fraction of the segment at which each coordinate lying beyond ±reach comes back
    // inside. With reach 2800, a start at x = −100000 and an end at x = 400 give t0 = 97200 /
    // 100400 ≈ 0.968, so the walk starts at x ≈ −2800.
    double t0 = 0;
    for (auto [p, d] : {std::pair{double(ax), dx}, std::pair{double(ay), dy}}) {
      if (p < -reach && d > 0) t0 = std::max(t0, (-reach - p) / d);
      if (p > reach && d < 0) t0 = std::max(t0, (reach - p) / d);
    }
    // A line that never comes within reach, or whose end lies beyond 4 × reach, is not stepped.
    // Only the position moves, and MoveTo restarts the dot pattern.
    if (t0 >= 1 || std::abs(x) > 4 * reach || std::abs(y) > 4 * reach) {
      MoveTo(x, y);
      return;
    }
    ax = static_cast<int>(std::lround(ax + t0 * dx));
    ay = static_cast<int>(std::lround(ay + t0 * dy));
  }
  const int dx = std::abs(x - ax), dy = std::abs(y - ay);
  const int sx = ax < x ? 1 : -1, sy = ay < y ? 1 : -1;
  const int steps = std::max(dx, dy);
  // steps = max(dx, dy) leaves out the end point. err starts at half the major run, negative when
  // y is the major axis.
  int err = (dx > dy ? dx : -dy) / 2;
  int px = ax, py = ay;
  for (int i = 0; i < steps; ++i) {
    if ((!dotted || (dotPhase_ % (2 * kDotRun)) < kDotRun) &&
        static_cast<unsigned>(px) < static_cast<unsigned>(w) &&
        static_cast<unsigned>(py) < static_cast<unsigned>(h))
      Or(px, py, color);
    // The phase also advances on pixels off the image, so the dots of a line that leaves and
    // re-enters the image stay in step.
    ++dotPhase_;
    const int e2 = err;
    if (e2 > -dx) {
      err -= dy;
      px += sx;
    }
    if (e2 < dy) {
      err += dx;
      py += sy;
    }
  }
  // dotPhase_ is not reset here, so the next connected LineTo carries the pattern on.
  x_ = x;
  y_ = y;
}

void ChartRaster::DrawStamp(const ChartStamp& stamp, int x, int y, Bgr color) {
  const int w = image_.Width(), h = image_.Height();
  const size_t n = stamp.dx.size();
  // When the stamp's whole extent fits on the image, every offset lands on it and the per-pixel
  // test is skipped.
  if (x - stamp.extent >= 0 && y - stamp.extent >= 0 && x + stamp.extent < w &&
      y + stamp.extent < h) {
    for (size_t i = 0; i < n; ++i) Or(x + stamp.dx[i], y + stamp.dy[i], color);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const int px = x + stamp.dx[i], py = y + stamp.dy[i];
    if (static_cast<unsigned>(px) < static_cast<unsigned>(w) &&
        static_cast<unsigned>(py) < static_cast<unsigned>(h))
      Or(px, py, color);
  }
}

void ChartRaster::Text(int x, int y, std::string_view utf8, const Font& font, Bgr color) {
  const int w = image_.Width(), h = image_.Height();
  FontGlyphs& glyphs = GlyphsOf(font);
  // Glyphs are placed left to right, each moving x on by its width. Once x reaches the right edge,
  // the rest of the text is not decoded.
  for (size_t i = 0; i < utf8.size() && x < w;) {
    std::string_view bytes;
    const char32_t cp = NextCodePoint(utf8, i, bytes);
    const Glyph& g = GlyphOf(glyphs, font, cp, bytes);
    for (int row = 0; row < g.height; ++row) {
      const int py = y + row;
      if (py < 0 || py >= h) continue;
      const uint8_t* cov = g.coverage.data() + static_cast<size_t>(row) * g.width;
      // c0 and c1 clip the columns to the image. With x = −3, three columns are skipped and p
      // starts at column 0 of the scan line.
      const int c0 = std::max(0, -x), c1 = std::min(g.width, w - x);
      uint8_t* p = image_.ScanLine(py) + 3 * (x + c0);
      for (int col = c0; col < c1; ++col, p += 3) {
        const unsigned a = cov[col];
        if (a == 0) continue;
        // Over the black chart the glyph's shade is its colour times its
        // coverage; a brighter pixel already there stays.
        p[0] = std::max<uint8_t>(p[0], static_cast<uint8_t>((color.b * a + 127) / 255));
        // A channel of 255 at coverage 128 gives (255 × 128 + 127) / 255 = 128, rounded to
        // nearest.
        p[1] = std::max<uint8_t>(p[1], static_cast<uint8_t>((color.g * a + 127) / 255));
        p[2] = std::max<uint8_t>(p[2], static_cast<uint8_t>((color.r * a + 127) / 255));
      }
    }
    x += g.width;
  }
}

void ChartStampCache::Draw(Canvas& canvas, StampShape shape, int x, int y, int a, int b,
                           int angle) {
  const DegreeTable& t = DegreeTable::Get();
  const bool dotted = shape == StampShape::DottedEllipse || shape == StampShape::DottedRotated;
  // Dotted shapes change only the pen style, and it is put back to Solid at the end.
  canvas.pen.style = dotted ? PenStyle::Dot : PenStyle::Solid;
  canvas.brush.clear = true;
  switch (shape) {
    case StampShape::Disc:
      if (a == 0) {
        canvas.SetPixel(x, y);
      } else {
        canvas.brush = {canvas.pen.color, false};
        // The extra pixel on the right and bottom gives the box 2a + 1 pixels across, centred on
        // (x, y).
        canvas.Ellipse(x - a, y - a, x + a + 1, y + a + 1);
        canvas.brush.clear = true;
      }
      break;
    case StampShape::Ellipse:
    case StampShape::DottedEllipse:
      canvas.Ellipse(x - a, y - b, x + a, y + b);
      break;
    case StampShape::Rotated:
    case StampShape::DottedRotated: {
      // Negative angles are brought into 0–359 too: −30 gives 330.
      const int A = ((angle % 360) + 360) % 360;
      const double ca = t.cosine[A], sa = t.sine[A];
      // 91 points, one every 4°, with offsets truncated toward zero. The walk starts with MoveTo
      // at −4°, the same point as 356°, so the last LineTo to 356° closes the outline.
      for (int deg = -4; deg <= 356; deg += 4) {
        const int d = (deg + 360) % 360;
        const double u = a * t.cosine[d], v = b * t.sine[d];
        const int px = x + static_cast<int>(std::trunc(ca * u - sa * v));
        const int py = y + static_cast<int>(std::trunc(sa * u + ca * v));
        if (deg == -4)
          canvas.MoveTo(px, py);
        else
          canvas.LineTo(px, py);
      }
      break;
    }
    case StampShape::Rectangle:
      canvas.Rectangle(x - a, y - b, x + a, y + b);
      break;
    case StampShape::Planetary:
      canvas.Ellipse(x - a, y - b, x + a, y + b);
      // Each spoke runs from the ellipse's edge out to twice the half axis, which is why Get makes
      // half 2 × max(a, b) + 2.
      canvas.MoveTo(x, y - b);
      canvas.LineTo(x, y - 2 * b);
      canvas.MoveTo(x, y + b);
      canvas.LineTo(x, y + 2 * b);
      canvas.MoveTo(x - a, y);
      canvas.LineTo(x - 2 * a, y);
      canvas.MoveTo(x + a, y);
      canvas.LineTo(x + 2 * a, y);
      break;
    case StampShape::Globular:
      canvas.Ellipse(x - a, y - b, x + a, y + b);
      canvas.MoveTo(x - a, y);
      canvas.LineTo(x + a, y);
      canvas.MoveTo(x, y - b);
      canvas.LineTo(x, y + b);
      break;
  }
  canvas.pen.style = PenStyle::Solid;
}

const ChartStamp& ChartStampCache::Get(StampShape shape, int a, int b, int angle) {
  const uint64_t key = StampKey(shape, a, b, angle);
  auto it = stamps_.find(key);
  if (it != stamps_.end()) return it->second;
  // Drawn white on black around the middle of a scratch image large enough
  // for the spokes of a planetary nebula.
  const int half = 2 * std::max(a, b) + 2;
  // For a = 5 and b = 3, half = 12, so the scratch image is 25 × 25 and centred on (12, 12).
  scratch_.Resize(2 * half + 1, 2 * half + 1);
  scratch_.Fill(kBlack);
  Canvas canvas(scratch_);
  // Merge mode with a white pen makes every set pixel differ from black, so the loop below
  // collects it.
  canvas.pen = {kWhite, 1, PenStyle::Solid, PenMode::Merge};
  Draw(canvas, shape, half, half, a, b, angle);
  ChartStamp stamp;
  for (int y = 0; y < scratch_.Height(); ++y)
    for (int x = 0; x < scratch_.Width(); ++x)
      if (scratch_.Pixel(x, y) != kBlack) {
        stamp.dx.push_back(x - half);
        stamp.dy.push_back(y - half);
        // extent is the largest |offset| on either axis, which DrawStamp uses for its fast path.
        stamp.extent = std::max({stamp.extent, std::abs(x - half), std::abs(y - half)});
      }
  // An unordered_map keeps references to its elements valid through rehashing, so the returned
  // stamp stays usable after later Get calls.
  return stamps_.emplace(key, std::move(stamp)).first->second;
}

}  // namespace orniva
