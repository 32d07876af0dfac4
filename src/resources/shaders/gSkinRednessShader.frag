#version 110
// Skin redness: the hue turned by a fixed amount; pure white stays.
#include "hslUtils.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
uniform float hue;
uniform float opacity;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    if (all(greaterThanEqual(c, vec3(1.0)))) {
        gl_FragColor = vec4(c, 1.0);
        return;
    }
    vec3 hsl = rgbToHsl(c);
    hsl.x = mod(hsl.x + hue, 1.0);
    float m = texture2D(maskTex, texCoord).r;
    gl_FragColor = vec4(mix(c, hslToRgbClamped(hsl), m * opacity), 1.0);
}
