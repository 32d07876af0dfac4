#version 110
// Sharpness and contrast of one face part inside its mask.
#include "contrast.finc"
#include "unsharpMask.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
uniform sampler2D sharpBluredTex;
uniform float opacityContrast;
uniform float sharpAmount;
uniform float sharpTreshold;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    if (m == 0.0) {
        gl_FragColor = vec4(c, 1.0);
        return;
    }
    if (sharpAmount != 0.0)
        c = mix(c, unsharpMask(c, texture2D(sharpBluredTex, texCoord).rgb, sharpAmount, sharpTreshold), m);
    // The table is read with the sharpened colour clamped to its range.
    if (opacityContrast != 0.0)
        c = mix(c, applyContrast(c), opacityContrast * m);
    gl_FragColor = vec4(c, 1.0);
}
