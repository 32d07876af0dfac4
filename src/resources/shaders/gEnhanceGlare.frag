#version 110
// Gloss: bright pixels lifted further inside the mask.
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
    if (hsl.z > 175.0 / 255.0) {
        hsl.z += value * 0.35 * min(1.0, (hsl.z - 175.0 / 255.0) / 0.45);
        result = hslToRgbClamped(hsl);
    }
    gl_FragColor = vec4(mix(c, result, texture2D(maskTex, texCoord).r), 1.0);
}
