#pragma once
// Pieces the two face panels (portrait and face reshaping) share: their value
// rows, which per-face records a panel shows and writes, the no-face message, the
// usage event on leaving and the view-scale test of their completion.
#include "presets/records/glamourpreset.h"

#include <QString>
#include <QVector>

class LabelSpinBox;
class QFrame;
class QWidget;
class Slider;
struct Preset;

namespace FacePanelParts {

// The face the face selection has chosen, or -1.
int selectedFace();
// A sunken horizontal line of a group heading.
QFrame *sunkenLine(QWidget *parent);
// Range, steps of 5, 0, 28 pixels high; the spin box without frame or arrows,
// centred; each of the two follows the other.
void setupValueRow(Slider *slider, LabelSpinBox *spinBox, int minimum, int maximum);
// The record a panel shows: the first with "all faces", else the selected face's;
// null when there is none.
const GlamourPreset *shownRecord(const QVector<GlamourPreset> &records, bool allFaces);
// The records a change reaches: every one with "all faces", else the selected face's.
QVector<GlamourPreset *> editedRecords(QVector<GlamourPreset> &records, bool allFaces);
// The modal message of a photo without faces (texts of context), then the usage
// event category / "No_Recognize".
void showNoFaceMessage(QWidget *parent, const char *context, const QString &category);
// The usage event category / action, or "No_Changed" when the current document
// still equals stored.
void reportUsage(const QString &category, const QString &action, const Preset &stored);
// The completion's test that the view still has the scale of the face fit.
bool sameScale(float a, float b);
}
