// The edit history of the current document: recording, undo and redo, local
// ranges of tool modes and the memory bound.
#include "engine/engine.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "algorithms/label.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "tools/fgextract.h"

#include "core/logging.h"
#include "gui/panels/historycommit.h"
#include "gui/tuning/debugwidget.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"

#include <QElapsedTimer>
#include <QSet>

namespace {
// For such a state the history does without mainImg: addToHistory passes false for the image
// comparison and drops the picture, and restoreFromHistory reuses the current one or asks for the
// background again.
bool fgComposed(const Preset &p)
{
    return p.mode == 20 && p.fgExtractPreset.currStep == 2 && p.fgExtractPreset.toneMode == 1;
}

// qFuzzyCompare is relative and fails around zero, so both sides are shifted by 1. Without the
// shift 0 and 1e-13 would differ; as 1 and 1 + 1e-13 they match.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return qFuzzyCompare(a.x() + 1.0, b.x() + 1.0) && qFuzzyCompare(a.y() + 1.0, b.y() + 1.0)
        && qFuzzyCompare(a.width() + 1.0, b.width() + 1.0) && qFuzzyCompare(a.height() + 1.0, b.height() + 1.0);
}

bool emptyRect(const QRectF &r)
{
    return r.width() == 0 && r.height() == 0;
}

// Copies of a QImage share one pixel buffer until one is written to, so the buffer's address tells
// whether it was counted already. constBits is needed here because bits would detach the image.
void countImage(const QImage &image, qint64 &total, QSet<const uchar *> &seen)
{
    if (image.isNull())
        return;
    const uchar *bits = image.constBits();
    if (seen.contains(bits))
        return;
    seen.insert(bits);
    total += image.sizeInBytes();
}

void foldEqualNeighbours(Document *doc);

// Counts what the entries hold together: a picture shared by ten entries adds its size once.
qint64 historyBytes(const QVector<Preset> &history)
{
    qint64 total = 0;
    QSet<const uchar *> seen;
    for (const Preset &p : history) {
        for (const QImage *image : {&p.croppedFileImg, &p.mainFileImg, &p.originImg, &p.renderImg, &p.mainImg,
                                    &p.coloringImg})
            countImage(*image, total, seen);
        for (const QVector<RegionPreset> *list : {&p.healingBrushPreset, &p.patchPreset, &p.spotRemovalPreset,
                                                  &p.spotAdjustmentPreset, &p.graduatedPreset}) {
            for (const RegionPreset &region : *list) {
                countImage(region.mask, total, seen);
                countImage(region.heal, total, seen);
            }
        }
        // A table of edge n is counted as n cubed entries of 12 bytes, so 33 gives 35937 * 12 =
        // 431244. The 64-bit n keeps the product from overflowing, and an empty table adds
        // nothing.
        const qint64 n = p.lutPreset.size();
        total += n * n * n * 12;
    }
    return total;
}
}

void Engine::installHistoryHooks()
{
    // While the unedited view is held the document shows a stand-in: a queued step waits for the edit.
    connect(&historyTimer, &QTimer::timeout, this, [this] {
        // Starting again uses the interval last set, so the check repeats at that pace until the
        // view is released.
        if (normalView)
            historyTimer.start();
        else
            addToHistory();
    });
    // Both handlers hold a bare engine pointer, so they may be called only while this engine
    // lives.
    HistoryCommit::setHandler([this] { addToHistory(); });
    HistoryCommit::setQueueHandler([this](int ms) { addToQueueHistory(ms); });
}

void Engine::addToHistory()
{
    // A direct call takes over a queued step; with the timer left running the same change would be
    // looked at twice.
    historyTimer.stop();
    Document *doc = currentDocument();
    if (!doc || !historyEnabled)
        return;
    // A noise-reduction strength still waiting for its run has no picture yet: the run takes the step.
    if (m_mode == 21 && m_denoiseWidget && m_denoiseWidget->runWaiting())
        return;
    QVector<Preset> &history = doc->history;
    const Preset &current = doc->preset;
    if (history.isEmpty()) {
        history.append(current);
        history.last().fgExtractPreset.dropImages();
        doc->historyPos = 0;
        emit checkHistoryButtons();
        return;
    }
    // The position is used as an index below, so one outside the list is first moved to the last
    // entry.
    if (doc->historyPos < 0 || doc->historyPos >= history.size())
        doc->historyPos = history.size() - 1;
    const bool images = !fgComposed(current);
    // An unchanged state returns before the list is cut, so the redo entries survive a commit that
    // changed nothing.
    if (history[doc->historyPos].isEqual(current, false, images, false))
        return;
    // A new step ends the redo branch. With 5 entries and position 2 the list is cut to 3, the new
    // entry makes 4 and the position becomes 3.
    history.resize(doc->historyPos + 1);
    const int before = doc->historyPos;
    history.append(current);
    // Bounds the steps of an open mode 20 tool. With the opening at 3 and the position at 24, 21 >
    // 20 holds and entry 4 goes; the opening entry itself stays, because localHistoryClose cuts
    // back to it.
    if (doc->localHistoryStart >= 0 && current.mode == 20 && before - doc->localHistoryStart > 20)
        history.remove(doc->localHistoryStart + 1);
    doc->historyPos = history.size() - 1;
    Preset &added = history.last();
    added.fgExtractPreset.dropImages();
    if (fgComposed(added))
        added.mainImg = QImage();
    limitHistoryMemory();
    emit checkHistoryButtons();
}

void Engine::addToQueueHistory(int ms)
{
    // Each call starts the wait anew, so a run of quick changes becomes one step, recorded ms
    // after the last of them.
    historyTimer.stop();
    historyTimer.setInterval(ms);
    historyTimer.start();
}

void Engine::discardQueueHistory()
{
    historyTimer.stop();
}

void Engine::resetHistory()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    // The renderer must be idle before the document's state is taken as the new first entry.
    waitRenderer();
    doc->history.clear();
    // An empty list sends addToHistory down its first-entry path, which sets the position to 0.
    // While recording is off the list stays empty and the position stays -1.
    doc->historyPos = -1;
    addToHistory();
}

void Engine::limitHistoryMemory()
{
    Document *doc = currentDocument();
    if (!doc || doc->history.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    // The tuning panel's limit, once the main window has registered it.
    const int limitMb = m_debugWidget ? m_debugWidget->historyLimitMb() : historyLimitMb;
    // Megabytes to bytes, widened before the shift: 2048 << 20 would not fit an int.
    const qint64 limit = qint64(limitMb) << 20;
    QVector<Preset> &history = doc->history;
    qint64 total = historyBytes(history);
    // A history of three entries or fewer is kept even when it is over the limit.
    while (total > limit && history.size() >= 4) {
        // Entry 0 stays as the way back to the start, so entry 1 goes first. While a tool has a
        // local range, the victim is the step after its opening, and the loop ends when there is
        // none.
        const int victim = doc->localHistoryStart < 0 ? 1 : doc->localHistoryStart + 1;
        if (victim >= history.size())
            break;
        history.remove(victim);
        // Only a removal at or before the position moves the position's entry down.
        if (victim <= doc->historyPos)
            doc->historyPos = qMax(0, doc->historyPos - 1);
        // Measured again in full, since a removal frees only the buffers that no other entry
        // shares.
        total = historyBytes(history);
    }
    const qint64 elapsed = timer.elapsed();
    if (m_debugWidget) {
        m_debugWidget->setHistoryUsage(int(total >> 20));
        m_debugWidget->setHistoryComputeTime(int(elapsed));
    }
    emit historyUsageMeasured(total / 1048576, elapsed);
}

// Folds the steps made inside a tool into at most one. With the opening at 2 and the position at 6
// the list is cut to 3 entries, the document's present state is added as entry 3 and the position
// becomes 3.
void Engine::localHistoryClose()
{
    Document *doc = currentDocument();
    if (!doc || doc->localHistoryStart < 0 || doc->localHistoryStart == doc->historyPos)
        return;
    QVector<Preset> &history = doc->history;
    const int start = doc->localHistoryStart;
    if (start < history.size()) {
        history.resize(start + 1);
        const QImage *first = doc->images.at(0);
        const QRectF whole = first ? QRectF(first->rect()) : QRectF();
        const QRectF startCrop = history[start].cropPreset.rect;
        const QRectF crop = doc->preset.cropPreset.rect;
        // An empty crop and one covering the whole photo mean the same, so going from one to the
        // other adds no step.
        const bool sameCrop = (sameRect(startCrop, whole) && emptyRect(crop)) || (emptyRect(startCrop) && sameRect(crop, whole));
        // After the cut the last entry is the opening one, so this asks whether the tool changed
        // anything.
        if (historyEnabled && !sameCrop && !history.last().isEqual(doc->preset, false, true, false)) {
            history.append(doc->preset);
            history.last().fgExtractPreset.dropImages();
        }
    }
    doc->localHistoryStart = -1;
    doc->historyPos = history.size() - 1;
    emit checkHistoryButtons();
}

void Engine::undo()
{
    // Steps through the edits, never from the unedited view a hold shows.
    endNormalView();
    // A change still waiting in the timer is recorded first, so that the undo steps back from it
    // and a redo can return to it.
    if (historyTimer.isActive())
        addToHistory();
    Document *doc = currentDocument();
    if (!doc || doc->historyPos <= 0)
        return;
    if (doc->historyPos - 1 >= doc->history.size()) {
        // The position is left where it was.
        TLOG_ERROR << "HISTORY: historyPos out of range";
        emit checkHistoryButtons();
        return;
    }
    --doc->historyPos;
    // A copy, because the label size may be replaced below and the stored entry must keep its own.
    Preset target = doc->history[doc->historyPos];
    // When the undo leaves the text mode, the label size in use now is carried over instead of the
    // entry's.
    if (m_mode == 11 && target.mode != 11)
        target.labelSettings.size = doc->preset.labelSettings.size;
    // A refused restore, such as a tool that stays open, puts the position back on the state still
    // shown.
    if (!restoreFromHistory(target))
        ++doc->historyPos;
    emit checkHistoryButtons();
}

void Engine::redo()
{
    // Steps through the edits, never from the unedited view a hold shows.
    endNormalView();
    if (historyTimer.isActive())
        addToHistory();
    Document *doc = currentDocument();
    if (!doc || doc->historyPos >= doc->history.size() - 1)
        return;
    // The step needs a current position of at least 0: from -1 the next index would be 0, which is
    // treated as out of range.
    if (doc->historyPos + 1 <= 0) {
        TLOG_ERROR << "HISTORY: historyPos out of range";
        emit checkHistoryButtons();
        return;
    }
    ++doc->historyPos;
    // The entry is passed by value, so it stays valid when closing the tool cuts or replaces the
    // list.
    if (!restoreFromHistory(doc->history[doc->historyPos]))
        --doc->historyPos;
    emit checkHistoryButtons();
}

// The callers move historyPos before this call, and false tells them to move it back. The open
// tool is closed first, then the pictures and comparisons are prepared, then setPreset is emitted
// and the views are refreshed.
bool Engine::restoreFromHistory(Preset preset)
{
    Document *doc = currentDocument();
    if (!doc)
        return false;
    waitRenderer();
    if (m_mode == 11 && m_label) {
        m_label->resetSelection();
        emit m_label->setEnableControl(false);
    }
    if (m_mode == 24)
        if (CanvasTool *clipart = canvasTool(CanvasSlot::Clipart))
            clipart->resetSelection();
    // Recording stays off while tools close and the state is set, so that commits made on the way
    // add no steps. Each way out from here must turn it on again.
    historyEnabled = false;
    // A reference to the live state, not a copy, so the comparisons below are made before
    // setPreset is emitted.
    const Preset &current = doc->preset;
    if (preset.mode != m_mode) {
        // The open tool closes. Its closing folds or rewinds the history around its
        // opening; a step that passed the opening keeps the history and position it moved to.
        const QVector<Preset> history = doc->history;
        const int position = doc->historyPos;
        // With a tool opened at entry 4, an undo to 3 has passed the opening, while a step to 4
        // has not.
        const bool passedOpening = doc->localHistoryStart != position;
        const int toolMode = m_mode;
        bool asked = false;
        if (m_mode == 20 || m_mode == 21) {
            emit modeCompositionActivate();
            asked = true;
        } else if (m_mode == 1) {
            if (m_cropWidget)
                m_cropWidget->discardChanges();
            // The steps after the position go with the discarded crop. If the step passed the
            // opening, the saved copy brings them back below.
            doc->history.resize(qMax(0, doc->historyPos + 1));
        } else if (m_mode == 2) {
            if (m_geometryWidget)
                m_geometryWidget->discardChanges();
            doc->history.resize(qMax(0, doc->historyPos + 1));
        } else if (m_mode == 17 && m_glamourWidget)
            m_glamourWidget->restoreFromHistory();
        else if (m_mode == 22 && m_facePlasticWidget)
            m_facePlasticWidget->restoreFromHistory();
        else if ((m_mode >= 12 && m_mode <= 18) || m_mode == 27 || m_mode == 29) {
            emit modeRetouchActivate();
            asked = true;
        }
        // The answer is read from m_mode: a tool that agreed to close has changed it by now.
        if (asked && m_mode == toolMode) {
            // The tool's question was answered No: it stays open and nothing moves.
            historyEnabled = true;
            return false;
        }
        if (passedOpening && m_mode != toolMode) {
            doc->history = history;
            doc->historyPos = position;
            doc->localHistoryStart = -1;
        }
    }
    for (QVector<RegionPreset> *list : {&preset.spotRemovalPreset, &preset.spotAdjustmentPreset, &preset.healingBrushPreset})
        for (RegionPreset &region : *list)
            region.updateMask();
    const int m = current.mode;
    // A changed crop needs the pictures computed anew, except in modes 1 and 20. Without the GPU a
    // changed geometry needs it too, as the correction is then part of the working image.
    bool rebuild = m != 1 && m != 20
        && (!sameRect(current.cropPreset.rect, preset.cropPreset.rect) || current.cropPreset.angle != preset.cropPreset.angle);
    if (!useGpu() && m != 20 && !current.geometryPreset.isEqual(preset.geometryPreset, false))
        rebuild = true;
    if (preset.glamourPresets.size() != current.glamourPresets.size())
        waitFaces();
    preset.fgExtractPreset.unpackImages();
    const bool sameBackground = fgComposed(preset) && fgComposed(current)
                                && preset.fgExtractPreset.bgPath == current.fgExtractPreset.bgPath;
    // Composed entries are stored without mainImg. With an unchanged background the current
    // picture serves; otherwise loadBackground is called after setPreset.
    if (sameBackground)
        preset.mainImg = current.mainImg;
    const bool gpuImageChanged = useGpu() && preset.mainImg != current.mainImg;
    // The GPU view's working image stays uncorrected: a change of the correction is counted anew.
    const bool histogram = (preset.originImg != current.originImg || preset.mainImg != current.mainImg
                            || (useGpu() && !current.geometryPreset.isEqual(preset.geometryPreset, false)))
                           && preset.mode != 1;
    const bool sameRays = preset.sunraysPreset.isEqual(current.sunraysPreset, false);
    // A noise reduction still waiting for its pause would run over the step and replace it.
    if (m_mode == 21 && m_denoiseWidget)
        m_denoiseWidget->dropPending();
    emit setPreset(preset);
    if (fgComposed(preset) && !sameBackground)
        if (FgExtract *tool = FgExtract::instance())
            tool->loadBackground(doc, false);
    if (m_mode == 8 && m_effectsWidget) {
        m_effectsWidget->hideStrengthSlider();
        m_effectsWidget->placeStrengthSlider();
    }
    if (rebuild) {
        precompute(true);
    } else if (gpuImageChanged && m_glWidget) {
        m_glWidget->setImage(preset.mainImg);
        if (preset.tonePreset.opacity != 0 && preset.tonePreset.mode == 1)
            m_glWidget->setToneTexture(doc->images[4]);
    }
    if (!sameRays)
        showSunrays(doc, m_mode != 25);
    if (histogram)
        updateHistogram();
    if (fitMul > 0)
        fitInView(0.99f);
    else
        moved(true);
    historyEnabled = true;
    if (preset.autoImprove.hidesAutoControls && m_basicCorrectionWidget)
        m_basicCorrectionWidget->hideAutoControls(false);
    return true;
}

void Engine::syncHistoryImages()
{
    Document *doc = currentDocument();
    if (!doc || doc->history.isEmpty())
        return;
    // Giving each entry the same extraction settings can make neighbours equal, and these would be
    // undo steps without effect, so they are folded next.
    for (Preset &p : doc->history)
        p.fgExtractPreset = doc->basePreset.fgExtractPreset;
    foldEqualNeighbours(doc);
}

void Engine::removeDuplicateHistory()
{
    Document *doc = currentDocument();
    if (!doc || doc->history.isEmpty())
        return;
    for (Preset &p : doc->history)
        p.denoisePreset = doc->basePreset.denoisePreset;
    foldEqualNeighbours(doc);
}

namespace {
// Removes the first of two equal neighbours and tests the same index again, so A A A B becomes A
// B, while A B A stays. The old position may no longer fit, so it is set to the last entry.
void foldEqualNeighbours(Document *doc)
{
    QVector<Preset> &history = doc->history;
    for (int i = 0; i < history.size() - 1;) {
        if (history[i].isEqual(history[i + 1], false, true, false))
            history.remove(i);
        else
            ++i;
    }
    doc->historyPos = history.size() - 1;
}
}
