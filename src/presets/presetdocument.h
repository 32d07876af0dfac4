#pragma once
// What the document preset file needs of the document that owns the Preset: its
// view scale, its working-image set and its face records. The editor's document
// implements it; the file code knows nothing else of the document.
#include "presets/records/glamourpreset.h"

#include <QImage>
#include <QVector>

class PresetDocument
{
public:
    virtual ~PresetDocument() = default;

    virtual float viewScale() const = 0;
    virtual void setViewScale(float scale) = 0;

    // Image index of the document's working-image set, or null when there is none.
    virtual QImage *workingImage(int index) = 0;

    // Lets the face recogniser finish its work on the document and returns the
    // document's face records, each carrying its detected face. Called once per read,
    // before any face record is read.
    virtual QVector<GlamourPreset> recognizedFaces() = 0;

    // The state was read without its LUT: the file it names is missing or refused.
    virtual void lutMissing(const QString &name) { Q_UNUSED(name) }
};
