/*
 * Gives the face panels their shared pieces: value rows, the choice of face records to show or
 * edit, the message for photos without faces, and usage reports. The selected face comes from the
 * engine's selector, and both record functions check it against the list, so -1 or an outdated
 * index yields no record.
 */
#include "gui/panels/retouch/facepanelparts.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"
#include "tools/faceselector.h"

#include <QCoreApplication>
#include <QFrame>

#include <algorithm>
#include <cmath>

namespace FacePanelParts {

int selectedFace()
{
    FaceSelector *s = Engine::instance()->faceSelector();
    return s ? s->selectedFace() : -1;
}

QFrame *sunkenLine(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The starting value is set before the two are connected. Afterwards each follows the other, and
// the exchange ends because setValue signals only real changes.
void setupValueRow(Slider *slider, LabelSpinBox *spinBox, int minimum, int maximum)
{
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(0);
    slider->setSingleStep(5);
    slider->setPageStep(5);
    slider->setMinimumHeight(28);
    spinBox->setRange(minimum, maximum);
    spinBox->setSingleStep(5);
    spinBox->setFrame(false);
    spinBox->setAlignment(Qt::AlignCenter);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox->setMinimumHeight(28);
    QObject::connect(slider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
    QObject::connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
}

// With all faces chosen, the first record stands for the whole group. The pointer leads into the
// list and is valid only while the list is not changed.
const GlamourPreset *shownRecord(const QVector<GlamourPreset> &records, bool allFaces)
{
    if (allFaces)
        return records.isEmpty() ? nullptr : &records.first();
    const int index = selectedFace();
    return index >= 0 && index < records.size() ? &records.at(index) : nullptr;
}

// Returns pointers, so edits land in the caller's own list; resizing that list afterwards would
// leave them dangling.
QVector<GlamourPreset *> editedRecords(QVector<GlamourPreset> &records, bool allFaces)
{
    QVector<GlamourPreset *> edited;
    if (allFaces) {
        for (GlamourPreset &record : records)
            edited.append(&record);
        return edited;
    }
    const int index = selectedFace();
    if (index >= 0 && index < records.size())
        edited.append(&records[index]);
    return edited;
}

// The message's texts are translated once, in this namespace's context, for every face panel.
void showNoFaceMessage(QWidget *parent, const char * /*context*/, const QString &category)
{
    YesNoDialog dialog(parent);
    dialog.setModal(true);
    dialog.setText(QCoreApplication::translate(
        "FacePanelParts", "The program could not recognize faces in this picture. Try to open another file. If the "
                          "error persists, contact support.\n"));
    dialog.setWindowTitle(QCoreApplication::translate("FacePanelParts", "Corvanne"));
    dialog.setShowBoxVisible(false);
    dialog.setYesHighlighted(true);
    dialog.setYesText(QCoreApplication::translate("FacePanelParts", "Support"));
    dialog.setNoText(QCoreApplication::translate("FacePanelParts", "Cancel"));
    // Blocks until the dialog is closed; the event below is then sent whichever button was
    // pressed.
    dialog.exec();
    UsageTracker::instance()->sendEvent(category, QStringLiteral("No_Recognize"));
}

// Call it before the panel replaces the document's preset, since the comparison with the stored
// one uses its present state.
void reportUsage(const QString &category, const QString &action, const Preset &stored)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const bool same = doc->preset.isEqual(stored, false, false, false);
    UsageTracker::instance()->sendEvent(category, same ? QStringLiteral("No_Changed") : action);
}

// Relative comparison to about one part in 100000: 100 and 100.0005 match (50 <= 100), 100 and
// 100.002 do not (200 > 100). Zero matches only zero.
bool sameScale(float a, float b) { return std::abs(a - b) * 100000.0f <= std::min(std::abs(a), std::abs(b)); }

} // namespace FacePanelParts
