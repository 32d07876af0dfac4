#version 110
// One direction of the 17-tap blur; blurDir is the radius in texture units,
// so the taps reach +-radius pixels in steps of radius / 8.
uniform sampler2D tex;
uniform vec2 blurDir;
varying vec2 texCoord;

vec3 tapPair(float t, float weight)
{
    return (texture2D(tex, texCoord + t * blurDir).rgb + texture2D(tex, texCoord - t * blurDir).rgb) * weight;
}

void main()
{
    vec3 sum = texture2D(tex, texCoord).rgb * 0.13298;
    sum += tapPair(0.125, 0.125858);
    sum += tapPair(0.25, 0.106701);
    sum += tapPair(0.375, 0.081029);
    sum += tapPair(0.5, 0.055119);
    sum += tapPair(0.625, 0.033585);
    sum += tapPair(0.75, 0.018331);
    sum += tapPair(0.875, 0.008962);
    sum += tapPair(1.0, 0.003924);
    gl_FragColor = vec4(sum, 1.0);
}
