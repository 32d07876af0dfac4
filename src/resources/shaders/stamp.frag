#version 110
// The source area's colour with the stroke mask as alpha, for blending over the layer;
// a source point off the image contributes nothing.
#include "ssTexture2d.finc"

uniform sampler2D tex;
uniform sampler2D mask;
varying vec2 texCoord;
varying vec2 maskCoord;

void main()
{
    vec2 inside = step(vec2(0.0), texCoord) * step(texCoord, vec2(1.0));
    gl_FragColor = vec4(ssTexture2D(tex, texCoord).rgb, ssTexture2D(mask, maskCoord).r * inside.x * inside.y);
}
