#version 110
// Iris contrast: dark pixels through the contrast table, fading out from 100/255
// to 150/255; brighter pixels stay.
#include "contrast.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
uniform float opacity;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r * opacity;
    float a = (c.r + c.g + c.b) / 3.0;
    if (m == 0.0 || a >= 150.0 / 255.0) {
        gl_FragColor = vec4(c, 1.0);
        return;
    }
    vec3 result = applyContrast(c);
    if (a > 100.0 / 255.0)
        result = mix(result, c, (a - 100.0 / 255.0) / (50.0 / 255.0));
    gl_FragColor = vec4(mix(c, result, m), 1.0);
}
