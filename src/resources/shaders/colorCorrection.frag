#version 110
// Every global tone and colour adjustment of the edit state in one pass.
#include "ssTexture2d.finc"
#include "ccCommon.finc"
#include "toneSteps.finc"
#include "colorBalance.finc"

uniform sampler2D toneTexure;
uniform sampler2D bluredTex;
uniform sampler2D tex;
uniform sampler2D curveTex;
uniform sampler2D toneLevels;
uniform sampler3D lutTexure;

uniform float lutOpacity;
uniform float lutSize;
// The input range the table covers (the file's DOMAIN_MIN and DOMAIN_MAX).
uniform vec3 lutDomainMin;
uniform vec3 lutDomainMax;
uniform float clarityValue;
uniform float vibranceValue;
uniform vec3 lightCb;
uniform vec3 darkCb;
uniform float vAmount, vMidpoint, vFeather, vRoundness, vHighlights, vAspect, vignettingS, vignettingH, vThreshold;
uniform float grainValue, grainDark, grainGray, grainLight, grainSize, grainShift;
uniform sampler2D noiseTex; // two random bytes a cell, repeating
uniform int toneMode;
uniform vec3 toneColor;
uniform int toneBlend;
uniform float toneOpacity;
// Half a pixel in area units: the saved render places a pixel by its top left corner.
uniform vec2 areaHalfPixel;

varying vec2 texCoord;
varying vec2 vPos;

vec3 lutPoint(vec3 i)
{
    return texture3D(lutTexure, (i + 0.5) / lutSize).rgb;
}

vec3 lookUp(vec3 c)
{
    // Trilinear between the eight grid points around the colour, then mixed by the
    // opacity, on whole levels as the saved render.
    vec3 d = (clamp(c, lutDomainMin, lutDomainMax) - lutDomainMin) / (lutDomainMax - lutDomainMin);
    vec3 x = clamp(d, 0.0, 1.0) * (lutSize - 1.0);
    vec3 lo = min(floor(x), vec3(lutSize - 1.0));
    vec3 hi = min(lo + 1.0, vec3(lutSize - 1.0));
    vec3 f = x - lo;
    vec3 c00 = mix(lutPoint(lo), lutPoint(vec3(hi.r, lo.g, lo.b)), f.r);
    vec3 c10 = mix(lutPoint(vec3(lo.r, hi.g, lo.b)), lutPoint(vec3(hi.r, hi.g, lo.b)), f.r);
    vec3 c01 = mix(lutPoint(vec3(lo.r, lo.g, hi.b)), lutPoint(vec3(hi.r, lo.g, hi.b)), f.r);
    vec3 c11 = mix(lutPoint(vec3(lo.r, hi.g, hi.b)), lutPoint(hi), f.r);
    vec3 l = bytes(mix(mix(c00, c10, f.g), mix(c01, c11, f.g), f.b));
    return bytes(mix(c, l, lutOpacity));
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

vec3 vibrance(vec3 c)
{
    // On whole levels, truncating each term as the saved render does.
    vec3 v = levels(c);
    float m1 = whole((v.r + v.g + v.b) / 3.0);
    if (vibranceValue < 0.0)
        return bytes((v - (m1 - v) * vibranceValue / 100.0) / 255.0);
    float mx = max(v.r, max(v.g, v.b));
    float mn = min(v.r, min(v.g, v.b));
    if (mx == mn)
        return c;
    float value = vibranceValue / 100.0;
    if (v.r == mx) {
        float t = min(1.0, abs((v.g - v.b) / (v.r - mn)));
        value = value * (1.0 + t) * 0.3;
    }
    float a = (mx - mn) / 255.0;
    float s1 = value * (2.0 - a);
    float s2 = 1.0 + s1 * (1.0 - a);
    vec3 c1 = whole(v * s2 - s1 * mn);
    float m2 = whole((c1.r + c1.g + c1.b) / 3.0);
    if (m1 * m2 == 0.0)
        return vec3(0.0);
    vec3 d = whole(c1 * m1 / m2);
    float top = max(d.r, max(d.g, d.b));
    if (top >= 256.0)
        d = whole((d - m2) * (255.0 - m2) / (top - m2) + m2);
    return bytes(d / 255.0);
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

// The gradient of a cell: its two bytes, read at the texel's centre.
vec2 cellGradient(vec2 cell)
{
    vec2 t = texture2D(noiseTex, (cell + grainShift + 0.5) / 256.0).rg;
    return (t * 2.0 - 1.0) * 4.0 - 1.0;
}

float gradientNoise(vec2 p)
{
    vec2 cell = floor(p);
    vec2 f = p - cell;
    float e00 = dot(cellGradient(cell), f);
    float e10 = dot(cellGradient(cell + vec2(1.0, 0.0)), f - vec2(1.0, 0.0));
    float e01 = dot(cellGradient(cell + vec2(0.0, 1.0)), f - vec2(0.0, 1.0));
    float e11 = dot(cellGradient(cell + vec2(1.0, 1.0)), f - vec2(1.0, 1.0));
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
        c = bytes(c + 2.0 * clarityValue * (c - b));
#endif
    c = curves(c);
    c = applyContrast(c);
#ifndef NO_PARTIAL_EXPOSURE
    if (ha0 != 0.0 || sa0 != 0.0 || wa0 != 0.0 || ba0 != 0.0)
        c = bytes(partialExposure(c, b));
#endif
#ifndef NO_WHITE_BALANCE
    if (tempValue != 0 && c != vec3(0.0))
        c = bytes(whiteBalance(c));
    if (tint != 0.0)
        c = applyTint(c);
#endif
#ifndef NO_COLOR_BALANCE
    c = bytes(vec3(balanceChannel(c.r, darkCb.r, lightCb.r), balanceChannel(c.g, darkCb.g, lightCb.g),
                   balanceChannel(c.b, darkCb.b, lightCb.b)));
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
        c = bytes(vec3(dot(c, vec3(0.3333, 0.3334, 0.3333))));
#ifndef NO_VIGNETTING
    if (vAmount != 0.0)
        c = bytes(vignetting(c, vPos - areaHalfPixel));
#endif
#ifndef NO_GRAIN
    if (grainValue > 0.0)
        c = floor(clamp(grain(c, vPos - areaHalfPixel), 0.0, 1.0) * 255.0 + 0.5) / 255.0;
#endif
#ifndef NO_TONE
    if (toneMode == 1) {
        c = tone(c, ssTexture2D(toneTexure, vPos * 0.5 + 0.5).rgb, toneBlend, toneOpacity);
    } else if (toneOpacity > 0.0) {
        // A solid colour: each level through the painter's table.
        vec3 at = (levels(c) + 0.5) / 256.0;
        c = vec3(texture2D(toneLevels, vec2(at.r, 0.5)).r, texture2D(toneLevels, vec2(at.g, 0.5)).g,
                 texture2D(toneLevels, vec2(at.b, 0.5)).b);
    }
#endif
    gl_FragColor = vec4(c, 1.0);
}
