#include "processing/compose_row.h"

#include <algorithm>
#include <cmath>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ORNIVA_FUSED_ROW 1
#endif

namespace orniva {

uint32_t FlatFactor(double quotient) {
  // A factor of 0 that is not exact leaves every value above 0 unsure: the
  // doubles take them.
  if (!(quotient >= 0) || !(quotient < 4.0)) return 0;
  const double scaled = std::ldexp(quotient, 28);  // exact
  const uint32_t up = static_cast<uint32_t>(std::ceil(scaled));
  if (up >= (1u << 30)) return 0;  // q just below 4
  if (static_cast<double>(up) == scaled && (up & 0xFFFF) == 0) return up | (1u << 31);
  return up;
}

#ifdef ORNIVA_FUSED_ROW
namespace {

#define ORNIVA_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

// GCC 12's casts and conversions from wide to narrow vectors start from an
// undefined vector, which it then reports as used uninitialised.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

// Word indices of the even words of two vectors of 32-bit lanes: their
// values as 16 bits, in order.
ORNIVA_AVX512 inline __m512i EvenWords() {
  return _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30, 28,
                          26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
}

ORNIVA_AVX512 inline __m512i Low16(__m512i v) {
  return _mm512_maskz_cvtepu16_epi32(0xFFFF, _mm512_castsi512_si256(v));
}
ORNIVA_AVX512 inline __m512i High16(__m512i v) {
  return _mm512_maskz_cvtepu16_epi32(0xFFFF, _mm512_maskz_extracti64x4_epi64(0xF, v, 1));
}
ORNIVA_AVX512 inline __m512d LowPd(__m512i v) {
  return _mm512_maskz_cvtepi32_pd(0xFF, _mm512_castsi512_si256(v));
}
ORNIVA_AVX512 inline __m512d HighPd(__m512i v) {
  return _mm512_maskz_cvtepi32_pd(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, v, 1));
}
// Two vectors of eight doubles holding whole numbers 0..65535 as 16 32-bit
// lanes.
ORNIVA_AVX512 inline __m512i Join(__m512d a, __m512d b) {
  return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(a)), _mm512_cvttpd_epi32(b),
                            1);
}

// The dark rule in double, Round(d x D x r - 0.5) (rounding to nearest with
// ties to even of x - 0.5), for eight dark sums.
ORNIVA_AVX512 inline __m512d DarkRule(__m512d d, __m512d vD, __m512d vr) {
  return _mm512_roundscale_pd(
      _mm512_sub_pd(_mm512_mul_pd(_mm512_mul_pd(d, vD), vr), _mm512_set1_pd(0.5)), kRound);
}

// v - min(v, subtrahend) of 32 values by the double rule.
ORNIVA_AVX512 __m512i DarkByDoubles(__m512i v, __m512i d, __m512d vD, __m512d vr) {
  __m512i half[2];
  for (int h = 0; h < 2; ++h) {
    const __m512i w = h == 0 ? Low16(v) : High16(v), dk = h == 0 ? Low16(d) : High16(d);
    __m512d w0 = LowPd(w), w1 = HighPd(w);
    w0 = _mm512_sub_pd(w0, _mm512_min_pd(DarkRule(LowPd(dk), vD, vr), w0));
    w1 = _mm512_sub_pd(w1, _mm512_min_pd(DarkRule(HighPd(dk), vD, vr), w1));
    half[h] = Join(w0, w1);
  }
  return _mm512_permutex2var_epi16(half[0], EvenWords(), half[1]);
}

// The flat rule of 32 values, min(65535, Round(mean / max(f, 1) x v - 0.5)),
// the quotient read from the state's table (the very double the division
// gives). phase is the channel of the first value.
ORNIVA_AVX512 __m512i FlatByDoubles(__m512i v, __m512i f, const double* quotients, int phase) {
  // Channel of each of 16 lanes for a start at channel 0, 1 or 2.
  static const __m512i channels[3] = {
      _mm512_setr_epi32(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0),
      _mm512_setr_epi32(1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1),
      _mm512_setr_epi32(2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2)};
  const __m512d half = _mm512_set1_pd(0.5), top = _mm512_set1_pd(65535.0);
  __m512i out[2];
  for (int h = 0; h < 2; ++h) {
    const __m512i w = h == 0 ? Low16(v) : High16(v), fk = h == 0 ? Low16(f) : High16(f);
    const int ph = h == 0 ? phase : (phase + 1) % 3;  // 16 values on
    const __m512i idx =
        _mm512_add_epi32(_mm512_add_epi32(fk, _mm512_add_epi32(fk, fk)), channels[ph]);
    const __m512d q0 = _mm512_i32gather_pd(_mm512_castsi512_si256(idx), quotients, 8);
    const __m512d q1 =
        _mm512_i32gather_pd(_mm512_maskz_extracti64x4_epi64(0xF, idx, 1), quotients, 8);
    const __m512d r0 = _mm512_min_pd(
        _mm512_roundscale_pd(_mm512_sub_pd(_mm512_mul_pd(q0, LowPd(w)), half), kRound), top);
    const __m512d r1 = _mm512_min_pd(
        _mm512_roundscale_pd(_mm512_sub_pd(_mm512_mul_pd(q1, HighPd(w)), half), kRound), top);
    out[h] = Join(r0, r1);
  }
  return _mm512_permutex2var_epi16(out[0], EvenWords(), out[1]);
}

// v x (high 2^16 + low) on 16-bit lanes, for v, high and low below 2^16:
// the product's bits 32 and up (top) and 16..31 (mid). top is the high
// word of v x high plus the carry out of adding the high word of v x low to
// its low word, which is mid.
struct ProductWords {
  __m512i top, mid;
};

ORNIVA_AVX512 inline ProductWords Product(__m512i v, __m512i high, __m512i low) {
  const __m512i low16 = _mm512_mullo_epi16(v, high);
  const __m512i mid = _mm512_add_epi16(low16, _mm512_mulhi_epu16(v, low));
  const __m512i top = _mm512_mulhi_epu16(v, high);
  return {
      _mm512_mask_add_epi16(top, _mm512_cmplt_epu16_mask(mid, low16), top, _mm512_set1_epi16(1)),
      mid};
}

// The fixed-point dark subtrahend of 32 dark sums d, d x ci + floor(d x f /
// 2^32) with f = fh 2^16 + fl (see FusedDark): modulo 2^16, whether it
// reached 65536 and whether the product was whole. With f above the true
// factor by less than 2^-32, a whole product leaves less than d / 2^32 <
// 2^-16 of fraction: a middle word of 0.
struct DarkParts {
  __m512i sum;
  __mmask32 saturated, whole;
};

ORNIVA_AVX512 inline DarkParts DarkFixed(__m512i d, __m512i ci, __m512i fh, __m512i fl) {
  const ProductWords p = Product(d, fh, fl);
  const __m512i whole = _mm512_mullo_epi16(d, ci);
  const __m512i sum = _mm512_add_epi16(whole, p.top);
  const __mmask32 over = _mm512_test_epi16_mask(_mm512_mulhi_epu16(d, ci), _mm512_set1_epi16(-1)) |
                         _mm512_cmplt_epu16_mask(sum, whole);
  return {sum, over, _mm512_cmpeq_epi16_mask(p.mid, _mm512_setzero_si512())};
}

// The flat rule of 32 values with their cells' fixed-point factors
// (FlatFactor's high and low words); false when a lane is too close to a
// whole number for the factor's precision to tell (which a factor of 0
// without the exact mark always is for a value above 0).
ORNIVA_AVX512 inline bool FlatFixed(__m512i& v, __m512i high, __m512i low) {
  const __m512i one = _mm512_set1_epi16(1), ones = _mm512_set1_epi16(-1);
  const __mmask32 exact = _mm512_test_epi16_mask(high, _mm512_set1_epi16(-0x8000));
  const __m512i qh = _mm512_and_si512(high, _mm512_set1_epi16(0x7FFF));
  const ProductWords p = Product(v, qh, low);  // v x Q with Q = qh 2^16 + low
  const __m512i top = p.top, mid = p.mid;
  // The whole part v x Q >> 28, and whether it reaches 65536.
  const __mmask32 saturated = _mm512_cmpgt_epu16_mask(top, _mm512_set1_epi16(4095));
  const __m512i whole = _mm512_or_si512(_mm512_slli_epi16(top, 4), _mm512_srli_epi16(mid, 12));
  // The top 12 bits of the fraction. Q exceeds q 2^28 by less than 1, so the
  // product exceeds q v by less than 2^-12: with those bits from 2 to 4094
  // the product of doubles has the same whole part and is not whole. A
  // value of 0 gives 0; a whole part of 65536 or more gives 65535.
  const __m512i fraction = _mm512_and_si512(mid, _mm512_set1_epi16(0xFFF));
  const __mmask32 unsure = (_mm512_cmple_epu16_mask(fraction, one) |
                            _mm512_cmpeq_epi16_mask(fraction, _mm512_set1_epi16(0xFFF))) &
                           ~exact & ~saturated & _mm512_test_epi16_mask(v, ones);
  if (unsure) return false;
  // An exact quotient's product has no fraction below these bits: a whole
  // product k is the double k itself, and Round(k - 0.5) is k when even,
  // k - 1 when odd.
  const __mmask32 odd =
      exact & _mm512_testn_epi16_mask(fraction, fraction) & _mm512_test_epi16_mask(whole, one);
  v = _mm512_mask_mov_epi16(_mm512_mask_sub_epi16(whole, odd, whole, one), saturated, ones);
  return true;
}

// The lanes of whole products (among whole) whose subtrahend is one less,
// from the dark's table (the four vectors of FusedDark::lessOne).
ORNIVA_AVX512 inline __mmask32 LessOne(__m512i d, __mmask32 whole, const __m512i* bits) {
  const __m512i word = _mm512_srli_epi16(d, 4);
  const __m512i w = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(d, _mm512_set1_epi16(1024)),
                                            _mm512_permutex2var_epi16(bits[0], word, bits[1]),
                                            _mm512_permutex2var_epi16(bits[2], word, bits[3]));
  const __m512i bit = _mm512_srlv_epi16(w, _mm512_and_si512(d, _mm512_set1_epi16(15)));
  return _mm512_mask_test_epi16_mask(whole, bit, _mm512_set1_epi16(1));
}

// The dark step of the sweep: none, the lean fixed point without or with
// the whole products' table, or the full one (clamp, and doubles where the
// fixed point was not proven or a whole product lies beyond the table).
enum DarkStep { kNoDark, kLeanDark, kLeanDarkWithTable, kFullDark };

template <int kDark, bool kFlat>
ORNIVA_AVX512 void FusedRowAvx512(const FusedRow& row, int& lo, int& hi) {
  const __m512d vD = _mm512_set1_pd(row.darkFactor), vr = _mm512_set1_pd(row.darkRatio);
  const FusedDark noDark;
  const FusedDark& fd = row.fixedDark ? *row.fixedDark : noDark;
  const __m512i darkCi = _mm512_set1_epi16(static_cast<short>(fd.ci));
  const __m512i darkFh = _mm512_set1_epi16(static_cast<short>(fd.fh));
  const __m512i darkFl = _mm512_set1_epi16(static_cast<short>(fd.fl));
  const __m512i bits[4] = {
      _mm512_loadu_si512(fd.lessOne.data()), _mm512_loadu_si512(fd.lessOne.data() + 32),
      _mm512_loadu_si512(fd.lessOne.data() + 64), _mm512_loadu_si512(fd.lessOne.data() + 96)};
  const __m512i bitSums = _mm512_set1_epi16(FusedDark::kBitSums);
  // Level ((v - L) x 256) div E for 0 <= v - L <= E, as (u x K) >> 32 with
  // K = ceil(2^40 / E): K exceeds 2^40 / E by less than 1, so the product
  // exceeds u x 256 / E by less than u / 2^32 <= E / 2^32 < 1 / E, which is
  // the least distance from a fraction u x 256 / E to the next integer.
  const uint64_t k = ((uint64_t{1} << 40) + uint64_t(row.span) - 1) / uint64_t(row.span);
  const __m512i kHigh = _mm512_set1_epi16(static_cast<short>(k >> 16));
  const __m512i kLow = _mm512_set1_epi16(static_cast<short>(k & 0xFFFF));
  const __m512i low = _mm512_set1_epi16(static_cast<short>(row.low));
  const __m512i span = _mm512_set1_epi16(static_cast<short>(row.span));
  const __m512i one = _mm512_set1_epi16(1), ones = _mm512_set1_epi16(-1);
  const __m512i byteTop = _mm512_set1_epi16(255);
  __m512i mn = ones, mx = _mm512_setzero_si512();
  const int n = row.n;
  int phase = 0;  // channel of the value at i
  for (int i = 0; i < n; i += 32) {
    const __mmask32 live = n - i >= 32 ? ~__mmask32{0} : (__mmask32{1} << (n - i)) - 1;
    constexpr int kAhead = 1024;  // values
    _mm_prefetch(reinterpret_cast<const char*>(row.cell + i + kAhead), _MM_HINT_T0);
    if (row.pix) _mm_prefetch(reinterpret_cast<const char*>(row.pix + i + kAhead), _MM_HINT_T0);
    if (kDark != kNoDark) {
      _mm_prefetch(reinterpret_cast<const char*>(row.dark + i + kAhead), _MM_HINT_T0);
    }
    if (kFlat && row.factorHigh) {
      _mm_prefetch(reinterpret_cast<const char*>(row.factorHigh + i + kAhead), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(row.factorLow + i + kAhead), _MM_HINT_T0);
    }
    __m512i v = _mm512_maskz_loadu_epi16(live, row.cell + i);
    if (row.pix) {
      const __m512i p =
          _mm512_maskz_cvtepu8_epi16(~__mmask32{0}, _mm256_maskz_loadu_epi8(live, row.pix + i));
      v = _mm512_adds_epu16(v, p);  // the sum clamped to 65535
      _mm512_mask_storeu_epi16(row.cell + i, live, v);
    }
    if constexpr (kDark == kLeanDark || kDark == kLeanDarkWithTable) {
      // No subtrahend reaches 65536 here: the clamp is left out.
      const __m512i d = _mm512_maskz_loadu_epi16(live, row.dark + i);
      const DarkParts p = DarkFixed(d, darkCi, darkFh, darkFl);
      __m512i sub = p.sum;
      if constexpr (kDark == kLeanDarkWithTable) {
        sub = _mm512_mask_sub_epi16(sub, LessOne(d, p.whole, bits), sub, one);
      }
      v = _mm512_subs_epu16(v, sub);
    }
    if constexpr (kDark == kFullDark) {
      const __m512i d = _mm512_maskz_loadu_epi16(live, row.dark + i);
      bool fixed = fd.valid;
      __m512i sub = ones;
      if (fixed) {
        const DarkParts p = DarkFixed(d, darkCi, darkFh, darkFl);
        // A whole product of a dark sum beyond the table takes the doubles.
        fixed = (p.whole & ~_mm512_cmplt_epu16_mask(d, bitSums)) == 0;
        sub = _mm512_mask_sub_epi16(p.sum, LessOne(d, p.whole, bits), p.sum, one);
        sub = _mm512_mask_mov_epi16(sub, p.saturated, ones);
      }
      v = fixed ? _mm512_subs_epu16(v, sub) : DarkByDoubles(v, d, vD, vr);
    }
    if constexpr (kFlat) {
      const bool fixed =
          row.factorHigh && FlatFixed(v, _mm512_maskz_loadu_epi16(live, row.factorHigh + i),
                                      _mm512_maskz_loadu_epi16(live, row.factorLow + i));
      if (!fixed) {
        v = FlatByDoubles(v, _mm512_maskz_loadu_epi16(live, row.flat + i), row.quotients, phase);
      }
      phase = phase == 0 ? 2 : phase - 1;  // 32 values on: two channels on
    }
    mn = _mm512_mask_min_epu16(mn, live, mn, v);
    mx = _mm512_mask_max_epu16(mx, live, mx, v);
    if (row.result) _mm512_mask_storeu_epi16(row.result + i, live, v);
    if (row.levels) {
      const __m512i u = _mm512_min_epu16(_mm512_subs_epu16(v, low), span);
      const __m512i o = _mm512_min_epu16(Product(u, kHigh, kLow).top, byteTop);
      _mm256_mask_storeu_epi8(row.levels + i, live, _mm512_cvtepi16_epi8(o));
    }
  }
  if (n > 0) {
    // The lanes' extremes (lanes past the row kept their start values).
    alignas(64) uint16_t lanes[2][32];
    _mm512_store_si512(lanes[0], mn);
    _mm512_store_si512(lanes[1], mx);
    int a = 65535, b = 0;
    for (int j = 0; j < 32; ++j) {
      a = std::min<int>(a, lanes[0][j]);
      b = std::max<int>(b, lanes[1][j]);
    }
    lo = std::min(lo, a);
    hi = std::max(hi, b);
  }
}

// Sets up the fixed-point dark for factor c (16 whole bits, 32 fraction
// bits) and checks it against the double rule on the dark sums 0..maxDark.
ORNIVA_AVX512 bool CheckFixedDark(FusedDark& fd, double darkFactor, double darkRatio, int maxDark) {
  const __m512i ci = _mm512_set1_epi16(static_cast<short>(fd.ci));
  const __m512i fh = _mm512_set1_epi16(static_cast<short>(fd.fh));
  const __m512i fl = _mm512_set1_epi16(static_cast<short>(fd.fl));
  const __m512d vD = _mm512_set1_pd(darkFactor), vr = _mm512_set1_pd(darkRatio);
  const __m512d top = _mm512_set1_pd(65535.0);
  alignas(64) uint16_t iota[32];
  for (int k = 0; k < 32; ++k) iota[k] = static_cast<uint16_t>(k);
  const __m512i first = _mm512_load_si512(iota);
  const __m512i one = _mm512_set1_epi16(1), ones = _mm512_set1_epi16(-1);
  fd.lessOne.fill(0);
  for (int base = 0; base <= maxDark; base += 32) {
    const __m512i d = _mm512_add_epi16(first, _mm512_set1_epi16(static_cast<short>(base)));
    // min(65535, the rule's subtrahend): a subtrahend of 65535 or more
    // empties any value.
    __m512i rule[2];
    for (int h = 0; h < 2; ++h) {
      const __m512i dk = h == 0 ? Low16(d) : High16(d);
      rule[h] = Join(_mm512_min_pd(DarkRule(LowPd(dk), vD, vr), top),
                     _mm512_min_pd(DarkRule(HighPd(dk), vD, vr), top));
    }
    const __m512i expected = _mm512_permutex2var_epi16(rule[0], EvenWords(), rule[1]);
    const DarkParts p = DarkFixed(d, ci, fh, fl);
    const __m512i sum = _mm512_mask_mov_epi16(p.sum, p.saturated, ones);
    const __mmask32 differ = _mm512_cmpneq_epi16_mask(sum, expected);
    if (differ & ~p.whole) return false;
    if (base >= FusedDark::kBitSums) continue;  // whole products here take the doubles
    // A whole product's subtrahend is the product or one less.
    const __mmask32 lessOne = differ & p.whole;
    if (lessOne & _mm512_cmpneq_epi16_mask(_mm512_sub_epi16(sum, one), expected)) return false;
    for (int k = 0; k < 32; ++k) {
      if (lessOne >> k & 1) fd.lessOne[(base + k) / 16] |= static_cast<uint16_t>(1u << (k % 16));
    }
  }
  return true;
}

}  // namespace

bool FusedRowAvailable() {
  static const bool available =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  return available;
}

FusedDark PrepareFusedDark(double darkFactor, double darkRatio, int maxDark) {
  FusedDark fd;
  if (!FusedRowAvailable() || !(darkFactor >= 0) || !(darkRatio >= 0)) return fd;
  // The factor rounded up to 32 fraction bits, from the extended product;
  // a factor of 65535 or more empties every value with a dark sum above 0.
  const long double c = static_cast<long double>(darkFactor) * darkRatio;
  uint64_t fixed = (uint64_t{0xFFFF} << 32) | 0xFFFFFFFFu;
  if (c < 65535.0L) fixed = static_cast<uint64_t>(std::ceil(std::ldexp(c, 32)));
  fd.ci = static_cast<uint16_t>(fixed >> 32);
  fd.fh = static_cast<uint16_t>((fixed >> 16) & 0xFFFF);
  fd.fl = static_cast<uint16_t>(fixed & 0xFFFF);
  maxDark = std::clamp(maxDark, 0, 65535);
  fd.valid = CheckFixedDark(fd, darkFactor, darkRatio, maxDark);
  // The largest subtrahend is the largest dark sum's.
  const unsigned __int128 top = static_cast<unsigned __int128>(maxDark) * fixed;
  fd.lean = maxDark < FusedDark::kBitSums && top < (static_cast<unsigned __int128>(65536) << 32);
  for (const uint16_t word : fd.lessOne) fd.anyLessOne |= word != 0;
  return fd;
}

template <bool kFlat>
void FusedRowForDark(const FusedRow& row, bool dark, int& lo, int& hi) {
  const FusedDark* fd = row.fixedDark;
  if (!dark) {
    FusedRowAvx512<kNoDark, kFlat>(row, lo, hi);
  } else if (fd && fd->valid && fd->lean && !fd->anyLessOne) {
    FusedRowAvx512<kLeanDark, kFlat>(row, lo, hi);
  } else if (fd && fd->valid && fd->lean) {
    FusedRowAvx512<kLeanDarkWithTable, kFlat>(row, lo, hi);
  } else {
    FusedRowAvx512<kFullDark, kFlat>(row, lo, hi);
  }
}

void ComposeFusedRow(const FusedRow& row, bool dark, bool flat, int& lo, int& hi) {
  if (flat) {
    FusedRowForDark<true>(row, dark, lo, hi);
  } else {
    FusedRowForDark<false>(row, dark, lo, hi);
  }
}

#else

bool FusedRowAvailable() {
  return false;
}
FusedDark PrepareFusedDark(double, double, int) {
  return {};
}
void ComposeFusedRow(const FusedRow&, bool, bool, int&, int&) {}

#endif

}  // namespace orniva
