#version 110
// The source area's colour with the stroke mask as alpha, for blending over the layer.
#include "ssTexture2d.finc"

uniform sampler2D tex;
uniform sampler2D mask;
varying vec2 texCoord;
varying vec2 maskCoord;

void main()
{
    gl_FragColor = vec4(ssTexture2D(tex, texCoord).rgb, ssTexture2D(mask, maskCoord).r);
}
