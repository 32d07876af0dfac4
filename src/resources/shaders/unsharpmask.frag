#version 110
// Sharpens tex against its blurred copy.
#include "unsharpMask.finc"

uniform sampler2D tex;
uniform sampler2D sharpBluredTex;
uniform float sharpAmount;
uniform float sharpTreshold;
varying vec2 texCoord;

void main()
{
    vec3 source = texture2D(tex, texCoord).rgb;
    vec3 blurred = texture2D(sharpBluredTex, texCoord).rgb;
    gl_FragColor = vec4(unsharpMask(source, blurred, sharpAmount, sharpTreshold), 1.0);
}
