#pragma once
// What the main window's tour start needs of the step tour's panel: where the
// tour stores the window state it restores at its end, and its first step.
#include <QString>
#include <QWidget>

class TourPanel : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows step (1 is the first) and repaints.
    virtual void showStep(int step) = 0;

    bool previewWasVisible = false; // the file strip was shown when the tour began
    bool savedCheckState = false;   // the GPU view was in use
    QString startSource;            // "Late_Tutorial" or "Startup_Tutorial"
    QString returnPath;             // the photo to reopen when the tour ends
};
