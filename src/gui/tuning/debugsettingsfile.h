#pragma once
// The tuning panel's parameter file "settings.conf": one big-endian data stream
// (stream version 7) of the working Preset's tuning tables and patch values and
// most of the tuning values, with no names and a version number as its only header.
#include "presets/preset.h"
#include "presets/tuningvalues.h"

#include <QPointF>
#include <QString>
#include <QVector>

class QIODevice;

// The stored fields, in file order.
struct DebugSettings {
    static constexpr int Version = 4;
    static constexpr int MaxCurvePoints = 256;
    static constexpr int TableSize = ExposurePreset::TableSize;
    static constexpr qint64 MaxFileBytes = 64 * 1024;

    int hue[HslPreset::BandCount][3] = {};       // centre, range, smooth
    QVector<QPointF> curveUp;
    QVector<float> tableUp;
    QVector<QPointF> curveDown;
    QVector<float> tableDown;
    float partExposureRadius = 0;
    int partExp[PartExpPreset::RangeCount][3] = {}; // level, saturation, compression
    int gpuSharpness = 0;
    float vignettingS = 0, vignettingH = 0, vignettingThreshold = 0;
    InpaintParams patch;
    int autoStepOrder[4] = {};
    float powers[4] = {};  // whites, blacks, highlights, shadows
    int shifts[4] = {};    // whites, blacks, highlights, shadows
    float wbTintPower = 0, wbTempPower = 0, whiteBalanceRange = 0, exposurePower = 0;
    int exposureShift = 0;
    float contrastPower = 0;
    int contrastShift = 0;
    bool show[6] = {};     // frame, face, eyes, lips, glare, redness
    int skinBlurRadius = 0, skinBlurBlendMode = 0, skinToneBlendMode = 0, highPassRadius = 0;
    int maskBlur[6] = {};  // eyes, brows, in mouth, out mouth, face, under nose
    int maskScale[6] = {}; // eyes, brows (size), in mouth, out mouth, face, under nose
    int faceMaskH = 0, faceMaskL = 0;

    static DebugSettings capture(const Preset &working, const TuningValues &tuning);
    // Writes the stored fields into working and tuning; nothing else changes.
    void applyTo(Preset &working, TuningValues &tuning) const;

    void write(QIODevice &device) const;
    // Reads a whole file. A short or damaged stream, a list longer than its bound, a
    // value that is not finite or lies outside the panel's range, or bytes after the
    // last field make it return false with the reason; this record is then unchanged.
    // version receives the version field (read on whatever it says).
    bool read(QIODevice &device, int &version, QString &why);

    // File name, read from the per-user folder, else the shipped data.
    static const QString FileName;
    // The file to read: the user's copy first, then the shipped one; empty when neither exists.
    static QString readPath();
    // Where "Save" writes: the per-user folder.
    static QString savePath();
    // Reads the file at path whole into this record. A missing file or a wrong version
    // logs a warning; a refused file logs why and leaves the record unchanged (false).
    bool load(const QString &path);
    // Writes the file atomically; false with the reason when it could not be written.
    static bool save(const QString &path, const DebugSettings &settings, QString &error);
};
