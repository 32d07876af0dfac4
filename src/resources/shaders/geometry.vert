#version 110
// Tile drawing: the geometry correction is applied to the vertices in image
// coordinates, before the view's model-view and projection matrices.
uniform mat4 geometry;
varying vec2 texCoord;

void main()
{
    gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * geometry * gl_Vertex;
    texCoord = gl_MultiTexCoord0.xy;
}
