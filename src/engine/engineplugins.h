#pragma once
// Operations that other parts of the editor hand to the engine, one registration
// each, made at start-up on the GUI thread. The engine skips an entry that is
// still empty, so a step whose owner does not exist yet has nothing to act on.
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class CurvePreset;
class QDialog;
class QWidget;
struct Preset;
struct SunraysPreset;

// Measuring steps of the automatic corrections.
struct AutoCorrectionFunctions {
    // The correction steps by kind, indexed like TuningValues::autoStepOrder's entries:
    // 0 tone ranges, 1 exposure, 2 contrast, 3 white balance. Each measures the image,
    // writes its values into the Preset and applies them to the image in place.
    std::function<void(QImage &, Preset *)> steps[4];
    // Fills the four point lists of a curve record from the image's histograms and
    // applies the curves to the image.
    std::function<void(QImage &, CurvePreset &)> curves;
    // Estimators of the automatic improvement: each writes its value into the Preset
    // and applies it to the image, so the next one measures the corrected picture.
    std::function<void(QImage &, Preset *)> hdr, exposure, contrast, vibrance, sky;
};

// The two dialogs of a batch run.
class BatchDialogs
{
public:
    virtual ~BatchDialogs() = default;
    // The start dialog with the colourise and restore check boxes.
    virtual QDialog *createOpenDialog(QWidget *parent) = 0;
    // Its check boxes, read after the dialog ran.
    virtual void options(QDialog *openDialog, bool &colorize, bool &restore) = 0;
    // The progress dialog; it has the slot setProgress(int value, int maximum).
    virtual QDialog *createLoadingDialog(QWidget *parent) = 0;
    virtual void setJob(QDialog *loadingDialog, const QStringList &files, const QString &outputFolder,
                        bool useColoringModule, bool colorize, bool restore, int steps) = 0;
};

struct EnginePlugins {
    AutoCorrectionFunctions autoCorrection;
    // Colourisers: the built-in network (RGB888 in) and the outside module (RGBA8888
    // in). A null result means the back-end failed.
    std::function<QImage(const QImage &)> colorize;
    std::function<QImage(const QImage &)> colorizeNew;
    // Blends a sun-ray layer into an image in place.
    std::function<void(QImage &, const QImage &, const SunraysPreset &)> blendRays;
    // Not owned.
    BatchDialogs *batchDialogs = nullptr;

    // Stand-ins for the engine's own loader operations (tests record them); empty
    // ones run the engine's: the face reshaping of a preset on the CPU, the restart
    // of the effect previews and the stop of the loaders (true aborts, false lets
    // each finish its folder).
    std::function<void(QImage &, Preset &)> applyFacePlastic;
    std::function<void()> refreshEffectPreviews;
    std::function<void(bool)> stopLoaders;
    // Grabs the screen pixels of a global rectangle (the eyedropper's screen sample).
    std::function<QImage(const QRect &)> grabScreen;

    // Seams of the batch run's modal steps; empty ones use the real dialogs.
    // (parent, caption, folder, filter) -> chosen files
    std::function<QStringList(QWidget *, const QString &, const QString &, const QString &)> openFiles;
    // (parent, caption, folder) -> chosen folder
    std::function<QString(QWidget *, const QString &, const QString &)> chooseFolder;
    // Runs a dialog modally -> its result.
    std::function<int(QDialog *)> runDialog;
};
