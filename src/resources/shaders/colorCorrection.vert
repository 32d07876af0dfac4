#version 110
// Full-frame quad: image coordinates in set 0, crop-area coordinates (-1..1 over
// the visible area) in set 1.
varying vec2 texCoord;
varying vec2 vPos;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    texCoord = gl_MultiTexCoord0.xy;
    vPos = gl_MultiTexCoord1.xy;
}
