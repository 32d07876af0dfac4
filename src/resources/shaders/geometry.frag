#version 110
// Image tile, smoothed when minified.
#include "ssTexture2d.finc"

uniform sampler2D tex;
varying vec2 texCoord;

void main()
{
    gl_FragColor = ssTexture2D(tex, texCoord);
}
