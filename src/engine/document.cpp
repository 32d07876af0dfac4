/*
 * Returns a document's face presets, first waiting for a recognition still pending under that
 * document's serial.
 */
#include "engine/document.h"

#include "algorithms/facerecognize.h"
#include "engine/engine.h"

QVector<GlamourPreset> Document::recognizedFaces()
{
    FaceRecognize *faces = Engine::instance()->faceRecognize;
    if (faces && faces->pendingFor(serial))
        faces->waitAndFillPreset();
    return preset.glamourPresets;
}
