/*
 * Keeps the compositor's state in a ComposeState that persists across calls. Each call optionally
 * copies the frame into the loop ring, accumulates the zone image into one of three cell buffers
 * and subtracts the oldest ring frame, then updates the frame counters. When a dark or flat is
 * set, CorrectedCell derives each result cell from the freshly accumulated target together with
 * the dark buffer, the flat buffer, count and flatMean. The cell extremes feed AutoLevels, and the
 * result cells are mapped to 8-bit pixels in out.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/rounding.h"
#include "processing/compose.h"

// The compositor written step by step, cell by cell and channel by channel,
// exactly as the program's rules state it. The fast path in compose.cpp must
// give the same buffers, counters and picture.

namespace orniva {
namespace {

// Channel 0 is red and 2 is blue, the order of flatMean, not the blue-green-red order of a buffer
// row.
int ChannelOf(const CellRgb& c, int ch) {
  return ch == 0 ? c.r : (ch == 1 ? c.g : c.b);
}
void SetChannel(CellRgb& c, int ch, int v) {
  (ch == 0 ? c.r : (ch == 1 ? c.g : c.b)) = v;
}

// Mean of the border of radius R around cell (i, j), clipped to the grid.
int HotPixelMean(const CellBuffer& buf, const CellGrid& g, int i, int j, int radius, int ch) {
  // The ring is 2R+2 cells wide (columns i-R..i+R+1) and 2R+1 tall, so it holds 8R+2 cells; for R
  // = 1 that is 4 + 4 + 1 + 1 = 10.
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < g.cols && y < g.rows; };
  int64_t sum = 0;
  for (int x = i - radius; x <= i + radius + 1; ++x) {
    if (inside(x, j - radius)) sum += ChannelOf(buf.Cell(x, j - radius), ch);
    if (inside(x, j + radius)) sum += ChannelOf(buf.Cell(x, j + radius), ch);
  }
  for (int y = j - radius + 1; y <= j + radius - 1; ++y) {
    if (inside(i - radius, y)) sum += ChannelOf(buf.Cell(i - radius, y), ch);
    if (inside(i + radius + 1, y)) sum += ChannelOf(buf.Cell(i + radius + 1, y), ch);
  }
  // Cells clipped away add nothing, yet the divisor stays 8R+2.
  return static_cast<int>(sum / (8 * radius + 2));
}

}  // namespace

CellRgb CorrectedCell(const ComposeState& st, const ComposeSettings& s, const CellGrid& g, int t,
                      int i, int j) {
  const int b = s.binning == 2 ? 2 : 1;
  // F is the largest sum one frame gives a cell: 255 without binning, 1023 with binning 2.
  const int F = 256 * b * b - 1;
  const CellBuffer& target = st.cells[t];
  // In hot-pixel mode D equals F x T / 100, since 2.56 b² - 0.01 is (256 b² - 1) / 100; for T = 20
  // and b = 1, D = 51.
  const double D = s.darkHotPixels ? s.darkPower * (2.56 * (b * b) - 0.01) : s.darkPower * 0.01;
  const int nd = st.count[1];
  double r = 0;
  // r is the ratio of integration frames to dark frames; a dark count of 0 divides by 1 instead.
  if (D > 0) r = static_cast<double>(s.loopMode ? st.ringFill : st.count[0]) / std::max(nd, 1);
  CellRgb v = target.Cell(i, j);
  // The dark buffer is never corrected by itself, nor the flat buffer by itself.
  const CellRgb d = (D > 0 && t != 1) ? st.cells[1].Cell(i, j) : CellRgb{};
  const CellRgb f = (s.flatActive && t != 2) ? st.cells[2].Cell(i, j) : CellRgb{};
  for (int ch = 0; ch < 3; ++ch) {
    int64_t x = ChannelOf(v, ch);
    // Without any dark frame the dark step is skipped even when D > 0.
    if (D > 0 && nd > 0) {
      const int dc = ChannelOf(d, ch);
      if (s.darkHotPixels) {
        // m > F - D with F - D = F x (100 - T) / 100, compared in integers.
        const int64_t m = Round(static_cast<double>(dc) / nd - 0.5);
        // With F = 255 and T = 20, a cell is hot when its mean dark per frame m exceeds 204; it
        // then takes the mean of its neighbours' uncorrected target sums.
        if (100 * m > int64_t{F} * (100 - s.darkPower)) {
          x = HotPixelMean(target, g, i, j, s.darkRadius, ch);
        }
      } else {
        // For example, dc = 10, D = 0.25, r = 1: 2.5 - 0.5 = 2, so 2 is subtracted; x never drops
        // below 0.
        const int64_t sub = Round(dc * D * r - 0.5);
        x -= std::min(x, sub);
      }
    }
    if (s.flatActive) {
      const int fc = ChannelOf(f, ch);
      const double mean = st.flatMean[ch];
      // A flat sum of 0 or 1 counts as 1. For example, mean 150, fc 100, x 3: 1.5 x 3 - 0.5 = 4,
      // so x becomes 4.
      x = fc > 1 ? Round(mean / fc * x - 0.5) : Round(mean * x - 0.5);
      x = std::min<int64_t>(x, 65535);
    }
    SetChannel(v, ch, static_cast<int>(x));
  }
  return v;
}

ComposeOutcome ComposeResultReference(ComposeState& st, const ComposeSettings& s, const Image& zone,
                                      Rect zoneRect, ComposeCall call, Image& out) {
  ComposeOutcome res;
  const int b = s.binning == 2 ? 2 : 1;
  const int F = 256 * b * b - 1;
  const int t = call.target;
  const int N = s.frameLimit;
  const CellGrid g = CellGridFor(zone, zoneRect, b);
  CellBuffer& target = st.cells[t];

  // Loop ring.
  bool ringFull = false;
  const Image* tailImage = nullptr;
  if (call.addFrame && s.loopMode) {
    // The ring has N+1 slots, 1-based: the head advances and the tail is the slot after it. For N
    // = 3, head 4 gives tail 1.
    st.ringHead = (st.ringHead % (N + 1)) + 1;
    st.ringTail = (st.ringHead % (N + 1)) + 1;
    // Until the ring holds N+1 images, no frame is stored and none is subtracted.
    if (N >= 0 && static_cast<int>(st.ring.size()) >= N + 1) {
      Image& head = st.ring[st.ringHead - 1];
      if (head.Width() < g.zone.right || head.Height() < g.zone.bottom) {
        head.Resize(std::max(head.Width(), g.zone.right), std::max(head.Height(), g.zone.bottom));
      }
      head.CopyRect(zone, g.zone, g.zone.left, g.zone.top);
      tailImage = &st.ring[st.ringTail - 1];
      // Tested before the fill is raised, so the frame added N calls ago is removed and the sums
      // cover the last N frames.
      ringFull = st.ringFill >= N;
    }
  }

  // Counters.
  if (call.addFrame) {
    if (call.singleFrame) {
      st.count[t] = 1;
    } else if (s.loopMode) {
      // In loop mode the fill stops at N and the integration count is left as it is.
      if (st.ringFill < N) ++st.ringFill;
    } else {
      ++st.count[t];
      if (N > 0 && st.count[t] >= N) res.limitReached = true;
    }
  }
  res.shownCount = s.loopMode ? st.ringFill : st.count[t];

  // Extremes start.
  st.cellMin[t] = F * (s.loopMode ? st.ringFill : st.count[t]);
  st.cellMax[t] = 0;
  auto track = [&](int v) {
    st.cellMin[t] = std::min(st.cellMin[t], v);
    st.cellMax[t] = std::max(st.cellMax[t], v);
  };

  // Accumulation.
  const bool darkOrFlat = s.darkPower > 0 || s.flatActive;
  for (int j = 0; j < g.rows; ++j) {
    for (int i = 0; i < g.cols; ++i) {
      CellRgb c = target.Cell(i, j);
      if (call.addFrame) {
        for (int dy = 0; dy < b; ++dy) {
          for (int dx = 0; dx < b; ++dx) {
            const int x = g.zone.left + b * i + dx, y = g.zone.top + b * j + dy;
            if (x >= g.zone.right || y >= g.zone.bottom) continue;
            const Bgr p = zone.Pixel(x, y);
            c.r += p.r;
            c.g += p.g;
            c.b += p.b;
            if (ringFull && tailImage->Contains(x, y)) {
              const Bgr q = tailImage->Pixel(x, y);
              c.r -= q.r;
              c.g -= q.g;
              c.b -= q.b;
            }
          }
        }
      }
      // Clamping here also stops sums that the tail subtraction drives below 0.
      c = {Clamp(c.r, 0, 65535), Clamp(c.g, 0, 65535), Clamp(c.b, 0, 65535)};
      target.SetCell(i, j, c);
      if (!darkOrFlat) {
        st.result.SetCell(i, j, c);
        track(c.r);
        track(c.g);
        track(c.b);
      }
    }
  }

  // Dark and flat.
  if (call.render && darkOrFlat) {
    for (int j = 0; j < g.rows; ++j) {
      for (int i = 0; i < g.cols; ++i) {
        // Runs after the whole accumulation so the hot-pixel mean reads neighbours that already
        // include this frame.
        const CellRgb v = CorrectedCell(st, s, g, t, i, j);
        track(v.r);
        track(v.g);
        track(v.b);
        st.result.SetCell(i, j, v);
      }
    }
  }

  // Extremes and automatic levels.
  res.low = s.low;
  res.high = s.high;
  res.lowBoundMax = s.lowBoundMax;
  res.highBoundMax = s.highBoundMax;
  if (s.autoLevels) {
    const AutoLevelResult a =
        AutoLevels(st.cellMin[t], st.cellMax[t], s.kLow, s.kHigh, s.lowBoundMax, s.highBoundMax);
    res = {res.limitReached, res.shownCount, true, a.low, a.high, a.lowBoundMax, a.highBoundMax};
  }

  // Level mapping.
  if (call.render) {
    const int L = res.low, H = res.high;
    // Equal levels give a span of 1, which avoids a division by zero.
    const int E = H == L ? 1 : std::abs(H - L);
    const bool on[3] = {s.red, s.green, s.blue};
    const int checked = int(s.red) + int(s.green) + int(s.blue);
    for (int j = 0; j < g.rows && j < out.Height(); ++j) {
      for (int i = 0; i < g.cols && i < out.Width(); ++i) {
        const CellRgb v = st.result.Cell(i, j);
        int level[3];
        for (int ch = 0; ch < 3; ++ch) {
          const int x = ChannelOf(v, ch);
          // For example, L = 100 and E = 2500: x = 1350 gives 1250 x 256 / 2500 = 128.
          int o = x < L ? 0 : std::min(255, ((x - L) * 256) / E);
          if (s.curve) o = Clamp(o + (*s.curve)[o], 0, 255);
          level[ch] = o;
        }
        Bgr p;
        if (s.grey) {
          int sum = 0;
          for (int ch = 0; ch < 3; ++ch) sum += on[ch] ? level[ch] : 0;
          // Averages only the checked channels; with none checked the pixel is black.
          const uint8_t grey = checked ? static_cast<uint8_t>(std::min(255, sum / checked)) : 0;
          p = {grey, grey, grey};
        } else {
          p = Rgb(on[0] ? level[0] : 0, on[1] ? level[1] : 0, on[2] ? level[2] : 0);
        }
        out.SetPixel(i, j, p);
      }
    }
  }
  return res;
}

}  // namespace orniva
