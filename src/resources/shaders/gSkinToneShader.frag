#version 110
// Skin tone: the skin levels stretched between the face's dark and light points,
// tinted by the tone colour and blended in, then the shadow mask in soft light.
#include "compositionMode.finc"
#include "colorBalance.finc"

uniform sampler2D tex;
uniform sampler2D maskTex;
uniform sampler2D shadowMask;
uniform vec3 lightCb;
uniform vec3 darkCb;
uniform vec3 skinToneColor;
uniform float skinToneColorOpacity;
uniform float skinToneOpacity;
uniform float shadowOpacity;
uniform int skinToneBlendMode;
varying vec2 texCoord;

void main()
{
    vec3 c = texture2D(tex, texCoord).rgb;
    float m = texture2D(maskTex, texCoord).r;
    vec3 b = vec3(balanceChannel(c.r, darkCb.r, lightCb.r), balanceChannel(c.g, darkCb.g, lightCb.g),
                  balanceChannel(c.b, darkCb.b, lightCb.b));
    b = mix(b, skinToneColor, skinToneColorOpacity);
    vec3 r = tone(c, b, skinToneBlendMode, skinToneOpacity * m);
    vec3 shadow = vec3(texture2D(shadowMask, texCoord).r);
    gl_FragColor = vec4(tone(r, shadow, 21, shadowOpacity * m), 1.0);
}
