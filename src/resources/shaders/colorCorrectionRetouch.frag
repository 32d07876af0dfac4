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

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    vec3 b = texture2D(bluredTex, texCoord).rgb;
    c = applyContrast(c);
    if (ha0 != 0.0 || sa0 != 0.0 || wa0 != 0.0 || ba0 != 0.0)
        c = partialExposure(c, b);
    if (tempValue != 0 && c != vec3(0.0))
        c = whiteBalance(c);
    if (tint != 0.0)
        c = applyTint(c);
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
    gl_FragColor = vec4(tone(c, toneColor, toneBlend, toneOpacity), 1.0);
}
