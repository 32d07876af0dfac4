#version 110
// Half-size copy: drawn at half size with linear filtering, each output pixel
// reads the centre of a 2 x 2 block, the mean of its four texels.
uniform sampler2D tex;
uniform vec2 shift;
uniform float scale;
varying vec2 texCoord;

void main()
{
    gl_FragColor = texture2D(tex, texCoord);
}
