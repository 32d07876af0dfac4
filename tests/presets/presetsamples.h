#pragma once
// Edit states for the preset tests: one with every stored member changed from
// its default, and a stand-in for the document that owns a preset.
#include "presets/preset.h"
#include "presets/presetdocument.h"

#include <QImage>
#include <QVector>

class FakeDocument : public PresetDocument
{
public:
    float scale = 1.0f;
    QImage images[10];
    QVector<GlamourPreset> faces; // what the face recogniser leaves on the document
    int recognizeCalls = 0;

    float viewScale() const override { return scale; }
    void setViewScale(float s) override { scale = s; }
    QImage *workingImage(int index) override { return index >= 0 && index < 10 ? &images[index] : nullptr; }
    QVector<GlamourPreset> recognizedFaces() override
    {
        ++recognizeCalls;
        return faces;
    }
};

namespace PresetSamples {

// A w x h RGB888 image whose pixels depend on seed.
QImage image(int w, int h, int seed);

// A polyline brush region with its outlines built.
RegionPreset strokeRegion(int seed);

// Name of a 2-point LUT written into the user's LUT library ("lut/...").
QString sampleLut();

// Every member that the document file stores changed from its default: one or
// two entries in every list, flattened and cropped with both images, two faces
// (pass facesFor() as the document's faces when reading it back).
Preset changedPreset();
QVector<GlamourPreset> facesFor(const Preset &p);

// The members of the effect form changed from their defaults, all others default.
Preset changedEffect();

} // namespace PresetSamples
