#include "algorithms/colorrows.h"

#include "presets/lutpreset.h"

#include <algorithm>
#include <cmath>

#include <mutex>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every kernel is built for AVX-512, AVX2 and any x86-64 (or once elsewhere);
// none contracts to fused multiply-add, so all give the same bytes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ROW_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ROW_KERNEL
#endif

namespace ColorRows {

ROW_KERNEL void load(const uint8_t *src, Planes &p, int n)
{
    for (int i = 0; i < n; ++i) {
        p.c[0][i] = float(src[3 * i]);
        p.c[1][i] = float(src[3 * i + 1]);
        p.c[2][i] = float(src[3 * i + 2]);
    }
}

ROW_KERNEL void store(const Planes &p, uint8_t *dst, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[3 * i] = uint8_t(int(p.c[0][i]));
        dst[3 * i + 1] = uint8_t(int(p.c[1][i]));
        dst[3 * i + 2] = uint8_t(int(p.c[2][i]));
    }
}

ROW_KERNEL void unsharp(Planes &p, const uint8_t *blurred, int n, float amountFactor, float threshold,
                        float softness)
{
    // The blurred pixels split into planes first: the channel loops then read contiguous floats.
    Planes b;
    load(blurred, b, n);
    for (int c = 0; c < 3; ++c) {
        float *v = p.c[c];
        const float *u = b.c[c];
        for (int i = 0; i < n; ++i) {
            const float d = (v[i] - u[i]) * amountFactor;
            const float k = clampTo(((d < 0 ? -d : d) - threshold) / softness, 0.0f, 1.0f);
            v[i] = byteOf(v[i] + d * k);
        }
    }
}

ROW_KERNEL void lookup(Planes &p, const float (*table)[256], int n)
{
    for (int c = 0; c < 3; ++c) {
        float *v = p.c[c];
        const float *t = table[c];
        for (int i = 0; i < n; ++i)
            v[i] = t[int(v[i])];
    }
}

namespace {
// The padded grid of the table prepared last, kept while the table lives.
std::mutex paddedMutex;
std::weak_ptr<const LutPreset::Table> paddedSource;
std::weak_ptr<const std::vector<float>> paddedGrid;

std::shared_ptr<const std::vector<float>> paddedOf(const std::shared_ptr<const LutPreset::Table> &t)
{
    std::lock_guard<std::mutex> lock(paddedMutex);
    std::shared_ptr<const std::vector<float>> grid = paddedGrid.lock();
    if (grid && paddedSource.lock() == t)
        return grid;
    const size_t entries = t->data.size() / 3;
    auto made = std::make_shared<std::vector<float>>(entries * 4, 0.0f);
    for (size_t i = 0; i < entries; ++i)
        std::copy_n(t->data.data() + 3 * i, 3, made->data() + 4 * i);
    paddedSource = t;
    paddedGrid = made;
    return made;
}
}

bool Lut::prepare(const LutPreset &preset)
{
    const std::shared_ptr<const LutPreset::Table> t = preset.sharedTable();
    const int o = std::clamp(preset.opacity, 0, 100);
    if (!t || o == 0)
        return false;
    if (t->identity)
        return false;
    const int size = t->size;
    padded = paddedOf(t);
    grid = padded->data();
    const int step[3] = {4, size * 4, size * size * 4};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const LutPreset::Table::Axis &a = t->axes[size_t(c)][size_t(v)];
            Step &s = axis[c][v];
            s.lo = a.lo * step[c];
            s.hi = a.hi * step[c];
            s.f = a.f;
            s.g = 1 - a.f;
            // A value on a grid plane (weight 0 on the upper one) takes the next plane as
            // its upper one, or at the top the plane below as its lower one with weight 0:
            // 1 * x + 0 * y and 0 * y + 1 * x are both x exactly.
            if (a.hi == a.lo && a.f == 0.0f) {
                if (a.lo + 1 < size) {
                    s.hi = s.lo + step[c];
                } else if (a.lo > 0) {
                    s.lo -= step[c];
                    s.f = 1.0f;
                    s.g = 0.0f;
                }
            }
        }
    adjacent = true;
    for (int c = 0; c < 3; ++c) {
        plane[c] = step[c];
        for (const Step &s : axis[c])
            adjacent = adjacent && s.hi == s.lo + step[c];
    }
    percent = o;
    return true;
}

namespace {
// Float results within this distance of a whole level may truncate to the other side of it
// than the double lookup (float's own error stays below 2e-4 of a level).
constexpr float NearLevel = 1.0f / 512.0f;

// The lookup of one pixel in double, as applyLutToPixel does it; out gets the results times 255.
void lutExact(const Lut &t, float r, float g, float b, float *out)
{
    const Lut::Step &sr = t.axis[0][int(r)], &sg = t.axis[1][int(g)], &sb = t.axis[2][int(b)];
    const float *d = t.grid;
    const int i00 = sb.lo + sg.lo, i10 = sb.lo + sg.hi, i01 = sb.hi + sg.lo, i11 = sb.hi + sg.hi;
    const double fr = sr.f, fg = sg.f, fb = sb.f;
    for (int k = 0; k < 3; ++k) {
        const double c00 = (1 - fr) * d[i00 + sr.lo + k] + fr * d[i00 + sr.hi + k];
        const double c10 = (1 - fr) * d[i10 + sr.lo + k] + fr * d[i10 + sr.hi + k];
        const double c01 = (1 - fr) * d[i01 + sr.lo + k] + fr * d[i01 + sr.hi + k];
        const double c11 = (1 - fr) * d[i11 + sr.lo + k] + fr * d[i11 + sr.hi + k];
        const double c0 = (1 - fg) * c00 + fg * c10;
        const double c1 = (1 - fg) * c01 + fg * c11;
        const double c = ((1 - fb) * c0 + fb * c1) * 255;
        out[k] = !(c > 0) ? 0.0f : c > 255 ? 255.0f : float(int(c));
    }
}

// The mix of the result with the pixel by opacity; out holds the results times 255. The mix
// is exact: whole numbers below 2^24 divided once by 100.
inline void lutBlend(Planes &p, float (*out)[4], const Lut &t, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    int nearCount = 0;
    alignas(32) int nearAt[Block];
    for (int i = 0; i < n; ++i) {
        bool near = false;
        for (int k = 0; k < 3; ++k) {
            const float v = out[i][k];
            near = near || (v > 0.5f && std::fabs(v - std::nearbyint(v)) < NearLevel);
        }
        nearAt[nearCount] = i;
        nearCount += near ? 1 : 0;
    }
    for (int j = 0; j < nearCount; ++j) {
        const int i = nearAt[j];
        lutExact(t, R[i], G[i], B[i], out[i]);
    }
    const float keep = float(100 - t.percent), take = float(t.percent);
    for (int i = 0; i < n; ++i) {
        R[i] = whole((R[i] * keep + byteOf(out[i][0]) * take) / 100.0f);
        G[i] = whole((G[i] * keep + byteOf(out[i][1]) * take) / 100.0f);
        B[i] = whole((B[i] * keep + byteOf(out[i][2]) * take) / 100.0f);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Two grid entries side by side.
__attribute__((target("avx2"))) inline __m256 pair(const float *a, const float *b)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
}

// Two corners of the cell at once in the halves of a register: the same products and
// sums, in the same order, as the one-lane form below (no fused multiply-add in either).
// With adjacent planes the corners are found from the first one by fixed distances.
template <bool Adjacent>
__attribute__((target("avx2"))) void lutAvx2(Planes &p, const Lut &t, int n)
{
    const float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    const float *d = t.grid;
    const ptrdiff_t red = t.plane[0], green = t.plane[1], blue = t.plane[2];
    alignas(32) float out[Block][4];
    for (int i = 0; i < n; ++i) {
        const Lut::Step &sr = t.axis[0][int(R[i])], &sg = t.axis[1][int(G[i])], &sb = t.axis[2][int(B[i])];
        const __m256 gr = _mm256_set1_ps(sr.g), fr = _mm256_set1_ps(sr.f);
        __m256 a, b;
        // Along red: [c00 | c01] and [c10 | c11].
        if constexpr (Adjacent) {
            const float *e = d + sb.lo + sg.lo + sr.lo;
            a = _mm256_add_ps(_mm256_mul_ps(gr, pair(e, e + blue)), _mm256_mul_ps(fr, pair(e + red, e + blue + red)));
            const float *f = e + green;
            b = _mm256_add_ps(_mm256_mul_ps(gr, pair(f, f + blue)), _mm256_mul_ps(fr, pair(f + red, f + blue + red)));
        } else {
            const float *e00 = d + sb.lo + sg.lo, *e10 = d + sb.lo + sg.hi;
            const float *e01 = d + sb.hi + sg.lo, *e11 = d + sb.hi + sg.hi;
            a = _mm256_add_ps(_mm256_mul_ps(gr, pair(e00 + sr.lo, e01 + sr.lo)),
                              _mm256_mul_ps(fr, pair(e00 + sr.hi, e01 + sr.hi)));
            b = _mm256_add_ps(_mm256_mul_ps(gr, pair(e10 + sr.lo, e11 + sr.lo)),
                              _mm256_mul_ps(fr, pair(e10 + sr.hi, e11 + sr.hi)));
        }
        // Along green: [c0 | c1]; then along blue.
        const __m256 c = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(sg.g), a), _mm256_mul_ps(_mm256_set1_ps(sg.f), b));
        const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(sb.g), _mm256_castps256_ps128(c)),
                                    _mm_mul_ps(_mm_set1_ps(sb.f), _mm256_extractf128_ps(c, 1)));
        _mm_store_ps(out[i], _mm_mul_ps(v, _mm_set1_ps(255.0f)));
    }
    lutBlend(p, out, t, n);
}
#endif

#if defined(__SSE2__)
inline __m128 mix(__m128 a, __m128 b, __m128 f, __m128 g)
{
    return _mm_add_ps(_mm_mul_ps(g, a), _mm_mul_ps(f, b));
}
#endif

}

void lutPortable(Planes &p, const Lut &t, int n)
{
    const float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    const float *d = t.grid;
    alignas(16) float out[Block][4];
    for (int i = 0; i < n; ++i) {
        const Lut::Step &sr = t.axis[0][int(R[i])], &sg = t.axis[1][int(G[i])], &sb = t.axis[2][int(B[i])];
        const int i00 = sb.lo + sg.lo, i10 = sb.lo + sg.hi, i01 = sb.hi + sg.lo, i11 = sb.hi + sg.hi;
#if defined(__SSE2__)
        // The three channels side by side: the same products and sums as one at a time.
        const __m128 f1 = _mm_set1_ps(sr.f), g1 = _mm_set1_ps(sr.g);
        const __m128 c00 = mix(_mm_loadu_ps(d + i00 + sr.lo), _mm_loadu_ps(d + i00 + sr.hi), f1, g1);
        const __m128 c10 = mix(_mm_loadu_ps(d + i10 + sr.lo), _mm_loadu_ps(d + i10 + sr.hi), f1, g1);
        const __m128 c01 = mix(_mm_loadu_ps(d + i01 + sr.lo), _mm_loadu_ps(d + i01 + sr.hi), f1, g1);
        const __m128 c11 = mix(_mm_loadu_ps(d + i11 + sr.lo), _mm_loadu_ps(d + i11 + sr.hi), f1, g1);
        const __m128 f2 = _mm_set1_ps(sg.f), g2 = _mm_set1_ps(sg.g);
        const __m128 c0 = mix(c00, c10, f2, g2);
        const __m128 c1 = mix(c01, c11, f2, g2);
        _mm_store_ps(out[i], _mm_mul_ps(mix(c0, c1, _mm_set1_ps(sb.f), _mm_set1_ps(sb.g)), _mm_set1_ps(255.0f)));
#else
        // Red, then green, then blue, for channel k of the grid entries.
        for (int k = 0; k < 3; ++k) {
            const float c00 = sr.g * d[i00 + sr.lo + k] + sr.f * d[i00 + sr.hi + k];
            const float c10 = sr.g * d[i10 + sr.lo + k] + sr.f * d[i10 + sr.hi + k];
            const float c01 = sr.g * d[i01 + sr.lo + k] + sr.f * d[i01 + sr.hi + k];
            const float c11 = sr.g * d[i11 + sr.lo + k] + sr.f * d[i11 + sr.hi + k];
            const float c0 = sg.g * c00 + sg.f * c10;
            const float c1 = sg.g * c01 + sg.f * c11;
            out[i][k] = (sb.g * c0 + sb.f * c1) * 255.0f;
        }
#endif
    }
    lutBlend(p, out, t, n);
}

void lut(Planes &p, const Lut &t, int n)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        if (t.adjacent)
            lutAvx2<true>(p, t, n);
        else
            lutAvx2<false>(p, t, n);
        return;
    }
#endif
    lutPortable(p, t, n);
}

ROW_KERNEL void whiteBalance(Planes &p, const float *matrix, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    float m[9];
    std::copy_n(matrix, 9, m);
    for (int i = 0; i < n; ++i) {
        const float r = R[i], g = G[i], b = B[i];
        const float mid = std::fabs((r + g + b) / 3.0f / 255.0f - 0.5f) * 2.0f;
        const float w = mid * mid;
        const float q0 = r / 255.0f, q1 = g / 255.0f, q2 = b / 255.0f;
        const float a0 = m[0] * q0 + m[1] * q1 + m[2] * q2;
        const float a1 = m[3] * q0 + m[4] * q1 + m[5] * q2;
        const float a2 = m[6] * q0 + m[7] * q1 + m[8] * q2;
        // Selects come before the conversions: a conversion under a condition stops vectorising.
        const bool black = r + g + b == 0.0f;
        R[i] = byteOf(black ? r : a0 * (1.0f - w) * 255.0f + r * w);
        G[i] = byteOf(black ? g : a1 * (1.0f - w) * 255.0f + g * w);
        B[i] = byteOf(black ? b : a2 * (1.0f - w) * 255.0f + b * w);
    }
}

ROW_KERNEL void tint(Planes &p, int value, int n)
{
    const float v = float(value);
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        const float m = whole((R[i] + G[i] + B[i]) / 3.0f);
        const float k = m >= 236.0f ? (255.0f - m) / 20.0f : m < 20.0f ? 1.0f - (20.0f - m) / 20.0f : 1.0f;
        G[i] = byteOf(G[i] - whole(k * v * 0.5f));
    }
}

namespace {
// The vibrance step for a positive amount; Masked: mask keeps part of the pixel as it came.
template <bool Masked>
inline void raiseVibrance(Planes &p, float amount, const uint8_t *mask, int maskStride, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        const float r = R[i], g = G[i], b = B[i];
        const float m1 = whole((r + g + b) / 3.0f);
        const float mx = std::max(r, std::max(g, b));
        const float mn = std::min(r, std::min(g, b));
        const float spread = mx - mn;
        const float across = std::fabs((g - b) / (r - mn > 0.0f ? r - mn : 1.0f));
        const float f = r == mx ? amount / 100.0f * (1.0f + std::min(1.0f, across)) * 0.3f : amount / 100.0f;
        const float a = spread / 255.0f;
        const float s1 = f * (2.0f - a);
        const float s2 = 1.0f + s1 * (1.0f - a);
        const float c0 = whole(r * s2 - s1 * mn);
        const float c1 = whole(g * s2 - s1 * mn);
        const float c2 = whole(b * s2 - s1 * mn);
        const float m2 = whole((c0 + c1 + c2) / 3.0f);
        // The quotients are exact: numerators and denominators stay below 2^24.
        const float safe = pick(m2 != 0.0f, m2, 1.0f);
        const float d0 = whole(c0 * m1 / safe), d1 = whole(c1 * m1 / safe), d2 = whole(c2 * m1 / safe);
        const float top = std::max(d0, std::max(d1, d2));
        const float span = pick(top - m2 != 0.0f, top - m2, 1.0f);
        const float e0 = whole((d0 - m2) * (255.0f - m2) / span + m2);
        const float e1 = whole((d1 - m2) * (255.0f - m2) / span + m2);
        const float e2 = whole((d2 - m2) * (255.0f - m2) / span + m2);
        // A grey pixel stays; a mean of 0 gives black. Blends, not branches: a conversion
        // the compiler can move under a condition stops the loop vectorising.
        const bool over = top >= 256.0f;
        const bool flat = spread == 0.0f;
        const bool black = m1 * m2 == 0.0f;
        float o0 = byteOf(pick(flat, r, pick(black, 0.0f, pick(over, e0, d0))));
        float o1 = byteOf(pick(flat, g, pick(black, 0.0f, pick(over, e1, d1))));
        float o2 = byteOf(pick(flat, b, pick(black, 0.0f, pick(over, e2, d2))));
        if (Masked) {
            const float w = float(mask[i * maskStride]) / 255.0f;
            o0 = whole(r * w + o0 * (1.0f - w));
            o1 = whole(g * w + o1 * (1.0f - w));
            o2 = whole(b * w + o2 * (1.0f - w));
        }
        R[i] = o0;
        G[i] = o1;
        B[i] = o2;
    }
}
}

ROW_KERNEL void vibrance(Planes &p, int value, const uint8_t *mask, int maskStride, int n)
{
    const float amount = float(value);
    if (value > 0) {
        if (mask)
            raiseVibrance<true>(p, amount, mask, maskStride, n);
        else
            raiseVibrance<false>(p, amount, mask, maskStride, n);
        return;
    }
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        const float m1 = whole((R[i] + G[i] + B[i]) / 3.0f);
        R[i] = byteOf(R[i] - (m1 - R[i]) * amount / 100.0f);
        G[i] = byteOf(G[i] - (m1 - G[i]) * amount / 100.0f);
        B[i] = byteOf(B[i] - (m1 - B[i]) * amount / 100.0f);
    }
}

ROW_KERNEL void toHsl(Planes &p, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        const float r = R[i] / 255.0f, g = G[i] / 255.0f, b = B[i] / 255.0f;
        const bool blueAbove = b > g;
        const float x = blueAbove ? b : g;
        const float y = blueAbove ? g : b;
        const bool redBelow = r < x;
        const float max = redBelow ? x : r;
        const float k = redBelow ? (blueAbove ? 2.0f / 3.0f : -1.0f / 3.0f) : (blueAbove ? -1.0f : 0.0f);
        const float q = redBelow ? r : x;
        const float c = max - std::min(q, y);
        const float L = max - c / 2.0f;
        R[i] = whole(std::fabs(k + (q - y) / (6.0f * c + 1e-10f)) * 360.0f);
        G[i] = whole(c / (1.0f - std::fabs(2.0f * L - 1.0f) + 1e-10f) * 255.0f);
        B[i] = whole(L * 255.0f);
    }
}

ROW_KERNEL void bandMask(const Planes &p, float *mask, int n)
{
    const float *S = p.c[1], *L = p.c[2];
    for (int i = 0; i < n; ++i)
        mask[i] = (1.0f - std::fabs((L[i] - 127.5f) / 127.5f)) * S[i] / 255.0f;
}

ROW_KERNEL void band(Planes &p, const float *mask, const HslStep &st, int j, int n)
{
    float *H = p.c[0], *S = p.c[1], *L = p.c[2];
    const float start = st.hueMin[j], end = st.hueMax[j], feather = st.hueSmooth[j];
    const float hue = st.hueShift[j], sat = st.satShift[j], light = st.lightShift[j];
    for (int i = 0; i < n; ++i) {
        float h = H[i] < start ? H[i] + 360.0f : H[i];
        h = h > end ? h - 360.0f : h;
        float w = h < start + feather ? (h - start) / feather : h > end - feather ? (end - h) / feather : 1.0f;
        w = h <= start || h >= end ? 0.0f : w;
        H[i] = whole(H[i] + hue * w);
        S[i] = whole(S[i] + w * sat * mask[i]);
        L[i] = whole(L[i] + w * light * mask[i]);
    }
}

// The black-and-white form of band: only the lightness moves, by twice the grey weight.
ROW_KERNEL void greyBand(Planes &p, const float *mask, const HslStep &st, int j, int n)
{
    const float *H = p.c[0];
    float *L = p.c[2];
    const float start = st.hueMin[j], end = st.hueMax[j], feather = st.hueSmooth[j];
    const float light = st.lightShift[j];
    for (int i = 0; i < n; ++i) {
        float h = H[i] < start ? H[i] + 360.0f : H[i];
        h = h > end ? h - 360.0f : h;
        float w = h < start + feather ? (h - start) / feather : h > end - feather ? (end - h) / feather : 1.0f;
        w = h <= start || h >= end ? 0.0f : w;
        L[i] = whole(L[i] + w * light * 2.0f * mask[i]);
    }
}

ROW_KERNEL void saturate(Planes &p, int value, int n)
{
    float *S = p.c[1];
    const float v = float(value);
    if (value < 0) {
        for (int i = 0; i < n; ++i)
            S[i] = whole(S[i] * (v + 100.0f) / 100.0f);
    } else {
        for (int i = 0; i < n; ++i)
            S[i] = whole(S[i] * (S[i] / 255.0f * v / 40.0f + 1.0f));
    }
}

ROW_KERNEL void expose(Planes &p, const float *table, int n)
{
    float *S = p.c[1], *L = p.c[2];
    const LightnessPowers &powers = lightnessPowers();
    // The table reads first, in a loop of their own (table reads stop a loop vectorising).
    alignas(32) float change[Block], fall7[Block], fall25[Block], root[Block];
    for (int i = 0; i < n; ++i) {
        const int lc = int(clampTo(L[i], 0.0f, 255.0f));
        change[i] = table[lc];
        fall7[i] = powers.fall7[lc];
        fall25[i] = powers.fall25[lc];
        root[i] = powers.root[lc];
    }
    for (int i = 0; i < n; ++i) {
        const float v = change[i];
        const float sf = S[i];
        const float qd = clampTo(-v / 10.0f, 0.0f, 1.0f);
        float s1 = fall7[i] * sf;
        s1 = v >= -9.0f ? s1 * qd + sf * (1.0f - qd) : s1;
        const float s2 = fall25[i] * sf;
        const float u = clampTo(-v * 5.0f / 255.0f, 0.0f, 1.0f);
        const float down = s1 * (1.0f - u) + s2 * u;
        const float qu = clampTo(v / 255.0f, 0.0f, 1.0f);
        const float up = (1.0f - qu) * sf + (1.0f - root[i]) * sf * qu;
        S[i] = whole(v < 0.0f ? down : v > 0.0f ? up : sf);
        L[i] = L[i] + v;
    }
}

ROW_KERNEL void fromHsl(Planes &p, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        const float H = R[i] - 360.0f * std::floor(R[i] / 360.0f);
        const float S = clampTo(G[i], 0.0f, 255.0f), l = clampTo(B[i], 0.0f, 255.0f) / 255.0f;
        const float h6 = H / 360.0f * 6.0f;
        const float C = S / 255.0f * (1.0f - std::fabs(2.0f * l - 1.0f));
        const float k0 = clampTo(std::fabs(h6 - 3.0f) - 1.0f, 0.0f, 1.0f) - 0.5f;
        const float k1 = clampTo(2.0f - std::fabs(h6 - 2.0f), 0.0f, 1.0f) - 0.5f;
        const float k2 = clampTo(2.0f - std::fabs(h6 - 4.0f), 0.0f, 1.0f) - 0.5f;
        R[i] = byteOf((l + k0 * C) * 255.0f);
        G[i] = byteOf((l + k1 * C) * 255.0f);
        B[i] = byteOf((l + k2 * C) * 255.0f);
    }
}

ROW_KERNEL void shiftHue(Planes &p, float degrees, int n)
{
    float *H = p.c[0];
    for (int i = 0; i < n; ++i)
        H[i] += degrees;
}

void hsl(Planes &p, const HslStep &st, int n)
{
    toHsl(p, n);
    if (st.hueTurn != 0.0f)
        shiftHue(p, st.hueTurn, n);
    if (st.bandCount > 0) {
        alignas(32) float mask[Block];
        bandMask(p, mask, n);
        for (int j = 0; j < st.bandCount; ++j) {
            if (st.blackAndWhite)
                greyBand(p, mask, st, j, n);
            else
                band(p, mask, st, j, n);
        }
    }
    if (st.saturation != 0)
        saturate(p, st.saturation, n);
    if (st.exposure)
        expose(p, st.exposureTable, n);
    fromHsl(p, n);
}

ROW_KERNEL void blendMasked(Planes &p, const uint8_t *source, const uint8_t *mask, int n)
{
    for (int c = 0; c < 3; ++c) {
        float *v = p.c[c];
        for (int i = 0; i < n; ++i) {
            const float a = float(mask[i]);
            v[i] = std::floor((v[i] * a + float(source[3 * i + c]) * (255.0f - a) + 127.0f) / 255.0f);
        }
    }
}

ROW_KERNEL void grey(Planes &p, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        const float v = byteOf(clampTo(R[i] * 0.3333f, 0.0f, 255.0f) + clampTo(G[i] * 0.3334f, 0.0f, 255.0f)
                               + clampTo(B[i] * 0.3333f, 0.0f, 255.0f));
        R[i] = G[i] = B[i] = v;
    }
}

} // namespace ColorRows
