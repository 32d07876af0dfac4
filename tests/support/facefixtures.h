#pragma once
// Face pictures cut from the astronaut photograph of the fixtures, and the
// landmarks of its face kept as a JSON file (tests/tools/astronaut_face.json).
// A test file that uses it adds "// test-sources: ../support/facefixtures.cpp".
#include "tools/face.h"

#include <QImage>
#include <QString>

namespace FaceFixtures {

QImage astronaut();
// Crop (100, 0, 300 x 300): one face.
QImage oneFace();
// That crop beside its mirror image: two faces.
QImage twoFaces();
// The photograph cut from x = 200: a face with landmarks left of 0.
QImage cutFace();
// Region (150, 20, 180 x 180) reduced to 64 x 64: one small face.
QImage smallFace();
// A gradient: no face.
QImage gradient();
// The face of oneFace() with its stored landmarks (fractions of that crop).
Face storedFace();
QString landmarksFile();
// The system's 68-landmark model exists.
bool modelAvailable();
// The face reshaping weights the developer panel starts with, as tuning values.
void setDefaultWarpWeights();

} // namespace FaceFixtures
