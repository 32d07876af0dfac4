#version 110
// Local tone mapping: lightness moved along the exposure curves by how far the
// surroundings are from mid grey, saturation reduced with the strength.
#include "ssTexture2d.finc"
#include "ccCommon.finc"

uniform sampler2D tex;
uniform sampler2D blured;
uniform sampler2D expValuesUp;
uniform sampler2D expValuesDown;
uniform float hdrValue;
varying vec2 texCoord;

void main()
{
    // On whole levels and whole hue, saturation and lightness, as the saved render.
    vec3 c = texture2D(tex, texCoord).rgb;
    vec3 b = levels(texture2D(blured, texCoord).rgb);
    float e = (127.0 - whole((b.r + b.g + b.b) / 3.0)) / 254.0 * hdrValue;
    vec3 hsl = rgbToHsl(c);
    float s = hsl.y, l = hsl.z;
    vec2 at = vec2((l * 255.0 + 0.5) / 256.0, 0.5);
    float de = whole((e > 0.0 ? texture2D(expValuesUp, at).r : texture2D(expValuesDown, at).r) * e * 255.0) / 255.0;
    if (de < 0.0)
        s = mix(s * (1.0 - pow(l, 7.0)), s * (1.0 - pow(l, 2.5)), clamp(-5.0 * de, 0.0, 1.0));
    else if (de > 0.0)
        s = mix(s, s * (1.0 - pow(l, 0.5)), clamp(de, 0.0, 1.0));
    s = whole(s * 255.0);
    l += de;
    s = whole(s * (1.0 - 0.4 * hdrValue)) / 255.0;
    gl_FragColor = vec4(hslToRgbClamped(vec3(hsl.x, s, l)), 1.0);
}
