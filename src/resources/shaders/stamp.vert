#version 110
// Copy of a source area: image coordinates in set 0, mask coordinates in set 1.
varying vec2 texCoord;
varying vec2 maskCoord;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    texCoord = gl_MultiTexCoord0.xy;
    maskCoord = gl_MultiTexCoord1.xy;
}
