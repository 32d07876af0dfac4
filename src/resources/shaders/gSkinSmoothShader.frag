#version 110
// Skin smoothing: the strong blur with the fine detail put back, its a* and b*
// limited, blended in through the skin mask.
#include "compositionMode.finc"
#include "labUtils.finc"

uniform sampler2D tex;
uniform sampler2D bluredTex;
uniform sampler2D highPassTex;
uniform sampler2D maskTex;
uniform float opacity;
uniform int blendMode;
uniform float smoothATreshold;
uniform float smoothBTreshold;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    vec3 detail = clamp((c - texture2D(highPassTex, texCoord).rgb) * 0.5 + 0.5, 0.0, 1.0);
    vec3 s = clamp(tone(texture2D(bluredTex, texCoord).rgb, detail, 1000, 1.0), 0.0, 1.0);
    vec3 lab = rgbToLab(s);
    lab.y = min(lab.y, smoothATreshold);
    lab.z = min(lab.z, smoothBTreshold);
    s = labToRgb(lab);
    gl_FragColor = vec4(tone(c, s, blendMode, m * opacity), 1.0);
}
