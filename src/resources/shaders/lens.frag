#version 110
// The lens correction alone, at the photo's own pixels: output row y (row 0 the
// top) samples the photo bilinearly in float, neighbours outside the photo count
// as white, and the result is truncated to a whole level.
#include "lensBend.finc"

uniform sampler2D tex; // the photo, read at texel centres
uniform vec2 size;
uniform vec2 centre;
uniform float radius;
uniform float scale;
uniform bool bottomUp; // the source's row 0 is the photo's bottom row (a drawn layer)

vec3 level(vec2 p)
{
    if (p.x < 0.0 || p.y < 0.0 || p.x >= size.x || p.y >= size.y)
        return vec3(255.0);
    vec2 q = bottomUp ? vec2(p.x, size.y - 1.0 - p.y) : p;
    return floor(texture2D(tex, (q + 0.5) / size).rgb * 255.0 + 0.5);
}

void main()
{
    vec2 d = floor(gl_FragCoord.xy) - centre;
    vec2 s = centre + d * (bend(length(d) / radius) * scale);
    if (!(s.x > -1.0 && s.x < size.x && s.y > -1.0 && s.y < size.y)) {
        gl_FragColor = vec4(1.0);
        return;
    }
    vec2 p = floor(s);
    vec2 t = s - p;
    vec3 v = (1.0 - t.x) * (1.0 - t.y) * level(p) + t.x * (1.0 - t.y) * level(p + vec2(1.0, 0.0))
             + t.x * t.y * level(p + vec2(1.0, 1.0)) + (1.0 - t.x) * t.y * level(p + vec2(0.0, 1.0));
    gl_FragColor = vec4(floor(v) / 255.0, 1.0);
}
