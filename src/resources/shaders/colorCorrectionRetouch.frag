#version 110
// The colour settings of one local-correction region over the whole frame.
#include "ccCommon.finc"
#include "toneSteps.finc"

uniform sampler2D tex;
uniform sampler2D bluredTex;
uniform float hue;
uniform vec3 toneColor;
uniform int toneBlend;
uniform float toneOpacity;
varying vec2 texCoord;
#ifdef MASKED
uniform sampler2D frameTex;
uniform sampler2D maskTex;
#endif

// A build may leave out steps the region does not use (NO_PARTIAL_EXPOSURE,
// NO_WHITE_BALANCE, NO_HSL, NO_TONE), as the global program does. MASKED mixes the
// result into frameTex through maskTex, as the mask program would.
void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    c = applyContrast(c);
#ifndef NO_PARTIAL_EXPOSURE
    vec3 b = texture2D(bluredTex, texCoord).rgb;
    if (ha0 != 0.0 || sa0 != 0.0 || wa0 != 0.0 || ba0 != 0.0)
        c = partialExposure(c, b);
#endif
#ifndef NO_WHITE_BALANCE
    if (tempValue != 0 && c != vec3(0.0))
        c = whiteBalance(c);
    if (tint != 0.0)
        c = applyTint(c);
#endif
#ifndef NO_HSL
    vec3 hsl = rgbToHsl(c);
    if (hue != 0.0) {
        hsl.x += hue;
        if (hsl.x > 1.0)
            hsl.x -= 1.0;
        if (hsl.x < 0.0)
            hsl.x += 1.0;
    }
    if (saturation > 0.0)
        hsl.y *= 1.0 + hsl.y * saturation / 40.0;
    else if (saturation < 0.0)
        hsl.y *= (100.0 + saturation) / 100.0;
    hsl = exposure(hsl);
    c = hslToRgbClamped(hsl);
#endif
#ifndef NO_TONE
    c = tone(c, toneColor, toneBlend, toneOpacity);
#endif
#ifdef MASKED
    float m = texture2D(maskTex, texCoord).r;
    c = mix(texture2D(frameTex, texCoord).rgb, clamp(c, 0.0, 1.0), m);
#endif
    gl_FragColor = vec4(c, 1.0);
}
