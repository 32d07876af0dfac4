#version 110
// The steps of the CPU blur on whole levels, in its order of sums:
// 0: area average into a smaller frame, truncated;
// 1: one direction of the whole-pixel kernel, rounded;
// 2: linear growth between pixel centres into a larger frame, truncated.
uniform sampler2D tex;
uniform int step;
uniform vec2 sourceSize; // texels of tex
uniform vec2 targetSize; // pixels drawn
uniform vec2 direction;  // kernel: (1, 0) or (0, 1)
uniform int taps;
uniform float offsets[19];
uniform float weights[19];

// Level 0..255 of the texel at whole indices, held at the edges.
vec3 texel(vec2 i)
{
    i = clamp(i, vec2(0.0), sourceSize - 1.0);
    return floor(texture2D(tex, (i + 0.5) / sourceSize).rgb * 255.0 + 0.5);
}

// Up to three source pixels covering output pixel o of an axis from -> to, with
// their shares of its area: the first index and the weights.
float shrinkTaps(float o, float from, float to, out vec3 w)
{
    float a = o * from, b = a + from; // in units of 1 / to
    float first = floor(a / to);
    for (int k = 0; k < 3; ++k) {
        float j = first + float(k);
        float lo = max(a, j * to), hi = min(b, (j + 1.0) * to);
        w[k] = j < from && hi > lo ? (hi - lo) / from : 0.0;
    }
    return first;
}

// The two source pixels around output pixel o of an axis from -> to and their weights.
float growTaps(float o, float from, float to, out vec2 w)
{
    float p = clamp((o + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    float first = min(floor(p), from - 1.0);
    // The fraction from whole numbers: (2o + 1) from - to over 2 to.
    float n = (2.0 * o + 1.0) * from - to - 2.0 * to * first;
    float f = p > 0.0 && p < from - 1.0 ? n / (2.0 * to) : 0.0;
    w = first + 1.0 < from ? vec2(1.0 - f, f) : vec2(1.0, 0.0);
    return first;
}

void main()
{
    vec2 o = floor(gl_FragCoord.xy);
    vec3 v = vec3(0.0);
    if (step == 0) {
        vec3 wx, wy;
        float x0 = shrinkTaps(o.x, sourceSize.x, targetSize.x, wx);
        float y0 = shrinkTaps(o.y, sourceSize.y, targetSize.y, wy);
        v = vec3(0.001);
        for (int i = 0; i < 3; ++i) {
            vec3 column = vec3(0.0);
            for (int j = 0; j < 3; ++j)
                column += wy[j] * texel(vec2(x0 + float(i), y0 + float(j)));
            v += wx[i] * column;
        }
        v = min(floor(v), 255.0);
    } else if (step == 1) {
        for (int k = 0; k < 19; ++k) {
            if (k >= taps)
                break;
            v += weights[k] * texel(o + offsets[k] * direction);
        }
        v = min(floor(v + 0.5), 255.0);
    } else {
        vec2 wx, wy;
        float x0 = growTaps(o.x, sourceSize.x, targetSize.x, wx);
        float y0 = growTaps(o.y, sourceSize.y, targetSize.y, wy);
        vec3 left = wy.x * texel(vec2(x0, y0)) + wy.y * texel(vec2(x0, y0 + 1.0));
        vec3 right = wy.x * texel(vec2(x0 + 1.0, y0)) + wy.y * texel(vec2(x0 + 1.0, y0 + 1.0));
        v = min(floor(0.001 + wx.x * left + wx.y * right), 255.0);
    }
    gl_FragColor = vec4(v / 255.0, 1.0);
}
