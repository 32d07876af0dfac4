#version 110
// tex1 where the mask is 0, tex2 where it is 1.
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D mask;
varying vec2 texCoord;

void main()
{
    float m = texture2D(mask, texCoord).r;
    gl_FragColor = vec4(mix(texture2D(tex1, texCoord).rgb, texture2D(tex2, texCoord).rgb, m), 1.0);
}
