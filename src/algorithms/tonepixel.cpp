/*
 * Applies the partial exposure and the vignette, each in a version for one byte pixel and a
 * version for a row of float planes. ToneState is filled once from the preset and read by both
 * tone versions. Shadows are adjusted first; blacks, highlights and whites then start from the
 * brightness they leave and are multiplied together as separate factors. The Vignette constructor
 * derives the shape and falloff terms that apply and applyRow share. A formula changed in one
 * version has to change in the other as well.
 */
#include "algorithms/tonepixel.h"

#include "algorithms/colorfunctions.h"
#include "algorithms/colorrows.h"
#include "presets/records/detailpresets.h"
#include "presets/records/tonepresets.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns the preset's numbers into fractions. The amp is divided by 10, not 100: 20 becomes 2.0,
// and the cap (compression + 1) / 3 used later becomes 1.
ToneState::Range rangeOf(const PartExpPreset &entry, float pivot)
{
    ToneState::Range r;
    r.value = entry.value;
    r.amount = float(entry.value) / 100.0f;
    r.level = float(entry.level) / 100.0f;
    r.saturation = float(entry.sat) / 100.0f;
    r.compression = float(entry.amp) / 10.0f;
    r.pivot = pivot;
    return r;
}

// Gives 1 at pivot 100 and falls by 0.02 per unit: 110 gives 0.8, 60 gives 1.8. A multiple of it
// is subtracted from each weight, so a higher pivot lets an adjustment reach further.
float slope(float pivot) { return (100.0f - pivot) * 2.0f / 100.0f + 1.0f; }
}

void ToneState::fill(const PartExpPreset *ranges)
{
    highlights = rangeOf(ranges[0], 100.0f);
    shadows = rangeOf(ranges[1], 110.0f);
    whites = rangeOf(ranges[2], 100.0f);
    blacks = rangeOf(ranges[3], 110.0f);
    // Lowered blacks go through the table and never read their saturation.
    if (blacks.value < 0)
        blacks.saturation = 0.0f;
    // A straight line through 127 that steepens as blacks are lowered: at value -100 k is 1.3, so
    // 77 maps to about 62 and 177 to about 192.
    const float k = 1.0f - blacks.amount * 0.3f;
    for (int j = 0; j < 256; ++j)
        blacksTable[j] = uint8_t(clampTrunc(float(j - 127) * k + 127.0f));
}

bool ToneState::active() const
{
    return highlights.value != 0 || shadows.value != 0 || whites.value != 0 || blacks.value != 0;
}

void adjustTonePixel(const ToneState &st, uint8_t *p, const uint8_t *q)
{
    const float u = float(q[0] + q[1] + q[2]) / 3.0f;
    float x[3];
    // Of the byte values only 0 is below 0.3. Lifting it to 0.5 gives the ratios below something
    // to scale, and an unchanged pixel still truncates back to 0.
    for (int c = 0; c < 3; ++c)
        x[c] = p[c] < 0.3f ? 0.5f : float(p[c]);
    const float t = (x[0] + x[1] + x[2]) / 3.0f;

    // Shadows.
    const ToneState::Range &S = st.shadows;
    float y[3], z[3];
    {
        // Level slides the reference brightness from the pixel's own mean (0) to the mean of its
        // blurred neighbourhood (1).
        const float m = t + (u - t) * S.level;
        const float k = slope(S.pivot);
        float omega;
        // The weight shrinks as m grows. With pivot 110, m = 40 gives 50 / 50 - 0.24 = 0.76, and
        // from about 198 up it is 0. The raising branch uses a steeper curve and a higher cap.
        // Value 0 takes the first branch, but its amount of 0 makes g exactly 1.
        if (S.value < 1) {
            const float w = std::max(50.0f / (m + 10.0f) - 0.3f * k, 0.0f);
            omega = std::min(w, (S.compression + 1.0f) / 3.0f);
        } else {
            const float w = std::max(150.0f / (3.0f * m - 10.0f) - 0.3f * k, 0.0f);
            omega = std::min(w, S.compression + 2.0f);
        }
        const float g = S.amount * omega + 1.0f;
        for (int c = 0; c < 3; ++c) {
            // Saturation 1 scales each channel by g, while 0 adds the same offset to all three and
            // keeps their differences. For 20, 40, 60 and g = 1.5 that is 30, 60, 90 against 40,
            // 60, 80.
            y[c] = x[c] + (g - 1.0f) * ((1.0f - S.saturation) * t + S.saturation * x[c]);
            // Both forms are needed later: the unclamped y feeds the highlights and whites, the
            // clamped z the blacks and the final product. The floor of 0.01 keeps z usable as a
            // divisor.
            z[c] = std::clamp(y[c], 0.01f, 255.0f);
        }
    }

    // Blacks.
    const ToneState::Range &B = st.blacks;
    const float t2 = (z[0] + z[1] + z[2]) / 3.0f;
    float gain[3];
    {
        const float m2 = t2 + (u - t2) * B.level;
        float w;
        // With pivot 110 the subtracted terms are 0.18 and 0.24. Lowered blacks therefore still
        // have a slight weight at m2 = 255, while raised blacks stop near 198.
        if (B.value < 1)
            w = 50.0f / (m2 + 10.0f) - 0.1f * slope(B.pivot - 50.0f);
        else
            w = 50.0f / (m2 + 10.0f) - 0.3f * slope(B.pivot);
        w = std::max(w, 0.0f);
        const float g2 = B.amount * std::min(w, (B.compression + 1.0f) / 3.0f) + 1.0f;
        for (int c = 0; c < 3; ++c) {
            float r;
            if (B.value < 0)
                r = st.blacksTable[clampTrunc(z[c] + (g2 - 1.0f) * t2)];
            else
                r = z[c] + (g2 - 1.0f) * ((1.0f - B.saturation) * t2 + B.saturation * z[c]);
            // Kept as a ratio to z, so that it can be multiplied with the highlight and white
            // factors at the end.
            gain[c] = r / std::max(z[c], 0.01f);
        }
    }

    // Highlights and whites pull the tones above the neighbourhood.
    const float S0 = 255.0f - t2;
    // The mirror of the shadow weight: it grows with m, since the divisor is the distance to white
    // plus 10. Lowered highlights at m = 200 give 65 / 65 - 0.3 = 0.7; below about 48 the weight
    // is 0.
    auto topFactors = [&](const ToneState::Range &R, float lowA, float highA, float lowK, float highK,
                          float cap, float *F) {
        const float m = t2 + (u - t2) * R.level;
        const float k = slope(R.pivot);
        const float w = R.value < 1 ? lowA / (255.0f - m + 10.0f) - lowK * k
                                    : highA / (255.0f - m + 10.0f) - highK * k;
        const float V = std::min(std::max(w, 0.0f), cap);
        // For t2 = 200, amount -0.5 and V = 0.7 the headroom S0 is 55 and top is 219.25. A channel
        // with y = 200 has Y = 200, so its factor is 1 - 19.25 / 200, about 0.90, and it darkens.
        const float top = t2 - S0 * R.amount * V;  // t2 + S0 (1 - aV) - S0, exact when a is 0
        for (int c = 0; c < 3; ++c) {
            const float Y = t2 + (t2 - y[c]) * R.amount * V;
            F[c] = 1.0f - (top - Y) / std::max(Y, 0.01f);
        }
    };
    float F[3], F2[3];
    const ToneState::Range &H = st.highlights;
    topFactors(H, 65.0f, 50.0f, 0.3f, 0.3f, (H.compression + 1.0f) / 3.0f, F);
    const ToneState::Range &W = st.whites;
    topFactors(W, 50.0f, 150.0f, 0.3f, 0.57f, (W.compression + 1.0f) / 3.0f, F2);

    // Float products round differently in another order, so tonePixel multiplies in this same
    // order.
    for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(clampTrunc(z[c] * F[c] * gain[c] * F2[c]));
}

namespace {
// Terms of adjustTonePixel that hold for a whole run, worked out once.
struct ToneTerms {
    // Resolves the choices that depend on a value's sign into plain numbers before the loop. The
    // constants and caps must match those in adjustTonePixel, including that value 0 counts as
    // lowered.
    explicit ToneTerms(const ToneState &st)
    {
        const ToneState::Range &S = st.shadows, &B = st.blacks, &H = st.highlights, &W = st.whites;
        shadowsLow = S.value < 1;
        shadowsNum = shadowsLow ? 50.0f : 150.0f;
        shadowsK = 0.3f * slope(S.pivot);
        shadowsCap = shadowsLow ? (S.compression + 1.0f) / 3.0f : S.compression + 2.0f;
        blacksK = B.value < 1 ? 0.1f * slope(B.pivot - 50.0f) : 0.3f * slope(B.pivot);
        blacksCap = (B.compression + 1.0f) / 3.0f;
        highA = H.value < 1 ? 65.0f : 50.0f;
        highK = 0.3f * slope(H.pivot);
        highCap = (H.compression + 1.0f) / 3.0f;
        whiteA = W.value < 1 ? 50.0f : 150.0f;
        whiteK = (W.value < 1 ? 0.3f : 0.57f) * slope(W.pivot);
        whiteCap = (W.compression + 1.0f) / 3.0f;
    }
    bool shadowsLow;
    float shadowsNum, shadowsK, shadowsCap, blacksK, blacksCap;
    float highA, highK, highCap, whiteA, whiteK, whiteCap;
};

// One pixel of adjustTonePixel in floats, its operations in the same order.
template <bool BlacksTable>
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void tonePixel(const ToneState &st, const ToneTerms &k, float &r, float &g, float &b, const uint8_t *q)
{
    const ToneState::Range &S = st.shadows, &B = st.blacks, &H = st.highlights, &W = st.whites;
    const float u = float(q[0] + q[1] + q[2]) / 3.0f;
    const float x0 = r < 0.3f ? 0.5f : r, x1 = g < 0.3f ? 0.5f : g, x2 = b < 0.3f ? 0.5f : b;
    const float t = (x0 + x1 + x2) / 3.0f;

    const float m = t + (u - t) * S.level;
    // The one choice by sign still made per pixel, because the two shadow curves differ in their
    // divisor as well as in their constants.
    const float den = k.shadowsLow ? m + 10.0f : 3.0f * m - 10.0f;
    const float omega = std::min(std::max(k.shadowsNum / den - k.shadowsK, 0.0f), k.shadowsCap);
    const float gs = S.amount * omega + 1.0f;
    const float y0 = x0 + (gs - 1.0f) * ((1.0f - S.saturation) * t + S.saturation * x0);
    const float y1 = x1 + (gs - 1.0f) * ((1.0f - S.saturation) * t + S.saturation * x1);
    const float y2 = x2 + (gs - 1.0f) * ((1.0f - S.saturation) * t + S.saturation * x2);
    const float z0 = std::clamp(y0, 0.01f, 255.0f), z1 = std::clamp(y1, 0.01f, 255.0f),
                z2 = std::clamp(y2, 0.01f, 255.0f);

    const float t2 = (z0 + z1 + z2) / 3.0f;
    const float m2 = t2 + (u - t2) * B.level;
    const float w2 = std::max(50.0f / (m2 + 10.0f) - k.blacksK, 0.0f);
    const float g2 = B.amount * std::min(w2, k.blacksCap) + 1.0f;
    // BlacksTable is known at compile time, so each instance of the loop contains just one of the
    // two formulas.
    auto gain = [&](float z) {
        const float v = BlacksTable ? float(st.blacksTable[clampTrunc(z + (g2 - 1.0f) * t2)])
                                    : z + (g2 - 1.0f) * ((1.0f - B.saturation) * t2 + B.saturation * z);
        return v / std::max(z, 0.01f);
    };
    const float a0 = gain(z0), a1 = gain(z1), a2 = gain(z2);

    const float S0 = 255.0f - t2;
    // V is handed out by reference because factor needs it again for each channel, while the top
    // value is common to all three.
    auto top = [&](const ToneState::Range &R, float a, float kk, float cap, float &V) {
        const float mm = t2 + (u - t2) * R.level;
        V = std::min(std::max(a / (255.0f - mm + 10.0f) - kk, 0.0f), cap);
        return t2 - S0 * R.amount * V;
    };
    float vh, vw;
    const float topH = top(H, k.highA, k.highK, k.highCap, vh);
    const float topW = top(W, k.whiteA, k.whiteK, k.whiteCap, vw);
    auto factor = [&](const ToneState::Range &R, float V, float topV, float y) {
        const float Y = t2 + (t2 - y) * R.amount * V;
        return 1.0f - (topV - Y) / std::max(Y, 0.01f);
    };
    // Takes y, not z, as in adjustTonePixel. The results go back as whole numbers held in floats,
    // so a later step on the planes sees the values that bytes would have had.
    r = float(clampTrunc(z0 * factor(H, vh, topH, y0) * a0 * factor(W, vw, topW, y0)));
    g = float(clampTrunc(z1 * factor(H, vh, topH, y1) * a1 * factor(W, vw, topW, y1)));
    b = float(clampTrunc(z2 * factor(H, vh, topH, y2) * a2 * factor(W, vw, topW, y2)));
}
}

// Not under ThreadSanitizer: it instruments the clones' resolver, which runs before it starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void adjustToneRow(const ToneState &st, float *R, float *G, float *B, const uint8_t *q, int n)
{
    const ToneTerms k(st);
    // The sign of the blacks is tested once per row and not per pixel. The blurred row is
    // interleaved, hence 3 * i, while the planes advance by one.
    if (st.blacks.value < 0) {
        for (int i = 0; i < n; ++i)
            tonePixel<true>(st, k, R[i], G[i], B[i], q + 3 * i);
    } else {
        for (int i = 0; i < n; ++i)
            tonePixel<false>(st, k, R[i], G[i], B[i], q + 3 * i);
    }
}

void vignettePixel(const VignettingPreset &v, uint8_t *p, float x, float y)
{
    Vignette(v).apply(p, x, y);
}

Vignette::Vignette(const VignettingPreset &v)
{
    amount = float(v.amount) / 100.0f;
    roundness = float(v.roundness) / 100.0f;
    // A larger feather flattens the transition: feather 0 gives a slope of 24, feather 99 gives
    // 0.24.
    slope = 2.4f / float(v.feather + 1) * 10.0f;
    // Compared with ten times the distance: midpoint 0 puts the centre of the transition at
    // distance 0.6, midpoint 60 at 1.0.
    midpoint = (float(v.midpoint) / 150.0f + 0.6f) * 10.0f;
    const float alpha = v.aspect;
    const float e = roundness;
    if (e > 0.0f) {
        // Blends from 1 towards the aspect: roundness 0.5 and aspect 1.5 give 1.25, and scaleBoth
        // is then about 1.13.
        scaleN = e * alpha + (1.0f - e);
        scaleBoth = std::sqrt(scaleN * scaleN + 1.0f) / 1.4142f;
    } else if (e < 0.0f) {
        // Negative roundness leaves a flat rectangle in the middle. At -0.5 the inset is 0.4 and
        // tau 1.667, so 0.4..1 is stretched to 0..1 and the edge stays at 1. With aspect 1.5 the
        // other axis gets d = 0.4 - 0.167 = 0.233 and rho of about 1.30.
        inset = -e * 0.8f;
        tau = 1.0f / (1.0f - inset);
        wide = alpha > 1.0f;
        d = wide ? inset - (1.0f - 1.0f / alpha) * 0.5f : inset - (1.0f - alpha) * 0.5f;
        if (d < 0.0f) {
            d = 0.0f;
            rho = 1.0f;
        } else {
            rho = 1.0f / (1.0f - d);
        }
    }
    falloffScale = v.vignettingS;
    falloffOffset = v.vignettingH;
    threshold = v.vThreshold;
    highlights = float(v.highlights) / 100.0f;
}

void Vignette::apply(uint8_t *p, float x, float y) const
{
    float m = x, n = y;
    if (roundness > 0.0f) {
        if (scaleN != 0.0f)
            n /= scaleN;
        m *= scaleBoth;
        n *= scaleBoth;
    } else if (roundness < 0.0f) {
        // The shape is symmetric, so one quadrant is enough. Anything within both insets ends at
        // distance 0, which gives a rectangle with rounded corners.
        m = std::fabs(m);
        n = std::fabs(n);
        if (wide) {
            n = std::max(n - d, 0.0f) * rho;
            m = std::max(m - inset, 0.0f) * tau;
        } else {
            m = std::max(m - d, 0.0f) * rho;
            n = std::max(n - inset, 0.0f) * tau;
        }
    }
    const float r = std::sqrt(m * m + n * n);
    // The strength of the effect, 0 to 1. Where 10 * r equals the midpoint the arc tangent is 0
    // and the strength is falloffOffset, limited to that range.
    const float q = std::clamp(std::atan(slope * (10.0f * r - midpoint)) * falloffScale + falloffOffset, 0.0f, 1.0f);
    if (amount > 0.0f) {
        // Blends towards white: amount 0.5 and q 0.5 give a = 0.25, which takes 100 to 138.75
        // before conversion.
        const float a = amount * q;
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(clampTrunc(a * 255.0f + (1.0f - a) * float(p[c])));
        return;
    }
    // D is the brightness above the threshold, and it reduces the darkening. With threshold 0.5,
    // mean 204, highlights 0.5, amount -1 and q 0.8, D is 0.3 and E is 0.8 - 0.3 = 0.5, so the
    // pixel is halved.
    const float D = float(p[0] + p[1] + p[2]) / 3.0f / 255.0f - threshold;
    const float E = -amount * q - std::max(D, 0.0f) * (1.0f / (1.0f - threshold)) * highlights;
    // NaN (a threshold of 1 on a bright pixel) leaves the pixel alone.
    const float K = !(E > 0.0f) ? 1.0f : E > 1.0f ? 0.0f : 1.0f - E;
    for (int c = 0; c < 3; ++c)
        p[c] = uint8_t(clampTrunc(float(p[c]) * K));
}

namespace {
// Arc tangent within about 1e-6 (odd minimax polynomial on 0..1, reflected beyond).
inline float fastAtan(float z)
{
    // The polynomial holds on 0..1 only, so larger arguments use atan(a) = pi/2 - atan(1/a): for 2
    // that is 1.5708 - 0.4636 = 1.1071. The sign is put back last.
    const float a = std::fabs(z);
    const bool inverse = a > 1.0f;
    const float t = inverse ? 1.0f / a : a;
    const float t2 = t * t;
    float p = -0.0117212f;
    p = p * t2 + 0.05265332f;
    p = p * t2 - 0.11643287f;
    p = p * t2 + 0.19354346f;
    p = p * t2 - 0.33262347f;
    p = p * t2 + 0.99997726f;
    p *= t;
    p = inverse ? 1.5707963f - p : p;
    return z < 0.0f ? -p : p;
}
}

// Not under ThreadSanitizer: it instruments the clones' resolver, which runs before it starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void Vignette::applyRow(float *R, float *G, float *B, const float *x, float y, int n) const
{
    // Holds first the distance and then the strength for a block of up to 256 pixels, so a row of
    // any length needs no heap memory.
    float q[256];
    for (int start = 0; start < n; start += 256) {
        const int len = std::min(256, n - start);
        // The distance from the centre, one loop per shape so each vectorises.
        const float *xs = x + start;
        if (roundness > 0.0f) {
            // y is the same for the whole row, so the vertical part is worked out once, here and
            // in the branch below.
            const float k = (scaleN != 0.0f ? y / scaleN : y) * scaleBoth;
            for (int i = 0; i < len; ++i) {
                const float m = xs[i] * scaleBoth;
                q[i] = std::sqrt(m * m + k * k);
            }
        } else if (roundness < 0.0f) {
            const float ay = std::fabs(y);
            const float k = wide ? std::max(ay - d, 0.0f) * rho : std::max(ay - inset, 0.0f) * tau;
            const float shift = wide ? inset : d, stretch = wide ? tau : rho;
            for (int i = 0; i < len; ++i) {
                const float m = std::max(std::fabs(xs[i]) - shift, 0.0f) * stretch;
                q[i] = std::sqrt(m * m + k * k);
            }
        } else {
            for (int i = 0; i < len; ++i)
                q[i] = std::sqrt(xs[i] * xs[i] + y * y);
        }
        for (int i = 0; i < len; ++i) {
            const float v = fastAtan(slope * (10.0f * q[i] - midpoint)) * falloffScale + falloffOffset;
            q[i] = v < 0.0f ? 0.0f : 1.0f < v ? 1.0f : v;
        }
        // The __restrict promises that the three planes do not overlap; a caller has to pass
        // separate ones.
        float *__restrict r = R + start, *__restrict g = G + start, *__restrict b = B + start;
        using ColorRows::byteOf;
        // Local copies, because a store through a float pointer could otherwise alias the float
        // members and force them to be reloaded for each pixel.
        const float amountK = amount, thresholdK = threshold, highlightsK = highlights;
        if (amountK > 0.0f) {
            for (int i = 0; i < len; ++i) {
                const float a = amountK * q[i];
                r[i] = byteOf(a * 255.0f + (1.0f - a) * r[i]);
                g[i] = byteOf(a * 255.0f + (1.0f - a) * g[i]);
                b[i] = byteOf(a * 255.0f + (1.0f - a) * b[i]);
            }
            // Goes on to the next block of 256; a return would leave the rest of the row
            // untouched.
            continue;
        }
        // A threshold of 1 makes this infinite. Zero times infinity is NaN, and the negated test
        // for K below turns that into 1.
        const float lift = 1.0f / (1.0f - thresholdK);
        for (int i = 0; i < len; ++i) {
            const float D = (r[i] + g[i] + b[i]) / 3.0f / 255.0f - thresholdK;
            const float E = -amountK * q[i] - std::max(D, 0.0f) * lift * highlightsK;
            const float K = !(E > 0.0f) ? 1.0f : E > 1.0f ? 0.0f : 1.0f - E;
            r[i] = byteOf(r[i] * K);
            g[i] = byteOf(g[i] * K);
            b[i] = byteOf(b[i] * K);
        }
    }
}
