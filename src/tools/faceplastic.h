#pragma once
// Face reshaping: a mesh of 105 vertices over each face's 68 landmarks, moved
// part by part by the sixteen reshaping values of its record, and the image
// redrawn through it on the CPU (apply) or into a framebuffer (renderGl). One
// object serves one call; faces are warped in record order, each on the result
// of the previous one.
#include <QImage>
#include <QVector>

class Engine;
class OpenGlFunc;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
struct GlamourPreset;
struct Preset;

// x, y: position after reshaping; u, v: position in the unwarped image; all in
// fractions of the image width (x, u) and height (y, v).
struct MeshVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

class FacePlastic
{
public:
    static constexpr int VertexCount = 105;
    static constexpr int TriangleCount = 181;

    // Reads the face and eye weights of the tuning values.
    FacePlastic();

    // Warps image (24-bit RGB; other formats are converted and back) in place for
    // every record of preset that holds a reshaping value and a whole face.
    void apply(QImage &image, const Preset &preset);
    // Draws the warp from source into target, swapping the two per drawn face;
    // true when the result ends in target. Needs the view's context current.
    bool renderGl(QOpenGLFramebufferObject *source, QOpenGLFramebufferObject *target, OpenGlFunc *f,
                  QOpenGLShaderProgram &program, const Preset &preset);
    // Registers both renderers with the engine and the GL view.
    static void install(Engine *engine);

    // Any of the sixteen values is non-zero.
    static bool hasValues(const GlamourPreset &record);
    // A record of preset has a reshaping value.
    static bool anyReshaped(const Preset &preset);
    // Fits the view to the padded faces of the current document.
    static void fitViewToFaces();

    // The unmoved mesh of the record's face; empty without exactly 68 landmarks.
    void buildMesh(const GlamourPreset &record);
    // Moves the mesh by the record's values, part by part.
    void applyValues(const GlamourPreset &record);
    // p.x, p.y := (1 - t) p + t T, T = a or the midpoint of a and b (b absent when
    // null or when its x or y is -10 or less).
    static void moveToward(float t, MeshVertex &p, const MeshVertex &a, const MeshVertex *b = nullptr);
    void rasterize();
    // One triangle with vertices in pixels, all of its rows.
    void drawTriangle(MeshVertex a, MeshVertex b, MeshVertex c);
    bool isEmpty() const { return vertices.isEmpty() || indices.isEmpty(); }

    void reshapeFace(float face, float chin, float chinHeight);
    void reshapeEyes(float size, float angle, float distance);
    void reshapeNose(float width, float height);
    void reshapeLips(float size, float width, float smile, float height);
    void reshapeBrows(float width, float height, float distance, float curve);

    // Rows of the written image, and of the snapshot it reads; a snapshot row
    // starts at column srcLeft and covers rows srcTop .. srcTop + srcRows.size() - 1.
    QVector<uchar *> dstRows;
    QVector<const uchar *> srcRows;
    int srcLeft = 0, srcTop = 0, srcWidth = 0;
    QVector<MeshVertex> vertices;
    QVector<int> indices;
    int width = 0;
    int height = 0;

private:
    // Destination rows a thread owns: bands of RowBand rows, dealt out in turn.
    static constexpr int RowBand = 8;
    // The rows of the triangle that fall in bands of part (of parts).
    void drawRows(MeshVertex a, MeshVertex b, MeshVertex c, int part, int parts);
    // Moves vertex i toward vertex a, or the midpoint of a and b.
    void move(int i, int a, float t, int b = -1);

    float k[7];
    float e[6];
};
