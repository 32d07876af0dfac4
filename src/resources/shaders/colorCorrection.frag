#version 110
// Every global tone and colour adjustment of the edit state in one pass.
#include "ssTexture2d.finc"
#include "ccCommon.finc"

uniform sampler2D toneTexure;
uniform sampler2D bluredTex;
uniform sampler2D tex;
uniform sampler2D curveTex;
uniform sampler2D exposureTex;
uniform sampler3D lutTexure;

uniform float lutOpacity;
uniform float lutSize;
uniform float clarityValue;
uniform float vibranceValue;
uniform vec3 tempRefColor;
uniform int tempValue;
uniform float tint;
uniform float ha0, amp, lvl;
uniform float wa0, ampw, lvlw;
uniform float sa0, sats0, amps, lvls;
uniform float ba0, satb0, ampb, lvlb;
uniform vec3 lightCb;
uniform vec3 darkCb;
uniform float vAmount, vMidpoint, vFeather, vRoundness, vHighlights, vAspect, vignettingS, vignettingH, vThreshold;
uniform float grainValue, grainDark, grainGray, grainLight, grainSize, grainSeed;
uniform int toneMode;
uniform vec3 toneColor;
uniform int toneBlend;
uniform float toneOpacity;

varying vec2 texCoord;
varying vec2 vPos;

float mean3(vec3 c)
{
    return (c.r + c.g + c.b) / 3.0;
}

vec3 lookUp(vec3 c)
{
    // Grid points sit on texel centres.
    vec3 coord = (clamp(c, 0.0, 1.0) * (lutSize - 1.0) + 0.5) / lutSize;
    return mix(c, texture3D(lutTexure, coord).rgb, lutOpacity);
}

vec3 curves(vec3 c)
{
    vec3 col = min(vec3(255.0), floor(256.0 * clamp(c, 0.0, 1.0))) / 256.0 + 0.5 / 256.0;
    vec3 v = vec3(texture2D(curveTex, vec2(col.r, 1.0 / 3.0)).r, texture2D(curveTex, vec2(col.g, 2.0 / 3.0)).r,
                  texture2D(curveTex, vec2(col.b, 1.0)).r);
    col = min(vec3(255.0), floor(256.0 * v)) / 256.0 + 0.5 / 256.0;
    return clamp(vec3(texture2D(curveTex, vec2(col.r, 0.0)).r, texture2D(curveTex, vec2(col.g, 0.0)).r,
                      texture2D(curveTex, vec2(col.b, 0.0)).r), 0.0, 1.0);
}

vec3 partialExposure(vec3 c, vec3 b)
{
    float ha = ha0 / 100.0, sat = -ha0 / 100.0, ampx = amp / 10.0;
    float wa = wa0 / 100.0, satw = -wa0 / 100.0, ampxw = ampw / 10.0;
    float sa = sa0 / 100.0, sats = sats0 / 100.0, ampxs = amps / 10.0;
    float ba = ba0 / 100.0, satb = satb0 / 100.0, ampxb = ampb / 10.0;
    float blurAvg = mean3(b * 255.0);
    vec3 p = clamp(c * 255.0, 0.5, 99999.0);
    float avg = mean3(p);
    float d = blurAvg - avg;

    float level = avg + d * lvls;
    float k;
    if (sa0 > 0.0)
        k = min(ampxs + 2.0, max(0.0, 150.0 / (3.0 * level - 10.0) - 0.24));
    else
        k = min((ampxs + 1.0) / 3.0, max(0.0, 50.0 / (level + 10.0) - 0.24));
    float g = 1.0 + k * sa;
    vec3 shadowed = p + (g - 1.0) * (avg + sats * (p - avg));
    p = clamp(shadowed, 0.01, 255.0);
    avg = mean3(p);

    level = avg + d * lvlb;
    if (ba0 > 0.0)
        k = max(0.0, 50.0 / (level + 10.0) - 0.24);
    else
        k = max(0.0, 50.0 / (level + 10.0) - 0.18);
    k = min((ampxb + 1.0) / 3.0, k);
    g = 1.0 + k * ba;
    float s = ba0 < 0.0 ? 0.0 : satb;
    vec3 q = p + (g - 1.0) * (avg + s * (p - avg));
    if (ba0 < 0.0)
        q = clamp(127.0 + (q - 127.0) * (1.0 - 0.3 * ba), 0.0, 255.0);
    vec3 blacks = q / clamp(p, 0.01, 9999.0);

    level = avg + d * lvl;
    float room = 255.0 - avg;
    if (ha0 > 0.0)
        k = max(0.0, 50.0 / (265.0 - level) - 0.3);
    else
        k = max(0.0, 65.0 / (265.0 - level) - 0.3);
    k = min((ampx + 1.0) / 3.0, k);
    float h = -room * k * ha;
    vec3 r0 = avg - (avg - shadowed) * sat * k;
    vec3 r1 = h + avg - r0;
    vec3 highlights = 1.0 - r1 / clamp(r0, 0.01, 9999.0);

    level = avg + d * lvlw;
    if (wa0 > 0.0)
        k = max(0.0, 150.0 / (265.0 - level) - 0.57);
    else
        k = max(0.0, 50.0 / (265.0 - level) - 0.3);
    k = min((ampxw + 1.0) / 3.0, k);
    h = -room * k * wa;
    r0 = avg - (avg - shadowed) * satw * k;
    r1 = h + avg - r0;
    vec3 whites = 1.0 - r1 / r0;

    return clamp(p * whites * highlights * blacks / 255.0, 0.0, 1.0);
}

vec3 rows(vec3 r0, vec3 r1, vec3 r2, vec3 v)
{
    return vec3(dot(r0, v), dot(r1, v), dot(r2, v));
}

vec3 toXyz(vec3 c)
{
    return rows(vec3(0.4124564, 0.3575761, 0.1804375), vec3(0.2126729, 0.7151522, 0.0721750),
                vec3(0.0193339, 0.1191920, 0.9503041), c);
}

vec3 toCone(vec3 v)
{
    return rows(vec3(0.40024, 0.7076, -0.0881), vec3(-0.2263, 1.16532, 0.0457), vec3(0.0, 0.0, 0.91822), v);
}

vec3 whiteBalance(vec3 c)
{
    vec3 ref = toXyz(tempRefColor);
    // A black reference has no chromaticity.
    if (ref.x + ref.y + ref.z <= 0.0)
        return c;
    float x = ref.x / (ref.x + ref.y + ref.z);
    float y = ref.y / (ref.x + ref.y + ref.z);
    vec3 estimated = vec3(x / y * 100.0, 100.0, (1.0 - x - y) / y * 100.0);
    vec3 gains = toCone(vec3(95.04, 100.0, 108.88)) / toCone(estimated);
    vec3 v = toCone(toXyz(c)) * gains;
    v = rows(vec3(1.860, -1.12938162, 0.21989741), vec3(0.361, 0.638812463, -0.00000637059684),
             vec3(0.0, 0.0, 1.08906362), v);
    v = rows(vec3(3.24045484, -1.53713885, -0.49853155), vec3(-0.96926639, 1.87601093, 0.04155608),
             vec3(0.05564342, -0.20402585, 1.05722516), v);
    float w = 2.0 * abs(mean3(c) - 0.5);
    return clamp(mix(v, c, w * w), 0.0, 1.0);
}

vec3 applyTint(vec3 c)
{
    float gray = mean3(c);
    float k = 1.0;
    if (gray > 0.9215)
        k = (1.0 - gray) / 0.0784;
    else if (gray < 0.0784)
        k = 1.0 - (0.0784 - gray) / 0.0784;
    c.g = clamp(c.g - k * tint, 0.0, 1.0);
    return c;
}

float balanceChannel(float v, float dark, float light)
{
    // An empty or inverted range leaves the channel.
    return light - dark > 0.0 ? clamp((v - dark) / (light - dark), 0.0, 1.0) : v;
}

vec3 vibrance(vec3 c)
{
    float gray = mean3(c);
    if (vibranceValue < 0.0)
        return clamp(c - (gray - c) * vibranceValue / 100.0, 0.0, 1.0);
    float mx = max(c.r, max(c.g, c.b));
    float mn = min(c.r, min(c.g, c.b));
    if (mx - mn < 0.001)
        return c;
    float value = vibranceValue / 100.0;
    if (abs(c.r - mx) < 0.001) {
        float t = min(1.0, abs((c.g - c.b) / (mx - mn)));
        value = value * (1.0 + t) * 0.3;
    }
    float a = mx - mn;
    float s1 = value * (2.0 - a);
    float s2 = 1.0 + s1 * (1.0 - a);
    c = c * s2 - mn * s1;
    float gray2 = mean3(c);
    c = c * gray / gray2;
    float m = max(c.r, max(c.g, c.b));
    if (m > 1.0)
        c = (c - gray2) * (1.0 - gray2) / (m - gray2) + gray2;
    return clamp(c, 0.0, 1.0);
}

vec3 exposure(vec3 hsl)
{
    vec2 e = texture2D(exposureTex, vec2(hsl.z, 0.0)).rg;
    float de = e.r - e.g;
    float s = hsl.y, l = hsl.z;
    if (de < 0.0) {
        float g1 = s * (1.0 - pow(l, 7.0));
        if (de > -10.0 / 255.0)
            g1 = mix(s, g1, clamp(-de / (10.0 / 255.0), 0.0, 1.0));
        float g2 = s * (1.0 - pow(l, 2.5));
        s = mix(g1, g2, clamp(-5.0 * de, 0.0, 1.0));
    } else if (de > 0.0) {
        s = mix(s, s * (1.0 - pow(l, 0.5)), clamp(de, 0.0, 1.0));
    }
    return vec3(hsl.x, s, l + de);
}

vec3 vignetting(vec3 c, vec2 pos)
{
    float x = pos.x, y = pos.y;
    if (vRoundness > 0.0) {
        float a = vAspect * vRoundness + (1.0 - vRoundness);
        y /= a;
        float n = sqrt(a * a + 1.0) / 1.4142;
        x *= n;
        y *= n;
    } else if (vRoundness < 0.0) {
        float r = -vRoundness * 0.8;
        x = abs(x);
        y = abs(y);
        if (vAspect > 1.0) {
            float e = max(0.0, r - (1.0 - 1.0 / vAspect) / 2.0);
            y = max(0.0, y - e) / (1.0 - e);
            x = max(0.0, x - r) / (1.0 - r);
        } else {
            float e = max(0.0, r - (1.0 - vAspect) / 2.0);
            x = max(0.0, x - e) / (1.0 - e);
            y = max(0.0, y - r) / (1.0 - r);
        }
    }
    float dist = 10.0 * sqrt(x * x + y * y);
    float res = clamp(atan((dist - vMidpoint) * vFeather) * vignettingS + vignettingH, 0.0, 1.0);
    if (vAmount > 0.0)
        return mix(c, vec3(1.0), res * vAmount);
    float a = max(0.0, mean3(c) - vThreshold) / (1.0 - vThreshold) * vHighlights;
    res = clamp(res * (-vAmount) - a, 0.0, 1.0);
    return mix(c, vec3(0.0), res);
}

vec2 grainRand(vec2 t)
{
    float s = sin(dot(t, vec2(12.9898, 78.233))) * 43758.5453 * (grainSeed * 0.1 + 1.0);
    return vec2(fract(s) * 2.0 - 1.0, fract(s * 1.2154) * 2.0 - 1.0);
}

float gradientNoise(vec2 p)
{
    vec2 cell = floor(p) / 256.0 + 1.0 / 512.0;
    vec2 f = fract(p);
    float e00 = dot(grainRand(cell) * 4.0 - 1.0, f);
    float e10 = dot(grainRand(cell + vec2(1.0, 0.0) / 256.0) * 4.0 - 1.0, f - vec2(1.0, 0.0));
    float e01 = dot(grainRand(cell + vec2(0.0, 1.0) / 256.0) * 4.0 - 1.0, f - vec2(0.0, 1.0));
    float e11 = dot(grainRand(cell + vec2(1.0, 1.0) / 256.0) * 4.0 - 1.0, f - vec2(1.0, 1.0));
    return mix(mix(e00, e10, f.x), mix(e01, e11, f.x), f.y);
}

float ramp(float lo, float hi, float v)
{
    return clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

vec3 grain(vec3 c, vec2 pos)
{
    vec2 p = vec2(pos.x, pos.y * vAspect) * grainSize;
    float u = (2.0 * p.x - 1.0) * vAspect, w = 2.0 * p.y - 1.0;
    float cs = cos(1.425), sn = sin(1.425);
    vec2 r = vec2((u * cs - w * sn) / vAspect * 0.5 + 0.5, (w * cs + u * sn) * 0.5 + 0.5);
    float noise = 0.0;
    float scale = 1.0, weight = 1.0;
    for (int octave = 0; octave < 2; ++octave) {
        float n = gradientNoise(r * scale);
        n = sign(n) * pow(abs(n), 1.5);
        noise += (n + 0.05) * weight;
        scale *= 2.0;
        weight *= 0.5;
    }
    noise *= grainValue;
    float gray = mean3(c);
    float low = ramp(0.2, 0.4, gray), high = ramp(0.6, 0.8, gray);
    float weightByTone = (1.0 - low) * grainDark + low * (1.0 - high) * grainGray + high * grainLight;
    return c + noise * clamp(weightByTone, 0.0, 1.0);
}

// A build may leave out steps its state does not use (NO_LUT ... NO_TONE): software
// rasterisers pay for every step of the program, used or not.
void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    vec3 b = texture2D(bluredTex, texCoord).rgb;
#ifndef NO_LUT
    if (lutOpacity > 0.0)
        c = lookUp(c);
#endif
#ifndef NO_CLARITY
    if (clarityValue != 0.0)
        c = clamp(c + 2.0 * clarityValue * (c - b), 0.0, 1.0);
#endif
    c = curves(c);
    c = applyContrast(c);
#ifndef NO_PARTIAL_EXPOSURE
    if (ha0 != 0.0 || sa0 != 0.0 || wa0 != 0.0 || ba0 != 0.0)
        c = partialExposure(c, b);
#endif
#ifndef NO_WHITE_BALANCE
    if (tempValue != 0 && c != vec3(0.0))
        c = whiteBalance(c);
    if (tint != 0.0)
        c = applyTint(c);
#endif
#ifndef NO_COLOR_BALANCE
    c = vec3(balanceChannel(c.r, darkCb.r, lightCb.r), balanceChannel(c.g, darkCb.g, lightCb.g),
             balanceChannel(c.b, darkCb.b, lightCb.b));
#endif
#ifndef NO_VIBRANCE
    if (vibranceValue != 0.0)
        c = vibrance(c);
#endif
#ifndef NO_HSL
    vec3 hsl = rgbToHsl(c);
    hsl = adjustHueRanges(hsl);
    hsl = exposure(hsl);
    c = hslToRgbClamped(hsl);
#endif
    if (bwEnabled == 1)
        c = vec3(dot(c, vec3(0.3333, 0.3334, 0.3333)));
#ifndef NO_VIGNETTING
    if (vAmount != 0.0)
        c = vignetting(c, vPos);
#endif
#ifndef NO_GRAIN
    if (grainValue > 0.0)
        c = grain(c, vPos);
#endif
#ifndef NO_TONE
    vec3 toning = toneMode == 1 ? ssTexture2D(toneTexure, vPos * 0.5 + 0.5).rgb : toneColor;
    c = tone(c, toning, toneBlend, toneOpacity);
#endif
    gl_FragColor = vec4(c, 1.0);
}
