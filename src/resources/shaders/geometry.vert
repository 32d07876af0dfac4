#version 110
// Tile drawing: the geometry correction is applied to the vertices in image
// coordinates, before the view's model-view and projection matrices.
uniform mat4 geometry;
uniform bool bottomUp; // the source's row 0 is the photo's bottom row (a drawn layer)
varying vec2 texCoord;

void main()
{
    gl_Position = gl_ProjectionMatrix * gl_ModelViewMatrix * geometry * gl_Vertex;
    texCoord = bottomUp ? vec2(gl_MultiTexCoord0.x, 1.0 - gl_MultiTexCoord0.y) : gl_MultiTexCoord0.xy;
}
