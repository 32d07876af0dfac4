#pragma once
// One open photograph: its file, its edit states, working images, view placement
// and undo history.
#include "engine/imageset.h"
#include "imagefiles/imagereader.h"
#include "presets/preset.h"
#include "presets/presetdocument.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <atomic>

// A new number for every document of the process (never 0).
inline quint64 nextDocumentSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

struct Document : public PresetDocument {
    // Tells this document from a later one at the same address.
    quint64 serial = nextDocumentSerial();
    QString path;
    QDateTime fileTime;
    Preset preset;        // current edit state
    Preset comparePreset; // state the comparison views draw
    Preset basePreset;    // state as opened, or as last flattened
    ImageSet images;
    QString toneTextureName; // the texture name slot 4 was loaded for; empty: none
    float scale = 1.0f;   // view zoom, 1 = one image pixel per device pixel
    QPointF pos;          // view position, image pixels from the image centre
    QPointF imageOffset;  // where the image is drawn under the view transform
    QRectF viewRect;      // part of the view the image covers, device pixels
    QTransform transform; // image to view
    QPointF originPos;    // view position of the split view's second view
    QPointF originOffset; // where the second view draws its image, device pixels
    QVector<Preset> history;
    int historyPos = -1;
    int localHistoryStart = -1;
    // Metadata of the file the document came from, written again on save.
    ImageMetadata source;

    float viewScale() const override { return scale; }
    void setViewScale(float value) override { scale = value; }
    QImage *workingImage(int index) override { return images.at(index); }
    // Completes a face hand-over pending for this document first.
    QVector<GlamourPreset> recognizedFaces() override;
    // The user took up the saved edit state on opening: leaving writes what the document
    // now holds, and removes that state when every edit was taken back.
    bool stateRestored = false;
    // The frame images carry baked edits: the split view's before pane shows the photo as opened.
    bool editsBaked = false;
    // The LUT a restored state named but could not load; empty when none was missing.
    QString missingLut;
    void lutMissing(const QString &name) override { missingLut = name; }
};
