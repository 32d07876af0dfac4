#version 110
// Image drawing with the lens-distortion correction; smoothed when minified.
#include "lensBend.finc"
#include "ssTexture2d.finc"

uniform sampler2D tex;
uniform float distortion;
uniform vec2 size;
varying vec2 texCoord;

void main()
{
    if (distortion == 0.0) {
        gl_FragColor = ssTexture2D(tex, texCoord);
        return;
    }
    vec2 p = texCoord * size;
    vec2 centre = size / 2.0;
    float radius = length(size) * 35.0 / distortion;
    float scale = 1.0 / bend(length(centre) / radius);
    vec2 d = p - centre;
    float k = bend(length(d) / radius);
    gl_FragColor = ssTexture2D(tex, (centre + k * d * scale) / size);
}
