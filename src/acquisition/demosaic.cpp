#include "acquisition/demosaic.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#define ORNIVA_DEMOSAIC_SSE 1
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ORNIVA_DEMOSAIC_AVX2 1
#endif
#endif

namespace orniva {
namespace {

// What the mosaic has at one site.
enum Site : uint8_t { kGreenOnRedRow, kGreenOnBlueRow, kRed, kBlue };

// Byte of a pixel holding each site's filter colour (blue, green, red order).
constexpr int ChannelOf(Site s) {
  return s == kRed ? 2 : (s == kBlue ? 0 : 1);
}

// Sites of one row of a pattern: the site at even x and at odd x.
struct RowSites {
  Site even, odd;
};

RowSites SitesOf(int pattern, int y) {
  const bool evenRow = (y & 1) == 0;
  switch (pattern) {
    case kBayerGR:  // G R / B G
      return evenRow ? RowSites{kGreenOnRedRow, kRed} : RowSites{kBlue, kGreenOnBlueRow};
    case kBayerRG:  // R G / G B
      return evenRow ? RowSites{kRed, kGreenOnRedRow} : RowSites{kGreenOnBlueRow, kBlue};
    case kBayerBG:  // B G / G R
      return evenRow ? RowSites{kBlue, kGreenOnBlueRow} : RowSites{kGreenOnRedRow, kRed};
    default:  // kBayerGB: G B / R G
      return evenRow ? RowSites{kGreenOnBlueRow, kBlue} : RowSites{kRed, kGreenOnRedRow};
  }
}

bool KnownPattern(int pattern) {
  return pattern >= kBayerGR && pattern <= kBayerGB;
}

// The demosaiced pixel at one site, from the raw values around it: c the
// centre, l/r/u/d the orthogonal and ul/ur/dl/dr the diagonal neighbours.
inline void SitePixel(Site s, int c, int l, int r, int u, int d, int ul, int ur, int dl, int dr,
                      uint8_t* out) {
  int red, green, blue;
  switch (s) {
    case kGreenOnRedRow:
      red = (l + r) >> 1, green = c, blue = (u + d) >> 1;
      break;
    case kGreenOnBlueRow:
      red = (u + d) >> 1, green = c, blue = (l + r) >> 1;
      break;
    case kRed:
      red = c, green = (u + l + r + d) >> 2, blue = (ul + ur + dl + dr) >> 2;
      break;
    default:
      red = (ul + ur + dl + dr) >> 2, green = (u + l + r + d) >> 2, blue = c;
      break;
  }
  out[0] = static_cast<uint8_t>(blue);
  out[1] = static_cast<uint8_t>(green);
  out[2] = static_cast<uint8_t>(red);
}

#ifdef ORNIVA_DEMOSAIC_AVX2
#define ORNIVA_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Whether the processor has the byte permutes of the 64-pixel loops.
bool HasVbmi() {
  static const bool vbmi =
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  return vbmi;
}

struct RawPicks {
  // For each pair of channels (even x, odd x): the byte of each of 64
  // pixels, and which of them lie in the third 64 bytes.
  alignas(64) uint8_t picks[3][3][64];
  __mmask64 third[3][3];
  RawPicks() {
    for (int ce = 0; ce < 3; ++ce) {
      for (int co = 0; co < 3; ++co) {
        third[ce][co] = 0;
        for (int i = 0; i < 64; ++i) {
          const int k = 3 * i + ((i & 1) ? co : ce);
          picks[ce][co][i] = static_cast<uint8_t>(k);
          if (k >= 128) third[ce][co] |= __mmask64{1} << i;
        }
      }
    }
  }
};

// The raw bytes of 64 pixels at a time: two byte permutes pick them out of
// the 192 bytes of the pixels. Returns the first x left.
ORNIVA_VBMI int ExtractRawVbmi(const uint8_t* src, int width, int ce, int co, uint8_t* raw) {
  static const RawPicks table;
  const __m512i pick = _mm512_load_si512(table.picks[ce][co]);
  const __mmask64 third = table.third[ce][co];
  int x = 0;
  for (; x + 64 <= width; x += 64) {
    const uint8_t* p = src + 3 * x;
    const __m512i s0 = _mm512_loadu_si512(p), s1 = _mm512_loadu_si512(p + 64);
    const __m512i s2 = _mm512_loadu_si512(p + 128);
    const __m512i r =
        _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(s0, pick, s1), third, pick, s2);
    _mm512_storeu_si512(raw + x, r);
  }
  return x;
}
#endif

// Raw rows of the frame (the filter colour's byte of each pixel), three
// kept at a time while the rows are demosaiced.
void ExtractRaw(const uint8_t* src, int width, RowSites sites, uint8_t* raw) {
  const int ce = ChannelOf(sites.even), co = ChannelOf(sites.odd);
  int x = 0;
#ifdef ORNIVA_DEMOSAIC_AVX2
  if (HasVbmi()) x = ExtractRawVbmi(src, width, ce, co, raw);
#endif
#ifdef ORNIVA_DEMOSAIC_SSE
  alignas(16) int8_t masks[3][16];
  for (int v = 0; v < 3; ++v) {
    for (int i = 0; i < 16; ++i) {
      const int k = 3 * i + ((i & 1) ? co : ce);
      masks[v][i] = static_cast<int8_t>(k / 16 == v ? k % 16 : -128);
    }
  }
  const __m128i m0 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[0]));
  const __m128i m1 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[1]));
  const __m128i m2 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[2]));
  for (; x + 16 <= width; x += 16) {
    const uint8_t* p = src + 3 * x;
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i r = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(s0, m0), _mm_shuffle_epi8(s1, m1)),
                                   _mm_shuffle_epi8(s2, m2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(raw + x), r);
  }
#endif
  for (; x < width; ++x) raw[x] = src[3 * x + ((x & 1) ? co : ce)];
}

// Demosaics the interior of one row from its raw row and the raw rows above
// and below, for x in [from, width - 1).
void DemosaicRowScalar(const uint8_t* up, const uint8_t* cur, const uint8_t* dn, int from,
                       int width, RowSites sites, uint8_t* dst) {
  for (int x = from; x < width - 1; ++x) {
    SitePixel((x & 1) ? sites.odd : sites.even, cur[x], cur[x - 1], cur[x + 1], up[x], dn[x],
              up[x - 1], up[x + 1], dn[x - 1], dn[x + 1], dst + 3 * x);
  }
}

#ifdef ORNIVA_DEMOSAIC_SSE

// Floor of the average of two bytes, lane by lane.
inline __m128i FloorAvg(__m128i a, __m128i b) {
  const __m128i odd = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
  return _mm_sub_epi8(_mm_avg_epu8(a, b), odd);
}

// (a + b + c + d) >> 2 over bytes, computed in 16 bits.
inline __m128i Avg4(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i z = _mm_setzero_si128();
  __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z)),
                             _mm_add_epi16(_mm_unpacklo_epi8(c, z), _mm_unpacklo_epi8(d, z)));
  __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z)),
                             _mm_add_epi16(_mm_unpackhi_epi8(c, z), _mm_unpackhi_epi8(d, z)));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2));
}

// Interpolated values at a site; which one feeds which colour depends on the site.
enum Source { kH, kV, kC, kX, kD };

// Sources of red, green and blue at each kind of site.
constexpr Source kSources[4][3] = {
    {kH, kC, kV},  // green on a red row
    {kV, kC, kH},  // green on a blue row
    {kC, kX, kD},  // red
    {kD, kX, kC},  // blue
};

struct Interleave {
  __m128i b[3], g[3], r[3];
  Interleave() {
    alignas(16) int8_t m[3][3][16];
    for (int v = 0; v < 3; ++v) {
      for (int k = 0; k < 16; ++k) {
        const int byte = 16 * v + k;
        for (int c = 0; c < 3; ++c)
          m[c][v][k] = static_cast<int8_t>(byte % 3 == c ? byte / 3 : -128);
      }
    }
    for (int v = 0; v < 3; ++v) {
      b[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(m[0][v]));
      g[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(m[1][v]));
      r[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(m[2][v]));
    }
  }
};

// Vector part of a row: blocks of 16 pixels from x = 1; returns the first x
// left for the scalar tail.
int DemosaicRowSse(const uint8_t* up, const uint8_t* cur, const uint8_t* dn, int width,
                   RowSites sites, uint8_t* dst, const Interleave& il) {
  // Lane i holds x = 1 + i (and so on by 16): the odd lanes are the even x.
  const __m128i evenX = _mm_set1_epi16(static_cast<short>(0xFF00));
  const Source* se = kSources[sites.even];
  const Source* so = kSources[sites.odd];
  int x = 1;
  for (; x + 16 <= width - 1; x += 16) {
    const auto load = [](const uint8_t* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i l = load(cur + x - 1), c = load(cur + x), r = load(cur + x + 1);
    const __m128i u = load(up + x), d = load(dn + x);
    __m128i val[5];
    val[kH] = FloorAvg(l, r);
    val[kV] = FloorAvg(u, d);
    val[kC] = c;
    val[kX] = Avg4(u, l, r, d);
    val[kD] = Avg4(load(up + x - 1), load(up + x + 1), load(dn + x - 1), load(dn + x + 1));
    const __m128i red = _mm_blendv_epi8(val[so[0]], val[se[0]], evenX);
    const __m128i green = _mm_blendv_epi8(val[so[1]], val[se[1]], evenX);
    const __m128i blue = _mm_blendv_epi8(val[so[2]], val[se[2]], evenX);
    uint8_t* out = dst + 3 * x;
    for (int v = 0; v < 3; ++v) {
      const __m128i o = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(blue, il.b[v]), _mm_shuffle_epi8(green, il.g[v])),
          _mm_shuffle_epi8(red, il.r[v]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * v), o);
    }
  }
  return x;
}

#endif

#ifdef ORNIVA_DEMOSAIC_AVX2

#define ORNIVA_AVX2 __attribute__((target("avx2")))

ORNIVA_AVX2 inline __m256i FloorAvg256(__m256i a, __m256i b) {
  const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1));
  return _mm256_sub_epi8(_mm256_avg_epu8(a, b), odd);
}

ORNIVA_AVX2 inline __m256i Avg4x256(__m256i a, __m256i b, __m256i c, __m256i d) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i lo =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z)),
                       _mm256_add_epi16(_mm256_unpacklo_epi8(c, z), _mm256_unpacklo_epi8(d, z)));
  const __m256i hi =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z)),
                       _mm256_add_epi16(_mm256_unpackhi_epi8(c, z), _mm256_unpackhi_epi8(d, z)));
  // Unpacking and packing both work within each 128-bit half: the bytes come
  // back in their order.
  return _mm256_packus_epi16(_mm256_srli_epi16(lo, 2), _mm256_srli_epi16(hi, 2));
}

ORNIVA_AVX2 inline __m256i Load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The vector part of a row as DemosaicRowSse computes it, 32 pixels at a
// time: each 128-bit half does what the SSE version does for 16 pixels, and
// the six interleaved halves are put back in order before they are stored.
ORNIVA_AVX2 int DemosaicRowAvx2(const uint8_t* up, const uint8_t* cur, const uint8_t* dn, int width,
                                RowSites sites, uint8_t* dst, const Interleave& il) {
  const __m256i evenX = _mm256_set1_epi16(static_cast<short>(0xFF00));
  const Source* se = kSources[sites.even];
  const Source* so = kSources[sites.odd];
  __m256i mb[3], mg[3], mr[3];
  for (int v = 0; v < 3; ++v) {
    mb[v] = _mm256_broadcastsi128_si256(il.b[v]);
    mg[v] = _mm256_broadcastsi128_si256(il.g[v]);
    mr[v] = _mm256_broadcastsi128_si256(il.r[v]);
  }
  int x = 1;
  for (; x + 32 <= width - 1; x += 32) {
    const __m256i l = Load256(cur + x - 1), c = Load256(cur + x), r = Load256(cur + x + 1);
    const __m256i u = Load256(up + x), d = Load256(dn + x);
    __m256i val[5];
    val[kH] = FloorAvg256(l, r);
    val[kV] = FloorAvg256(u, d);
    val[kC] = c;
    val[kX] = Avg4x256(u, l, r, d);
    val[kD] = Avg4x256(Load256(up + x - 1), Load256(up + x + 1), Load256(dn + x - 1),
                       Load256(dn + x + 1));
    const __m256i red = _mm256_blendv_epi8(val[so[0]], val[se[0]], evenX);
    const __m256i green = _mm256_blendv_epi8(val[so[1]], val[se[1]], evenX);
    const __m256i blue = _mm256_blendv_epi8(val[so[2]], val[se[2]], evenX);
    __m256i o[3];
    for (int v = 0; v < 3; ++v) {
      o[v] = _mm256_or_si256(
          _mm256_or_si256(_mm256_shuffle_epi8(blue, mb[v]), _mm256_shuffle_epi8(green, mg[v])),
          _mm256_shuffle_epi8(red, mr[v]));
    }
    // o[v] holds bytes 16v..16v+15 of the first 16 pixels in its low half and
    // of the next 16 pixels in its high half.
    uint8_t* out = dst + 3 * x;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permute2x128_si256(o[0], o[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                        _mm256_permute2x128_si256(o[2], o[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64),
                        _mm256_permute2x128_si256(o[1], o[2], 0x31));
  }
  return x;
}

// Floor of the average of two bytes, lane by lane; odd takes a ^ b, whose
// low bit says whether the sum was odd.
ORNIVA_VBMI inline __m512i FloorAvg512(__m512i a, __m512i b, __m512i& odd) {
  odd = _mm512_xor_si512(a, b);
  return _mm512_sub_epi8(_mm512_avg_epu8(a, b), _mm512_and_si512(odd, _mm512_set1_epi8(1)));
}

// (a + b + c + d) >> 2: with a + b = 2 h1 + l1 and c + d = 2 h2 + l2 it is
// (h1 + h2) >> 1, plus 1 when h1 + h2 is odd and l1 and l2 are both 1.
ORNIVA_VBMI inline __m512i Avg4x512(__m512i a, __m512i b, __m512i c, __m512i d) {
  __m512i l1, l2, odd;
  const __m512i h1 = FloorAvg512(a, b, l1), h2 = FloorAvg512(c, d, l2);
  const __m512i h = FloorAvg512(h1, h2, odd);
  const __m512i carry =
      _mm512_and_si512(_mm512_ternarylogic_epi64(l1, l2, odd, 0x80), _mm512_set1_epi8(1));
  return _mm512_add_epi8(h, carry);
}

// Output byte k of 192 is colour k % 3 of pixel k / 3: blue and green come
// from a first permute, red is put in by a second.
struct OutputPicks {
  alignas(64) uint8_t index[3][64];
  __mmask64 redBytes[3] = {0, 0, 0};
  OutputPicks() {
    for (int v = 0; v < 3; ++v) {
      for (int j = 0; j < 64; ++j) {
        const int k = 64 * v + j, pixel = k / 3, colour = k % 3;
        index[v][j] = static_cast<uint8_t>(colour == 1 ? 64 + pixel : pixel);
        if (colour == 2) redBytes[v] |= __mmask64{1} << j;
      }
    }
  }
};

ORNIVA_VBMI inline __m512i Load512(const uint8_t* p) {
  return _mm512_loadu_si512(p);
}

// The vector part of a row as DemosaicRowSse computes it, 64 pixels at a
// time with byte operations only: the four-value average is built from
// floor averages, and byte permutes interleave the three colours.
ORNIVA_VBMI int DemosaicRowVbmi(const uint8_t* up, const uint8_t* cur, const uint8_t* dn, int width,
                                RowSites sites, uint8_t* dst) {
  // Lane i holds x = 1 + i (and so on by 64): the odd lanes are the even x.
  constexpr __mmask64 kEvenX = 0xAAAAAAAAAAAAAAAAull;
  const Source* se = kSources[sites.even];
  const Source* so = kSources[sites.odd];
  static const OutputPicks table;
  const __m512i idx[3] = {_mm512_load_si512(table.index[0]), _mm512_load_si512(table.index[1]),
                          _mm512_load_si512(table.index[2])};
  const __mmask64* redBytes = table.redBytes;
  const auto load = Load512;
  int x = 1;
  for (; x + 64 <= width - 1; x += 64) {
    const __m512i l = load(cur + x - 1), c = load(cur + x), r = load(cur + x + 1);
    const __m512i u = load(up + x), d = load(dn + x);
    __m512i val[5], unused;
    val[kH] = FloorAvg512(l, r, unused);
    val[kV] = FloorAvg512(u, d, unused);
    val[kC] = c;
    val[kX] = Avg4x512(u, l, r, d);
    val[kD] = Avg4x512(load(up + x - 1), load(up + x + 1), load(dn + x - 1), load(dn + x + 1));
    const __m512i red = _mm512_mask_blend_epi8(kEvenX, val[so[0]], val[se[0]]);
    const __m512i green = _mm512_mask_blend_epi8(kEvenX, val[so[1]], val[se[1]]);
    const __m512i blue = _mm512_mask_blend_epi8(kEvenX, val[so[2]], val[se[2]]);
    uint8_t* out = dst + 3 * x;
    for (int v = 0; v < 3; ++v) {
      const __m512i bg = _mm512_permutex2var_epi8(blue, idx[v], green);
      _mm512_storeu_si512(out + 64 * v, _mm512_mask_permutexvar_epi8(bg, redBytes[v], idx[v], red));
    }
  }
  return x;
}

#endif

}  // namespace

void DemosaicRawReference(const Image& source, Image& destination, int pattern) {
  destination.Resize(source.Width(), source.Height());
  if (!KnownPattern(pattern)) return;
  const int w = source.Width(), h = source.Height();
  const auto raw = [&](int x, int y) {
    return static_cast<int>(source.ScanLine(
        y)[3 * x + ChannelOf(((x & 1) ? SitesOf(pattern, y).odd : SitesOf(pattern, y).even))]);
  };
  for (int y = 1; y < h - 1; ++y) {
    const RowSites sites = SitesOf(pattern, y);
    uint8_t* out = destination.ScanLine(y);
    for (int x = 1; x < w - 1; ++x) {
      SitePixel((x & 1) ? sites.odd : sites.even, raw(x, y), raw(x - 1, y), raw(x + 1, y),
                raw(x, y - 1), raw(x, y + 1), raw(x - 1, y - 1), raw(x + 1, y - 1),
                raw(x - 1, y + 1), raw(x + 1, y + 1), out + 3 * x);
    }
  }
}

void DemosaicRaw(const Image& source, Image& destination, int pattern) {
  destination.Resize(source.Width(), source.Height());
  if (!KnownPattern(pattern)) return;
  const int w = source.Width(), h = source.Height();
  if (w < 3 || h < 3) return;
  // Three raw rows, reused from frame to frame.
  thread_local std::vector<uint8_t> scratch;
  const size_t rowBytes = static_cast<size_t>(w) + 16;
  if (scratch.size() < 3 * rowBytes) scratch.resize(3 * rowBytes);
  uint8_t* rows[3] = {scratch.data(), scratch.data() + rowBytes, scratch.data() + 2 * rowBytes};
  ExtractRaw(source.ScanLine(0), w, SitesOf(pattern, 0), rows[0]);
  ExtractRaw(source.ScanLine(1), w, SitesOf(pattern, 1), rows[1]);
#ifdef ORNIVA_DEMOSAIC_SSE
  static const Interleave il;
#endif
#ifdef ORNIVA_DEMOSAIC_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const bool vbmi = HasVbmi();
#endif
  for (int y = 1; y < h - 1; ++y) {
    ExtractRaw(source.ScanLine(y + 1), w, SitesOf(pattern, y + 1), rows[(y + 1) % 3]);
    const uint8_t* up = rows[(y - 1) % 3];
    const uint8_t* cur = rows[y % 3];
    const uint8_t* dn = rows[(y + 1) % 3];
    const RowSites sites = SitesOf(pattern, y);
    uint8_t* out = destination.ScanLine(y);
    int x = 1;
#ifdef ORNIVA_DEMOSAIC_AVX2
    // Each wider loop leaves an odd x, where the narrower ones start over.
    if (vbmi) x = DemosaicRowVbmi(up, cur, dn, w, sites, out);
    if (avx2) {
      x += DemosaicRowAvx2(up + x - 1, cur + x - 1, dn + x - 1, w - x + 1, sites, out + 3 * (x - 1),
                           il) -
           1;
      // The SSE loop takes over where the wide loop stopped.
      x += DemosaicRowSse(up + x - 1, cur + x - 1, dn + x - 1, w - x + 1, sites, out + 3 * (x - 1),
                          il) -
           1;
    } else {
      x = DemosaicRowSse(up, cur, dn, w, sites, out, il);
    }
#elif defined(ORNIVA_DEMOSAIC_SSE)
    x = DemosaicRowSse(up, cur, dn, w, sites, out, il);
#endif
    DemosaicRowScalar(up, cur, dn, x, w, sites, out);
  }
}

}  // namespace orniva
