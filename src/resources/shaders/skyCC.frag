#version 110
// Sky mask: hues within 32 degrees of 225 degrees, with 19-degree soft edges.
#include "ssTexture2d.finc"
#include "ccCommon.finc"

uniform sampler2D tex;
varying vec2 texCoord;

void main()
{
    vec3 hsl = rgbToHsl(texture2D(tex, texCoord).rgb);
    float v = checkRange((225.0 - 32.0) / 360.0, (225.0 + 32.0) / 360.0, 19.0 / 360.0, hsl.x);
    gl_FragColor = vec4(v, v, v, 1.0);
}
