#version 110
// Image drawing with the lens-distortion correction; smoothed when minified.
#include "ssTexture2d.finc"

uniform sampler2D tex;
uniform float distortion;
uniform vec2 size;
varying vec2 texCoord;

// atan(r) / r, mirrored to 2 - k for a negative radius.
float bend(float r)
{
    float k = atan(r) / r;
    return r < 0.0 ? 2.0 - k : k;
}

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
    float r = length(d) / radius;
    float k = r == 0.0 ? 1.0 : bend(r);
    gl_FragColor = ssTexture2D(tex, (centre + k * d * scale) / size);
}
