/*
 * Applies colour adjustments to a short run of pixels held as three planes of float levels, one
 * plane per channel. Bytes are split into planes, each step then reworks the planes in place, and
 * the levels are finally packed back into bytes. Several steps use a level as a table index, so
 * whatever runs before them must leave values from 0 to 255. Work arrays hold Block pixels, which
 * makes Block the largest n for the steps that use them. The table lookup and the 3D colour table
 * pick a faster route once, from what the processor supports, and must give the same levels on
 * either route.
 */
#include "algorithms/colorrows.h"

#include "algorithms/lut.h"
#include "presets/records/lutpreset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <mutex>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every kernel is built for AVX-512, AVX2 and any x86-64 (or once elsewhere);
// none contracts to fused multiply-add, so all give the same bytes.
// Not under ThreadSanitizer: it instruments the clones' resolver, which runs before it starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ROW_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ROW_KERNEL
#endif

namespace ColorRows {

// Splits packed three-byte pixels into one float plane per channel, so that later loops read
// neighbouring values of a single channel.
ROW_KERNEL void load(const uint8_t *src, Planes &p, int n)
{
    for (int i = 0; i < n; ++i) {
        p.c[0][i] = float(src[3 * i]);
        p.c[1][i] = float(src[3 * i + 1]);
        p.c[2][i] = float(src[3 * i + 2]);
    }
}

// Truncates rather than rounds, so 200.9 is stored as 200. Levels must already lie from 0 to 255:
// the cast from int to a byte wraps, and 256 would become 0.
ROW_KERNEL void store(const Planes &p, uint8_t *dst, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[3 * i] = uint8_t(int(p.c[0][i]));
        dst[3 * i + 1] = uint8_t(int(p.c[1][i]));
        dst[3 * i + 2] = uint8_t(int(p.c[2][i]));
    }
}

// Adds the scaled difference from the blurred pixel, faded in by a ramp that starts at threshold
// and is full at threshold + softness. With level 120, blurred 100, factor 1, threshold 4 and
// softness 32, the difference is 20, the ramp (20 - 4) / 32 = 0.5 and the new level 130. softness
// is a divisor and has to be above 0.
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

namespace {
// The level is the index and is not clamped here, so each plane must hold 0 to 255 on entry.
ROW_KERNEL void lookupEach(Planes &p, const float (*table)[256], int n)
{
    for (int c = 0; c < 3; ++c) {
        float *v = p.c[c];
        const float *t = table[c];
        for (int i = 0; i < n; ++i)
            v[i] = t[int(v[i])];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen table reads in one gather.
__attribute__((target("avx512f"))) void lookupGathered(Planes &p, const float (*table)[256], int n)
{
    for (int c = 0; c < 3; ++c) {
        float *v = p.c[c];
        const float *t = table[c];
        int i = 0;
        // The conversion truncates as int() does below, and the scale of 4 is the size of a float,
        // so both loops pick the same entries.
        for (; i + 16 <= n; i += 16)
            _mm512_storeu_ps(v + i, _mm512_i32gather_ps(_mm512_cvttps_epi32(_mm512_loadu_ps(v + i)), t, 4));
        // The rest that fills no register: for n = 37, two gathers cover 32 pixels and this loop
        // the last 5.
        for (; i < n; ++i)
            v[i] = t[int(v[i])];
    }
}
#endif
}

void lookup(Planes &p, const float (*table)[256], int n)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Asked once and kept; the AVX-512 function may run only where this is true.
    static const bool gather = __builtin_cpu_supports("avx512f");
    if (gather) {
        lookupGathered(p, table, n);
        return;
    }
#endif
    lookupEach(p, table, n);
}

namespace {
// The padded grid of the table prepared last, kept while the table lives.
std::mutex paddedMutex;
// Weak references: the cache prolongs the life of neither the table nor the grid. A grid lives as
// long as some Lut holds it in padded.
std::weak_ptr<const LutPreset::Table> paddedSource;
std::weak_ptr<const std::vector<float>> paddedGrid;

// Returns the grid with four floats per entry instead of three, from the cache when it was made
// for this very table. An expired source locks to null and so cannot match a new table that
// happens to sit at the same address. The mutex is held while the grid is built, so threads
// preparing the same table at once share one copy.
std::shared_ptr<const std::vector<float>> paddedOf(const std::shared_ptr<const LutPreset::Table> &t)
{
    std::lock_guard<std::mutex> lock(paddedMutex);
    std::shared_ptr<const std::vector<float>> grid = paddedGrid.lock();
    if (grid && paddedSource.lock() == t)
        return grid;
    const size_t entries = t->data.size() / 3;
    // The fourth float, left at 0, lets the kernels load an entry as four floats without reading
    // past the end of the grid.
    auto made = std::make_shared<std::vector<float>>(entries * 4, 0.0f);
    for (size_t i = 0; i < entries; ++i)
        std::copy_n(t->data.data() + 3 * i, 3, made->data() + 4 * i);
    paddedSource = t;
    paddedGrid = made;
    return made;
}
}

// Returns false, with this object unchanged, when the preset would alter nothing: no table,
// opacity 0 or an identity table. Otherwise it works out, for each channel and level, the grid
// offsets and weights that the per-pixel code just adds up.
bool Lut::prepare(const LutPreset &preset)
{
    const std::shared_ptr<const LutPreset::Table> t = preset.sharedTable();
    const int o = std::clamp(preset.opacity, 0, 100);
    if (!t || o == 0)
        return false;
    if (t->identity)
        return false;
    const int size = t->size;
    // Holding the shared pointer keeps the grid alive for the raw pointer taken from it next.
    padded = paddedOf(t);
    grid = padded->data();
    // Distance in floats from one entry to the next along red, green and blue; red runs fastest. A
    // grid of size 33 gives 4, 132 and 4356.
    plane[0] = 4;
    plane[1] = size * 4;
    plane[2] = size * size * 4;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const LutPreset::Table::Axis &a = t->axes[size_t(c)][size_t(v)];
            // Offsets are stored already multiplied by the plane distance, so the three channels'
            // offsets simply add up to a position in the grid.
            axis[c][v] = Step{a.lo * plane[c], a.hi * plane[c], a.f};
            // Both planes one (hi == lo): the lookup gives that plane, up to rounding, at any
            // weight; the estimate takes it with the next plane at weight 0, or at the top
            // with the plane below at weight 1.
            int lo = a.lo;
            float f = a.f;
            if (a.hi == a.lo) {
                // For size 33, a level on the top plane 32 becomes start 31 with weight 1, and one
                // on plane 5 becomes start 5 with weight 0. The estimate can then read the next
                // plane without leaving the grid.
                f = lo + 1 < size ? 0.0f : 1.0f;
                lo = lo + 1 < size ? lo : lo - 1;
            }
            cell[c][v] = Cell{lo * plane[c], f};
        }
    percent = o;
    return true;
}

namespace {
// Float results within this distance of a whole level may truncate to the other side of it
// than the double lookup (the estimate's own error stays below 2e-4 of a level).
constexpr float NearLevel = 1.0f / 2048.0f;
// Added to every estimate: a result this little below a level truncates to it.
constexpr float Slack = float(LutLevelSlack);

// The lookup of one pixel in double, as applyLutToPixel does it; out gets the whole levels.
void lutExact(const Lut &t, float r, float g, float b, float *out)
{
    const Lut::Step &sr = t.axis[0][int(r)], &sg = t.axis[1][int(g)], &sb = t.axis[2][int(b)];
    const float *d = t.grid;
    // The first digit stands for green and the second for blue, 0 for the lower plane and 1 for
    // the upper; red is added in the loop.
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
        // The negated test also sends a NaN to 0. The slack lifts a result that rounding left just
        // under a whole level, which would otherwise truncate to the level below.
        out[k] = !(c > 0) ? 0.0f : c > 255 ? 255.0f : float(int(c + LutLevelSlack));
    }
}

// Whether estimate v (times 255) lies too near a whole level to truncate as the lookup does.
inline bool nearLevel(float v)
{
    // Estimates up to 0.5 are left out because they end at level 0 either way. The margin is about
    // 0.00049: 100.0003 counts as near, 100.001 does not.
    return v > 0.5f && std::fabs(v - std::nearbyint(v)) < NearLevel;
}

// Pixels from..n: the lookup again, exactly, where the estimate lies near a level; then the
// mix of the result with the pixel by opacity. out holds the results times 255 plus Slack. The mix is
// exact: whole numbers below 2^24 divided once by 100.
inline void lutBlend(Planes &p, float (*out)[4], const Lut &t, int from, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    const float keep = float(100 - t.percent), take = float(t.percent);
    for (int i = from; i < n; ++i) {
        // Has to come before the writes below, since the exact lookup needs the pixel's original
        // levels.
        if (nearLevel(out[i][0]) || nearLevel(out[i][1]) || nearLevel(out[i][2]))
            lutExact(t, R[i], G[i], B[i], out[i]);
        // With opacity 40, a pixel level of 100 and a table result of 200 give (100 * 60 + 200 *
        // 40) / 100 = 140.
        R[i] = whole((R[i] * keep + byteOf(out[i][0]) * take) / 100.0f);
        G[i] = whole((G[i] * keep + byteOf(out[i][1]) * take) / 100.0f);
        B[i] = whole((B[i] * keep + byteOf(out[i][2]) * take) / 100.0f);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Functions marked with this use AVX2 and FMA whatever the rest of the file is built for, so they
// may run only after the processor check in lut.
#define LUT_AVX2 __attribute__((target("avx2,fma")))

// Two estimates side by side.
LUT_AVX2 inline __m256 pair(const float *a, const float *b)
{
    // These loads need 16-byte alignment, which each row of the aligned out array has, being four
    // floats long.
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(a)), _mm_load_ps(b), 1);
}

// Channel k of the estimates of pixels i..i+7 in c[k].
struct Eight {
    __m256 c[3];
};
LUT_AVX2 inline Eight transposed(const float (*out)[4], int i)
{
    // Pixel i shares a register with i + 4, i + 1 with i + 5 and so on, because the shuffles below
    // work within each 128-bit half. The channels then come out in pixel order without a further
    // permutation.
    const __m256 a = pair(out[i], out[i + 4]), b = pair(out[i + 1], out[i + 5]);
    const __m256 c = pair(out[i + 2], out[i + 6]), d = pair(out[i + 3], out[i + 7]);
    const __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
    const __m256 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
    // The low half of ab0 holds channels 0, 0, 1, 1 of pixels i and i + 1. 0x44 joins the lower
    // pairs of both inputs into channel 0, and 0xee the upper pairs into channel 1. The fourth
    // float of each estimate is dropped.
    return Eight{{_mm256_shuffle_ps(ab0, cd0, 0x44), _mm256_shuffle_ps(ab0, cd0, 0xee), _mm256_shuffle_ps(ab1, cd1, 0x44)}};
}

// The estimate: the cell's two red planes side by side in a register, blended along blue,
// then green, then red, as lo + f (hi - lo). Then eight pixels at a time: the exact lookup
// where an estimate lies near a level, and the mix, whose quotient by 100 is taken as
// (x + 0.5) * 0.01 truncated (exact for the whole numbers up to 25500 it meets).
LUT_AVX2 void lutAvx2(Planes &p, const Lut &t, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    const float *d = t.grid;
    const ptrdiff_t green = t.plane[1], blue = t.plane[2];
    // The levels as whole numbers first, eight at a time.
    alignas(32) int level[3][Block];
    int i = 0;
    // The aligned stores rely on Block being a multiple of 8, so that each row of level starts on
    // a 32-byte boundary.
    for (; i + 8 <= n; i += 8)
        for (int c = 0; c < 3; ++c)
            _mm256_store_si256(reinterpret_cast<__m256i *>(level[c] + i), _mm256_cvttps_epi32(_mm256_loadu_ps(p.c[c] + i)));
    for (; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            level[c][i] = int(p.c[c][i]);
    alignas(32) float out[Block][4];
    for (i = 0; i < n; ++i) {
        const int r = level[0][i], g = level[1][i], b = level[2][i];
        // The lowest corner of the cell. The next entry along red lies four floats further, so one
        // load of eight floats takes both red planes.
        const float *e = d + t.cell[0][r].start + t.cell[1][g].start + t.cell[2][b].start;
        const __m256 e0 = _mm256_loadu_ps(e), e1 = _mm256_loadu_ps(e + green);
        const __m256 e2 = _mm256_loadu_ps(e + blue), e3 = _mm256_loadu_ps(e + blue + green);
        const __m256 fb = _mm256_broadcast_ss(&t.cell[2][b].weight);
        // lo is the blend along blue on the lower green plane and hi on the upper one; each still
        // holds both red planes, which are blended last.
        const __m256 lo = _mm256_fmadd_ps(fb, _mm256_sub_ps(e2, e0), e0);
        const __m256 hi = _mm256_fmadd_ps(fb, _mm256_sub_ps(e3, e1), e1);
        const __m256 x = _mm256_fmadd_ps(_mm256_broadcast_ss(&t.cell[1][g].weight), _mm256_sub_ps(hi, lo), lo);
        const __m128 x0 = _mm256_castps256_ps128(x), x1 = _mm256_extractf128_ps(x, 1);
        const __m128 v = _mm_fmadd_ps(_mm_broadcast_ss(&t.cell[0][r].weight), _mm_sub_ps(x1, x0), x0);
        // The fourth lane carries no channel and is not read later.
        _mm_store_ps(out[i], _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(Slack)));
    }
    const __m256 half = _mm256_set1_ps(0.5f), margin = _mm256_set1_ps(NearLevel);
    // Clears the sign bit, which turns a difference into its absolute value.
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 top = _mm256_set1_ps(255.0f), hundredth = _mm256_set1_ps(0.01f);
    const __m256 keep = _mm256_set1_ps(float(100 - t.percent)), take = _mm256_set1_ps(float(t.percent));
    for (i = 0; i + 8 <= n; i += 8) {
        Eight v = transposed(out, i);
        // Collects one flag per pixel, set when any of its three channels lies near a level.
        __m256 near = _mm256_setzero_ps();
        for (const __m256 &c : v.c) {
            const __m256 whole = _mm256_round_ps(c, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __m256 off = _mm256_and_ps(_mm256_sub_ps(c, whole), magnitude);
            near = _mm256_or_ps(near, _mm256_and_ps(_mm256_cmp_ps(c, half, _CMP_GT_OQ), _mm256_cmp_ps(off, margin, _CMP_LT_OQ)));
        }
        if (int bits = _mm256_movemask_ps(near)) {
            // Takes the set bits from the lowest up, clearing each in turn: a mask of 10010 in
            // binary redoes pixels i + 1 and i + 4. The planes still hold the original levels
            // here, as the mix is written further down.
            for (; bits; bits &= bits - 1) {
                const int j = i + __builtin_ctz(unsigned(bits));
                lutExact(t, R[j], G[j], B[j], out[j]);
            }
            // The registers were filled before the corrections went into out, so they are loaded
            // again.
            v = transposed(out, i);
        }
        for (int c = 0; c < 3; ++c) {
            const __m256 level = _mm256_round_ps(_mm256_min_ps(_mm256_max_ps(v.c[c], _mm256_setzero_ps()), top),
                                                 _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(p.c[c] + i), keep), _mm256_mul_ps(level, take));
            // The added half keeps the product off the whole numbers, where rounding could tip the
            // truncation: 3000 gives 30.005 and 2999 gives 29.995, so 30 and 29.
            _mm256_storeu_ps(p.c[c] + i, _mm256_round_ps(_mm256_mul_ps(_mm256_add_ps(mixed, half), hundredth),
                                                         _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
        }
    }
    // The last n % 8 pixels, which have estimates in out but no full register.
    lutBlend(p, out, t, i, n);
}
#endif

}

// The same estimate without AVX2. It may differ from the other route in the last bits, but
// estimates near a whole level are looked up again in double by lutBlend, which is what makes both
// routes end on the same level.
void lutPortable(Planes &p, const Lut &t, int n)
{
    const float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    const float *d = t.grid;
    const int red = t.plane[0], green = t.plane[1], blue = t.plane[2];
    alignas(16) float out[Block][4];
    for (int i = 0; i < n; ++i) {
        const int r = int(R[i]), g = int(G[i]), b = int(B[i]);
        const float *e = d + t.cell[0][r].start + t.cell[1][g].start + t.cell[2][b].start;
        const float fr = t.cell[0][r].weight, fg = t.cell[1][g].weight, fb = t.cell[2][b].weight;
#if defined(__SSE2__)
        // The three channels side by side.
        auto mix = [](__m128 lo, __m128 hi, __m128 f) { return _mm_add_ps(lo, _mm_mul_ps(f, _mm_sub_ps(hi, lo))); };
        const __m128 vb = _mm_set1_ps(fb), vg = _mm_set1_ps(fg);
        // The four blends along blue, named by red plane and then green plane; green and red
        // follow in that order, as in the AVX2 route.
        const __m128 lo0 = mix(_mm_loadu_ps(e), _mm_loadu_ps(e + blue), vb);
        const __m128 lo1 = mix(_mm_loadu_ps(e + green), _mm_loadu_ps(e + green + blue), vb);
        const __m128 hi0 = mix(_mm_loadu_ps(e + red), _mm_loadu_ps(e + red + blue), vb);
        const __m128 hi1 = mix(_mm_loadu_ps(e + red + green), _mm_loadu_ps(e + red + green + blue), vb);
        const __m128 v = mix(mix(lo0, lo1, vg), mix(hi0, hi1, vg), _mm_set1_ps(fr));
        _mm_store_ps(out[i], _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(Slack)));
#else
        auto mix = [](float lo, float hi, float f) { return lo + f * (hi - lo); };
        for (int k = 0; k < 3; ++k) {
            const float *c = e + k;
            const float lo0 = mix(c[0], c[blue], fb), lo1 = mix(c[green], c[green + blue], fb);
            const float hi0 = mix(c[red], c[red + blue], fb), hi1 = mix(c[red + green], c[red + green + blue], fb);
            out[i][k] = mix(mix(lo0, lo1, fg), mix(hi0, hi1, fg), fr) * 255.0f + Slack;
        }
#endif
    }
    lutBlend(p, out, t, 0, n);
}

void lut(Planes &p, const Lut &t, int n)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Both features are needed, since the AVX2 route also uses fused multiply-add.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2) {
        lutAvx2(p, t, n);
        return;
    }
#endif
    lutPortable(p, t, n);
}

ROW_KERNEL void whiteBalance(Planes &p, const float *matrix, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    float m[9];
    // A local copy cannot overlap the planes, so the writes in the loop leave the coefficients
    // unchanged.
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
        // Full strength from 20 to 235, fading towards both ends: a mean of 5 gives 0.25, 236
        // gives 0.95, and 0 and 255 give 0.
        const float k = m >= 236.0f ? (255.0f - m) / 20.0f : m < 20.0f ? 1.0f - (20.0f - m) / 20.0f : 1.0f;
        // Only green moves, by half the value: a value of 40 at full strength lowers it by 20, and
        // a negative value raises it.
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
        // When red is the lowest channel the divisor would be 0; 1 stands in for it.
        const float across = std::fabs((g - b) / (r - mn > 0.0f ? r - mn : 1.0f));
        // Where red is the highest channel the step is cut to between 0.3 and 0.6 of the amount,
        // least when green and blue are equal.
        const float f = r == mx ? amount / 100.0f * (1.0f + std::min(1.0f, across)) * 0.3f : amount / 100.0f;
        const float a = spread / 255.0f;
        // Spreads the channels, less so the wider they already lie apart. For 100, 150, 200 and
        // amount 50, s1 is about 0.804 and s2 about 1.489, which gives about 68, 143 and 217: the
        // spread grows from 100 to about 149.
        const float s1 = f * (2.0f - a);
        const float s2 = 1.0f + s1 * (1.0f - a);
        const float c0 = whole(r * s2 - s1 * mn);
        const float c1 = whole(g * s2 - s1 * mn);
        const float c2 = whole(b * s2 - s1 * mn);
        const float m2 = whole((c0 + c1 + c2) / 3.0f);
        // The quotients are exact: numerators and denominators stay below 2^24.
        const float safe = pick(m2 != 0.0f, m2, 1.0f);
        // Scales the channels so that their mean returns to about m1, the mean before the step.
        const float d0 = whole(c0 * m1 / safe), d1 = whole(c1 * m1 / safe), d2 = whole(c2 * m1 / safe);
        const float top = std::max(d0, std::max(d1, d2));
        const float span = pick(top - m2 != 0.0f, top - m2, 1.0f);
        // Used when the highest channel passes 255: the distances from m2 shrink by one common
        // factor that puts that channel on 255, instead of clipping it alone.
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
            // A mask value of 255 keeps the original pixel and 0 takes the full step; maskStride
            // is the distance in bytes between the mask values of neighbouring pixels.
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

// A positive value goes to raiseVibrance, the one place where mask is read. Otherwise each channel
// moves towards the pixel's mean: at -50, a channel of 200 with mean 100 becomes 150, at -100 it
// reaches the mean, and 0 changes nothing.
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

// Replaces the planes by hue in degrees and by saturation and lightness on a scale of 0 to 255.
// The channels are ordered with selects rather than branches, and k is the hue offset that belongs
// to the order found. Pure blue takes k = 2/3 and gets hue 240 and full saturation.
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
        // The tiny term keeps the divisor above 0 for greys, where q - y is 0 and the hue comes
        // out as 0. The one in the saturation does the same for black and white.
        R[i] = float(truncWhole(std::fabs(k + (q - y) / (6.0f * c + 1e-10f)) * 360.0f));
        G[i] = float(truncWhole(c / (1.0f - std::fabs(2.0f * L - 1.0f) + 1e-10f) * 255.0f));
        B[i] = float(truncWhole(L * 255.0f));
    }
}

// Weight of the band shifts: 1 for a saturated colour of middle lightness, 0 for greys, black and
// white. Saturation 255 with lightness 51 gives 0.4.
ROW_KERNEL void bandMask(const Planes &p, float *mask, int n)
{
    const float *S = p.c[1], *L = p.c[2];
    for (int i = 0; i < n; ++i)
        mask[i] = (1.0f - std::fabs((L[i] - 127.5f) / 127.5f)) * S[i] / 255.0f;
}

// Shifts the colours whose hue lies in band j, with a weight that ramps up over feather degrees
// inside each end. Bands run one after another on the same planes, so a later band sees the hue an
// earlier one has moved.
ROW_KERNEL void band(Planes &p, const float *mask, const HslStep &st, int j, int n)
{
    float *H = p.c[0], *S = p.c[1], *L = p.c[2];
    const float start = st.hueMin[j], end = st.hueMax[j], feather = st.hueSmooth[j];
    const float hue = st.hueShift[j], sat = st.satShift[j], light = st.lightShift[j];
    for (int i = 0; i < n; ++i) {
        // Brings the hue to the turn the band lies on. For a band from 330 to 390 with feather 20,
        // hue 20 becomes 380 and weighs (390 - 380) / 20 = 0.5, while hue 200 goes to 560 and back
        // to 200, outside the band.
        float h = H[i] < start ? H[i] + 360.0f : H[i];
        h = h > end ? h - 360.0f : h;
        float w = h < start + feather ? (h - start) / feather : h > end - feather ? (end - h) / feather : 1.0f;
        // Outside the band the ramps give negative weights, which are cut to 0 here. With a
        // feather of 0 this also replaces the quotients by 0 that arise there.
        w = h <= start || h >= end ? 0.0f : w;
        H[i] = whole(H[i] + hue * w);
        S[i] = whole(S[i] + w * sat * mask[i]);
        L[i] = whole(L[i] + w * light * mask[i]);
    }
}

// The black-and-white form of band: only the lightness moves, by twice the grey weight.
ROW_KERNEL void greyBand(Planes &p, const float *mask, const HslStep &st, int j, int n)
{
    // The hue is read but not moved, so each band judges the same hue.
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

// A negative value scales evenly: -40 leaves 60 percent. A positive one acts more strongly on
// colours that are already saturated: at 40, 51 grows by a fifth to about 61, while 204 grows by
// four fifths to about 367. fromHsl clamps what lies above 255.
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

ROW_KERNEL void expose(Planes &p, const float (*levels)[4], int n)
{
    float *S = p.c[1], *L = p.c[2];
    // The four terms of each pixel's level in one read, in a loop of their own (table
    // reads stop a loop vectorising).
    alignas(32) int level[Block];
    alignas(32) float got[Block][4];
    // Bands may have pushed the lightness out of range, so it is clamped before it serves as an
    // index. L itself keeps its value.
    for (int i = 0; i < n; ++i)
        level[i] = int(clampTo(L[i], 0.0f, 255.0f));
    for (int i = 0; i < n; ++i)
        std::memcpy(got[i], levels[level[i]], sizeof got[i]);
    for (int i = 0; i < n; ++i) {
        const float v = got[i][0], fall7 = got[i][1], fall25 = got[i][2], root = got[i][3];
        const float sf = S[i];
        const float qd = clampTo(-v / 10.0f, 0.0f, 1.0f);
        float s1 = fall7 * sf;
        // Small darkening steps fade in: at -5 half of the fall7 change applies, and from -10 down
        // all of it.
        s1 = v >= -9.0f ? s1 * qd + sf * (1.0f - qd) : s1;
        const float s2 = fall25 * sf;
        // The share of the second curve grows with the darkening and is complete at -51.
        const float u = clampTo(-v * 5.0f / 255.0f, 0.0f, 1.0f);
        const float down = s1 * (1.0f - u) + s2 * u;
        const float qu = clampTo(v / 255.0f, 0.0f, 1.0f);
        const float up = (1.0f - qu) * sf + (1.0f - root) * sf * qu;
        S[i] = whole(v < 0.0f ? down : v > 0.0f ? up : sf);
        // May leave 0 to 255; fromHsl clamps it.
        L[i] = L[i] + v;
    }
}

// change holds one lightness shift for each level from 0 to 255. The shift and the three factors
// for a level are stored side by side, so expose fetches them with one copy of four floats.
void HslStep::fillExposure(const int *change)
{
    const LightnessPowers &powers = lightnessPowers();
    for (int i = 0; i < 256; ++i) {
        exposureLevels[i][0] = float(change[i]);
        exposureLevels[i][1] = powers.fall7[i];
        exposureLevels[i][2] = powers.fall25[i];
        exposureLevels[i][3] = powers.root[i];
    }
}

// Turns the planes back into red, green and blue, and takes in whatever the earlier steps left out
// of range: saturation and lightness are clamped and the hue is wrapped.
ROW_KERNEL void fromHsl(Planes &p, int n)
{
    float *R = p.c[0], *G = p.c[1], *B = p.c[2];
    for (int i = 0; i < n; ++i) {
        // Wraps any hue into one turn: -30 becomes 330 and 400 becomes 40.
        const float H = R[i] - 360.0f * std::floor(R[i] / 360.0f);
        const float S = clampTo(G[i], 0.0f, 255.0f), l = clampTo(B[i], 0.0f, 255.0f) / 255.0f;
        const float h6 = H / 360.0f * 6.0f;
        const float C = S / 255.0f * (1.0f - std::fabs(2.0f * l - 1.0f));
        // Each k runs from -0.5 to 0.5 and says how far its channel lies from the lightness. Hue 0
        // gives 0.5, -0.5, -0.5, which at full chroma and l = 0.5 is pure red.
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
    // No wrapping is needed here: band shifts a hue by a turn for its own test, and fromHsl wraps
    // the final value.
    for (int i = 0; i < n; ++i)
        H[i] += degrees;
}

// Converts once, runs the requested steps in a fixed order and converts back. The order matters:
// the exposure table is indexed by the lightness the bands leave, and its factors act on the
// saturation already changed by saturate.
void hsl(Planes &p, const HslStep &st, int n)
{
    toHsl(p, n);
    if (st.hueTurn != 0.0f)
        shiftHue(p, st.hueTurn, n);
    if (st.bandCount > 0) {
        alignas(32) float mask[Block];
        // Built once before the loop, so all bands use the weights of the pixel as it was before
        // the first band moved its saturation or lightness.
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
        expose(p, st.exposureLevels, n);
    fromHsl(p, n);
}

// A mask of 255 keeps the processed level and 0 brings back the source byte. Adding 127 before the
// floor rounds to the nearest level: mask 128 with 200 over 100 gives (38300 + 127) / 255, so 150.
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
        // A grey pixel keeps its level: the weights add up to 1 only up to float rounding.
        const float sum = clampTo(R[i] * 0.3333f, 0.0f, 255.0f) + clampTo(G[i] * 0.3334f, 0.0f, 255.0f)
                          + clampTo(B[i] * 0.3333f, 0.0f, 255.0f);
        // The cap keeps rounding in the sum from passing 255. For 10, 200, 30 the weighted sum is
        // 80.012, so all three channels become 80.
        const float v = float(truncWhole(std::min(sum, 255.0f)));
        R[i] = G[i] = B[i] = v;
    }
}

} // namespace ColorRows
