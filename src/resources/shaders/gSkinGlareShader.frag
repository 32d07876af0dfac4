#version 110
// Less skin glare: toward the measured skin colour by mask x opacity.
uniform sampler2D tex;
uniform sampler2D maskTex;
uniform vec3 color;
uniform float opacity;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    gl_FragColor = vec4(mix(c, color, m * opacity), 1.0);
}
