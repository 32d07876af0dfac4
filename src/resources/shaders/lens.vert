#version 110
// A quad over the whole output; the fragments find their pixel from gl_FragCoord.

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
