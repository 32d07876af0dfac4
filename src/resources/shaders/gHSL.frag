#version 110
// Hue, saturation and lightness of one face part inside its mask.
#include "hslUtils.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
uniform float hue;
uniform float saturation;
uniform float lightness;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    if (m == 0.0) {
        gl_FragColor = vec4(c, 1.0);
        return;
    }
    vec3 hsl = rgbToHsl(c);
    hsl.x = mod(hsl.x + hue, 1.0);
    if (saturation > 0.0)
        hsl.y *= 1.0 + hsl.y * saturation / 40.0;
    else if (saturation < 0.0)
        hsl.y *= (100.0 + saturation) / 100.0;
    hsl.z = clamp(hsl.z + lightness / 3.0, 0.0, 1.0);
    gl_FragColor = vec4(mix(c, hslToRgbClamped(hsl), m), 1.0);
}
