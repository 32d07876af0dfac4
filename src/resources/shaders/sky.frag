#version 110
// Sky colour: the per-hue shift of one range, applied inside the blurred sky mask.
#include "ssTexture2d.finc"
#include "ccCommon.finc"

uniform sampler2D tex;
uniform sampler2D blured;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(blured, texCoord).r;
    vec3 hsl = rgbToHsl(c);
    vec3 corrected = inShiftedRange(hsl) ? hslToRgbClamped(adjustHueRanges(hsl)) : c;
    gl_FragColor = vec4(bytes(mix(c, corrected, m)), 1.0);
}
