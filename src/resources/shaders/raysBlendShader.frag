#version 110
// Sun-ray layer (red: rays, green: sun glow) blended into the image.
#include "ssTexture2d.finc"

uniform sampler2D tex;
uniform sampler2D rays;
uniform float amount;
uniform float look;
uniform vec3 c;
uniform vec3 st;
varying vec2 texCoord;
varying vec2 vPos;

void main()
{
    vec3 p = texture2D(tex, texCoord).rgb;
    vec2 layer = ssTexture2D(rays, vPos * 0.5 + 0.5).rg;
    vec3 l = look + layer.r * c;
    vec3 q = (1.0 - 2.0 * l) * p * p + 2.0 * p * l;
    q += c * layer.r * (0.5 + 2.0 * look) + st * 1.5 * layer.g * layer.g;
    gl_FragColor = vec4(clamp(q * amount + p * (1.0 - amount), 0.0, 1.0), 1.0);
}
