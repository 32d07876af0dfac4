#version 110
// Linear mix: blendValue 1 gives tex1, 0 gives tex2.
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform float blendValue;
varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(tex2, texCoord) * (1.0 - blendValue) + texture2D(tex1, texCoord) * blendValue;
}
