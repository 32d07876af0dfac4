#version 110
// Under-eye shadow: the reference colour with the pixel's fine detail, lighter
// and more saturated; pixels already brighter than that keep their lightness.
#include "hslUtils.finc"
#include "compositionMode.finc"

uniform sampler2D tex;
uniform sampler2D highPassTex;
uniform sampler2D maskTex;
uniform float opacity;
uniform vec3 toneColor;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    if (m == 0.0) {
        gl_FragColor = vec4(c, 1.0);
        return;
    }
    vec3 detail = clamp((c - texture2D(highPassTex, texCoord).rgb) * 0.5 + 0.5, 0.0, 1.0);
    vec3 t = rgbToHsl(clamp(tone(toneColor, detail, 1000, 1.0), 0.0, 1.0));
    t.z *= 1.12;
    t.y *= 1.25;
    float own = rgbToHsl(c).z;
    float band = 40.0 / 255.0;
    if (own >= t.z + band)
        t.z = own;
    else if (own >= t.z)
        t.z = mix(t.z, own, (own - t.z) / band);
    gl_FragColor = vec4(mix(c, hslToRgbClamped(t), m * opacity), 1.0);
}
