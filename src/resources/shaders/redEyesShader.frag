// Red pupils: the widened red hue range loses saturation and lightness inside the mask.
#include "ccCommon.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
varying vec2 texCoord;

void main()
{
    vec3 o = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    if (m == 0.0) {
        gl_FragColor = vec4(o, 1.0);
        return;
    }
    vec3 hsl = rgbToHsl(o);
    vec3 corrected = inShiftedRange(hsl) ? hslToRgbClamped(adjustHueRanges(hsl)) : o;
    gl_FragColor = vec4(mix(o, corrected, m), 1.0);
}
