#version 110
// Gloss: lightness from 176 up lifted by value x 35 levels (in full from 220) inside the mask.
#include "hslUtils.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
uniform float value;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    vec3 hsl = rgbToHsl(c);
    vec3 result = c;
    float level = hsl.z * 255.0;
    if (level >= 175.5) {
        hsl.z += value * (35.0 / 255.0) * min(1.0, (level - 175.0) / 45.0);
        result = hslToRgbClamped(hsl);
    }
    gl_FragColor = vec4(mix(c, result, texture2D(maskTex, texCoord).r), 1.0);
}
