#pragma once
// State of the background-removal mode: step masks and strokes with their packed copies,
// the cut-out object and its placement, and the settings of the three steps.
#include "gui/widgets/rgb8.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

struct FgExtractPreset {
    QImage mask;         // grey, working size: 255 object, 0 background
    QImage maskSmoothed; // grey, working size: mask after edge smoothing
    QImage maskPainted;  // grey, source size: soft mask of step 2
    QImage maskObject;   // grey, size of object: alpha of the cut-out
    QImage lines;        // ARGB32, working size: green object strokes, red background strokes
    QByteArray cMask;    // packed copies (Rle::compress32); only these are compared
    QByteArray cMaskSmoothed;
    QByteArray cMaskPainted;
    QByteArray cMaskObject;
    QByteArray cLines;
    QImage object; // ARGB32 cut-out
    int currStep = 0;
    QRect rect;     // bounding box of maskPainted, source pixels
    QRectF currRect; // placement of the object on the background
    float angle = 0.0f;
    int s1BrushSize = 40;
    int s1EdgeSmooth = 30;
    int s1Brush = 0; // 0 object, 1 background, 2 eraser
    int s2BrushSize = 30;
    int s2BrushSmooth = 30;
    int s2Brush = 0; // 0 object, 1 background
    int s3Blur = 10;
    int s3Extend = 0;
    int s3Tone = 0;
    rgb8 bgColor{255, 255, 255};
    rgb8 toneColor{255, 255, 255}; // set by the tool before use; fixed here because it is compared
    int toneMode = 0;              // 0 plain bgColor, 1 image at bgPath
    QString bgPath;
    QString bgLoadedPath;
    bool transparentBg = false;

    // Compares the packed copies and the placement and step-3 settings; with log the first
    // difference is written as a debug line.
    bool isEqual(const FgExtractPreset &other, bool log) const;

    // Each pack keeps the previous packed copy when its image is null or packing fails.
    void packMask();
    void packMaskSmoothed();
    void packMaskPainted();
    void packMaskObject();
    void packLines();
    void packImages();
    // Replaces each image whose packed copy is not null by its unpacked form (a null image
    // when the copy does not unpack).
    void unpackImages();
    // Sets the five unpacked images to null; packed copies and everything else stay.
    void dropImages();
};
