/*
 * Runs the scan dialog from finding the scanners to a saved bitmap of one page. The source manager
 * is loaded on a worker thread by startSourceSearch, or directly by InitTwain, and the loaded
 * client ends up in FTwain; ReloadSources then fills the source list and CheckPageSizes asks the
 * chosen source what it offers. Acquire sends the choices, starts the source and waits in a nested
 * event loop, which the client's signals, the user or a time limit end through endAcquisition.
 * ScanProcessing tells whether a page is still wanted, and DstFileName carries the result. The
 * paper combo and FPaperSizes share their indexes, so they must change together.
 */
#include "frscanner.h"

#include "inilang.h"
#include "namedwidget.h"
#include "radiogroup.h"
#include "veklocalization.h"
#include "vekutils.h"
#include "core/logging.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int DefaultAcquireTimeLimitMs = 10 * 60 * 1000;
constexpr int ProgressIntervalMs = 100;
constexpr double MaxResolutionListed = 600;
constexpr double MaxBedMM = 100000;

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// The clamp comes first because converting a double beyond the range of int is undefined.
int roundHalfEven(double value) { return int(std::nearbyint(std::clamp(value, -MaxBedMM, MaxBedMM))); }
} // namespace

ScanSettingsMemory &lastScanSettings()
{
    static ScanSettingsMemory memory;
    return memory;
}

void EnableGroupChildren(QGroupBox *group)
{
    // A child disabled explicitly stays disabled when its parent is enabled again, so this must
    // run after a change of the group's state, in both directions. Deeper widgets follow their own
    // parents.
    const QList<QWidget *> children = group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        child->setEnabled(group->isEnabled());
}

TfrmScanner::TfrmScanner(QWidget *parent) : QDialog(parent)
{
    // The object name is also the prefix of the translation keys, as in frmScanner.btOk.Caption.
    setObjectName(QStringLiteral("frmScanner"));
    setWindowTitle(QStringLiteral("Сканирование изображения"));

    GroupBoxScan = namedWidget<QGroupBox>(this, "GroupBoxScan", QStringLiteral("Сканер"));
    cbSources = namedWidget<QComboBox>(GroupBoxScan, "cbSources");
    chbUseDialog = namedWidget<QCheckBox>(GroupBoxScan, "chbUseDialog", QStringLiteral("Использование интерфейса сканера"));
    LabelNoScanner = namedWidget<QLabel>(GroupBoxScan, "LabelNoScanner", QString());
    LabelNoScanner->setWordWrap(true);
    LabelNoScanner->hide();
    auto *scanLayout = new QVBoxLayout(GroupBoxScan);
    scanLayout->addWidget(cbSources);
    scanLayout->addWidget(LabelNoScanner);
    scanLayout->addWidget(chbUseDialog);

    gbScanSettings = namedWidget<QGroupBox>(this, "gbScanSettings", QStringLiteral("Параметры сканирования"));
    LabelResolution = namedWidget<QLabel>(gbScanSettings, "LabelResolution", QStringLiteral("Разрешение:"));
    cbResolution = namedWidget<QComboBox>(gbScanSettings, "cbResolution");
    // These entries last until CheckPageSizes replaces them with the source's own list.
    // Translation finds their texts by position.
    cbResolution->addItems({QStringLiteral("100"), QStringLiteral("150 (для крупного шрифта)"), QStringLiteral("200"),
                            QStringLiteral("300 (для нормального шрифта)"), QStringLiteral("600 (для мелкого шрифта)"),
                            QStringLiteral("1200")});
    LabelPaperSize = namedWidget<QLabel>(gbScanSettings, "LabelPaperSize", QStringLiteral("Размер бумаги:"));
    cbPaperSize = namedWidget<QComboBox>(gbScanSettings, "cbPaperSize");
    cbResolution->setMinimumWidth(251);
    cbPaperSize->setMinimumWidth(251);
    auto *settingsLayout = new QGridLayout(gbScanSettings);
    settingsLayout->addWidget(LabelResolution, 0, 0);
    settingsLayout->addWidget(cbResolution, 0, 1);
    settingsLayout->addWidget(LabelPaperSize, 1, 0);
    settingsLayout->addWidget(cbPaperSize, 1, 1);
    settingsLayout->setColumnStretch(1, 1);

    // The order of the modes must match pixelTypes in Acquire, and the index is what
    // ScanSettingsMemory remembers.
    rgColorMode = namedWidget<RadioGroup>(
        this, "rgColorMode", QStringLiteral("Цветовой режим"),
        QStringList{QStringLiteral("Цветной"), QStringLiteral("Оттенки серого"), QStringLiteral("Чёрно-белый")});
    rgColorMode->setItemIndex(0);

    btOk = namedWidget<QPushButton>(this, "btOk", QStringLiteral("Сканировать"));
    btOk->setDefault(true);
    btOk->setMinimumWidth(97);
    ButtonCancel = namedWidget<QPushButton>(this, "ButtonCancel", QStringLiteral("Отмена"));
    ButtonCancel->setMinimumWidth(75);

    // A dialog border: the size follows the (translated) texts and cannot be changed.
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(GroupBoxScan);
    layout->addWidget(gbScanSettings);
    layout->addWidget(rgColorMode);
    layout->addLayout(buttonRow(btOk, ButtonCancel));

    // The activated signal comes from a user's choice only, so the setCurrentIndex calls in
    // ReloadSources, CheckPageSizes and cbPaperSizeChange do not run these handlers again.
    connect(cbSources, QOverload<int>::of(&QComboBox::activated), this, [this] { cbSourcesChange(); });
    connect(chbUseDialog, &QCheckBox::clicked, this, [this] { chbUseDialogClick(); });
    connect(cbPaperSize, QOverload<int>::of(&QComboBox::activated), this, [this] { cbPaperSizeChange(); });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(DefaultAcquireTimeLimitMs);
    connect(&m_timeLimit, &QTimer::timeout, this, &TfrmScanner::acquireTimeLimitReached);
    m_progressTimer.setInterval(ProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &TfrmScanner::updateProgress);

    // Translation looks widgets up by object name, so all of them must exist by now. It also has
    // to precede the loop below, which shortens the translated item texts.
    IniLang::TranslateForm(this, QString::fromLatin1(VekLocalization::Section));

    // Design items become "<digits> dpi".
    for (int i = 0; i < cbResolution->count(); ++i) {
        const QString text = cbResolution->itemText(i);
        int digits = 0;
        // Counts the leading ASCII digits: "150 (для крупного шрифта)" gives 3 and becomes "150
        // dpi". A text that does not start with a digit stays as it is.
        while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9'))
            ++digits;
        if (digits > 0)
            cbResolution->setItemText(i, text.left(digits) + QStringLiteral(" dpi"));
    }
}

TfrmScanner::~TfrmScanner()
{
    // The worker uses the raw client pointer and writes m_searchLoaded, so it must have ended
    // before the client and this dialog go away.
    if (m_search) {
        m_search->wait();
        delete m_search;
    }
    m_searchClient.reset();
    FPaperSizes.clear();
    FTwain.reset();
}

std::unique_ptr<TwainClient> TfrmScanner::makeClient()
{
    std::unique_ptr<TwainClient> client = createTwainClient();
    // Direct connections run the slots before the client's emit returns. TwainTwainAcquire depends
    // on this, as it answers through the cancel pointer.
    connect(client.get(), &TwainClient::twainAcquire, this, &TfrmScanner::TwainTwainAcquire, Qt::DirectConnection);
    connect(client.get(), &TwainClient::acquireError, this, &TfrmScanner::TwainAcquireError, Qt::DirectConnection);
    connect(client.get(), &TwainClient::acquireCancel, this, &TfrmScanner::TwainAcquireCancel, Qt::DirectConnection);
    return client;
}

bool TfrmScanner::InitTwain()
{
    if (FTwain)
        return true;
    // A search under way is used rather than loading a second client beside it; if it succeeds,
    // FTwain is set on return.
    finishSourceSearchNow();
    if (FTwain)
        return true;
    std::unique_ptr<TwainClient> client = makeClient();
    if (!client->loadSourceManager()) {
        VekUtils::ShowMessageBox(QStringLiteral("Twain is not installed."), VekLocalization::CAPTION_MODULE_CAPTION);
        return false;
    }
    // The client is handed over only after its source manager has loaded, so a non-null FTwain
    // means a usable manager.
    FTwain = std::move(client);
    return true;
}

void TfrmScanner::startSourceSearch()
{
    if (FTwain || m_search)
        return;
    // The client waits in m_searchClient, not in FTwain, so code that tests FTwain does not reach
    // it while the worker is using it.
    m_searchClient = makeClient();
    m_searchLoaded = false;
    cbSources->clear();
    cbSources->setEnabled(false);
    // With OK disabled the dialog cannot be accepted without a source list; Cancel keeps working
    // during the search.
    btOk->setEnabled(false);
    LabelNoScanner->setText(VekLocalization::MSG_SEARCHING_SCANNERS);
    LabelNoScanner->show();
    // Only the worker touches the client until it has finished.
    TwainClient *client = m_searchClient.get();
    // m_searchLoaded needs no lock, because finishSourceSearch reads it only after wait() has
    // returned.
    m_search = QThread::create([this, client] { m_searchLoaded = client->loadSourceManager(); });
    connect(m_search, &QThread::finished, this, &TfrmScanner::finishSourceSearch);
    m_search->start();
}

void TfrmScanner::finishSourceSearch()
{
    // When finishSourceSearchNow got here first, the queued finished signal may still arrive later
    // and finds nothing left to do.
    if (!m_search)
        return;
    // The finished signal is emitted shortly before the thread really ends, and deleting a QThread
    // that still runs is fatal.
    m_search->wait();
    delete m_search;
    // Cleared before ReloadSources and the message boxes, since those can run events and a nested
    // call must not handle the same thread twice.
    m_search = nullptr;
    cbSources->setEnabled(true);
    btOk->setEnabled(true);
    if (m_searchLoaded) {
        FTwain = std::move(m_searchClient);
        ReloadSources();
    } else {
        m_searchClient.reset();
        LabelNoScanner->hide();
    }
    // Emitted once the list is filled and FTwain is settled. A loop in waitForSourceSearch returns
    // only after this method has, so the message and reject() below are also done by then.
    emit sourceSearchEnded();
    if (!FTwain) {
        VekUtils::ShowMessageBox(QStringLiteral("Twain is not installed."), VekLocalization::CAPTION_MODULE_CAPTION);
        reject();
    }
}

void TfrmScanner::finishSourceSearchNow()
{
    if (!m_search)
        return;
    m_search->wait();
    finishSourceSearch();
}

void TfrmScanner::waitForSourceSearch()
{
    if (!m_search)
        return;
    QEventLoop loop;
    connect(this, &TfrmScanner::sourceSearchEnded, &loop, &QEventLoop::quit);
    // The worker may be done while its queued signal is still undelivered; the result is then
    // taken at once. If it ends after this test, the signal is delivered inside the loop and is
    // not lost.
    if (m_search->isFinished())
        finishSourceSearch();
    else
        loop.exec();
}

void TfrmScanner::ReloadSources()
{
    cbSources->clear();
    if (FTwain)
        for (int i = 0; i < FTwain->sourceCount(); ++i)
            cbSources->addItem(VekUtils::ShownText(FTwain->sourceName(i)));
    LabelNoScanner->setText(VekLocalization::MSG_NO_SCANNER);
    LabelNoScanner->setVisible(cbSources->count() == 0);
    if (cbSources->count() == 0)
        return;
    // The remembered name was taken from the combo's shown text, so it is compared with the same
    // form here. A scanner that is no longer listed falls back to the first one.
    const int remembered = cbSources->findText(lastScanSettings().LastSourceName, Qt::MatchExactly);
    cbSources->setCurrentIndex(remembered >= 0 ? remembered : 0);
    // Setting the index in code does not trigger cbSourcesChange, so the source has to be queried
    // explicitly.
    CheckPageSizes();
    rgColorMode->setItemIndex(lastScanSettings().LastColorMode);
}

void TfrmScanner::showAccessError()
{
    VekUtils::ShowMessageBox(VekLocalization::MSG_ERR_INIT_SCAN_MODULE, VekLocalization::CAPTION_MODULE_CAPTION);
}

void TfrmScanner::CheckPageSizes()
{
    // Emptied before any early return, so sizes of the previous source can never be taken for
    // those of this one. The combos keep their old items if the source does not open, and
    // selectedPaperSize then returns null.
    FPaperSizes.clear();
    const int source = cbSources->currentIndex();
    if (source < 0 || !FTwain)
        return;
    const bool selected = FTwain->selectSource(source);
    if (selected)
        FTwain->openSource();
    if (!selected || !FTwain->isSourceOpen()) {
        gbScanSettings->setEnabled(true);
        EnableGroupChildren(gbScanSettings);
        showAccessError();
        return;
    }
    cbPaperSize->clear();
    cbResolution->clear();

    FTwain->getUnits(FUnit);
    double xCurrent = 0, yCurrent = 0;
    QVector<double> xList, yList;
    FTwain->getXResolution(xCurrent, xList);
    FTwain->getYResolution(yCurrent, yList);
    FRes = xCurrent;
    // Without a list of resolutions both combos stay empty and the settings are disabled. Acquire
    // then scans the whole bed and sends no resolution.
    if (xList.isEmpty() || yList.isEmpty()) {
        gbScanSettings->setEnabled(false);
        EnableGroupChildren(gbScanSettings);
        return;
    }
    // While the scanner's own interface is chosen, the group keeps the disabled state that
    // chbUseDialogClick gave it.
    if (!chbUseDialog->isChecked()) {
        gbScanSettings->setEnabled(true);
        EnableGroupChildren(gbScanSettings);
    }

    double physicalHeight = 0, physicalWidth = 0;
    FTwain->getPhysicalHeight(physicalHeight);
    FTwain->getPhysicalWidth(physicalWidth);
    const double widthMM = UnitsToMM(FUnit, xCurrent, physicalWidth);
    const double heightMM = UnitsToMM(FUnit, yCurrent, physicalHeight);
    const int w = std::max(0, roundHalfEven(widthMM));
    const int h = std::max(0, roundHalfEven(heightMM));
    const QString mm = VekLocalization::CAPTION_PAPER_SIZE_MM;
    // Item 0 is the whole bed, with its size rounded to whole millimetres; 8.5 inches are 215.9 mm
    // and show as 216.
    cbPaperSize->addItem(QStringLiteral("%1 %2 \u0445 %3 %4").arg(VekLocalization::CAPTION_PAPER_SIZE_DEF).arg(w).arg(h).arg(mm));
    AddPaperSize(FPaperSizes, w, h);

    const ScanSettingsMemory &last = lastScanSettings();
    int preselected = -1;
    for (int i = 0; i < IsoPaperCount; ++i) {
        const tagSIZE iso = isoPaperSize(i);
        // The test uses the unrounded bed and requires both sides to be smaller. On a bed of 215.9
        // x 297.2 mm A3 (297 x 420) is skipped, while A4 (210 x 297) and the smaller sizes are
        // listed.
        if (!(iso.cx < widthMM && iso.cy < heightMM))
            continue;
        cbPaperSize->addItem(QStringLiteral("A%1: %2 x %3 %4").arg(i).arg(iso.cx).arg(iso.cy).arg(mm));
        AddPaperSize(FPaperSizes, iso.cx, iso.cy);
        // A remembered size of 0 x 0, meaning the whole bed, matches no ISO size and so leads to
        // item 0 below.
        if (iso.cx == last.LastPaperWidth && iso.cy == last.LastPaperHeight)
            preselected = cbPaperSize->count() - 1;
    }
    // This last item has no entry in FPaperSizes; cbPaperSizeChange recognises it by that
    // position.
    cbPaperSize->addItem(VekLocalization::CAPTION_OTHER + QStringLiteral(".."));
    cbPaperSize->setCurrentIndex(preselected >= 0 ? preselected : 0);

    preselected = -1;
    for (double value : xList) {
        const double r = std::nearbyint(value);
        // Written as a negated comparison so that a NaN from the source is dropped as well.
        if (!(r <= MaxResolutionListed) || r < 1)
            continue;
        const int dpi = int(r);
        cbResolution->addItem(QString::number(dpi) + QStringLiteral(" dpi"));
        const int position = cbResolution->count() - 1;
        // The remembered resolution wins wherever it stands in the list; otherwise the first of
        // 200 and 300 is taken, else the first item. For 100, 200, 300 with nothing remembered
        // that is 200, and with 300 remembered the later match replaces it.
        if (dpi == last.LastResolution)
            preselected = position;
        else if ((dpi == 200 || dpi == 300) && preselected < 0)
            preselected = position;
    }
    cbResolution->setCurrentIndex(preselected >= 0 ? preselected : 0);
}

const tagSIZE *TfrmScanner::selectedPaperSize() const
{
    const int index = cbPaperSize->currentIndex();
    // Index 0 counts as no size because the bed is then taken from the source itself in its own
    // units. The upper test covers the last item and an empty table.
    if (index <= 0 || index >= FPaperSizes.size())
        return nullptr;
    // Points into FPaperSizes, so it must not be kept across a call that changes the table.
    return &FPaperSizes.at(index);
}

double TfrmScanner::PaperWidth() const
{
    const tagSIZE *size = selectedPaperSize();
    return size ? MMToUnits(FUnit, FRes, size->cx) : 0.0;
}

double TfrmScanner::PaperHeight() const
{
    const tagSIZE *size = selectedPaperSize();
    return size ? MMToUnits(FUnit, FRes, size->cy) : 0.0;
}

void TfrmScanner::cbPaperSizeChange()
{
    // Only the last item opens the size dialog; the others need no action here, since their size
    // is read when it is needed.
    const int last = cbPaperSize->count() - 1;
    if (last < 0 || cbPaperSize->currentIndex() != last)
        return;
    // Sizes left over from a source that failed to open have no table to extend.
    if (FPaperSizes.size() != last)
        return;
    const tagSIZE bed = FPaperSizes.value(0);
    TfrmPaperSize dialog(this);
    dialog.setBedSize(bed.cx, bed.cy);
    dialog.dseW->setValue(bed.cx);
    dialog.dseH->setValue(bed.cy);
    // After a cancel the last item stays selected, and having no size it means the whole bed.
    if (VekUtils::ExecDialog(dialog) != QDialog::Accepted)
        return;
    const int w = dialog.dseW->value();
    const int h = dialog.dseH->value();
    // The new item goes in front of the last one, at the index its size gets in the table. With
    // bed, A4, A5, A6 and the last item, last is 4: the new row becomes 4, the last item moves to
    // 5, and the fifth table entry has index 4.
    cbPaperSize->insertItem(last, QStringLiteral("%1 x %2 мм").arg(w).arg(h));
    cbPaperSize->setCurrentIndex(last);
    AddPaperSize(FPaperSizes, w, h);
}

void TfrmScanner::cbSourcesChange()
{
    // The combos still hold the previous source's choices, so saving them first lets
    // CheckPageSizes preselect the same paper and resolution on the new source if it offers them.
    SaveScanSettings();
    CheckPageSizes();
}

void TfrmScanner::chbUseDialogClick()
{
    const bool own = chbUseDialog->isChecked();
    gbScanSettings->setEnabled(!own);
    EnableGroupChildren(gbScanSettings);
    rgColorMode->setEnabled(!own);
}

void TfrmScanner::SaveScanSettings()
{
    ScanSettingsMemory &last = lastScanSettings();
    last.LastSourceName = cbSources->currentText();
    const tagSIZE *size = selectedPaperSize();
    // Zero by zero stands for the whole bed and for an item without a size.
    last.LastPaperWidth = size ? size->cx : 0;
    last.LastPaperHeight = size ? size->cy : 0;
    last.LastColorMode = rgColorMode->itemIndex();
    last.LastResolution = cbResolution->currentIndex() < 0 ? 0 : VekUtils::DigitsToInt(cbResolution->currentText());
}

void TfrmScanner::done(int result)
{
    // accept() and reject() both pass through here, so a cancelled dialog leaves the remembered
    // choices alone.
    if (result == QDialog::Accepted)
        SaveScanSettings();
    QDialog::done(result);
}

bool TfrmScanner::Acquire()
{
    // Events run before the acquisition belong to it, so a search still under way is finished here.
    if (m_search) {
        finishSourceSearchNow();
        if (!FTwain)
            return false;
    }
    // Cleared at the start so that the return value cannot report the file of an earlier scan.
    DstFileName.clear();
    // Set before the source is enabled, because the client's signals are handled directly and may
    // come while enableSource is still running.
    ScanProcessing = true;
    const int source = cbSources->currentIndex();
    if (cbSources->count() == 0) {
        ScanProcessing = false;
        VekUtils::ShowMessageBox(VekLocalization::MSG_NO_SCANNER, VekLocalization::CAPTION_MODULE_CAPTION);
        return false;
    }
    if (!FTwain || source < 0 || !FTwain->selectSource(source)) {
        ScanProcessing = false;
        showAccessError();
        return false;
    }
    FTwain->openSource();
    if (!FTwain->isSourceOpen()) {
        ScanProcessing = false;
        showAccessError();
        return false;
    }
    bool enabled = false;
    if (chbUseDialog->isChecked()) {
        // The scanner's own interface sets everything, so none of our settings are sent in this
        // mode.
        enabled = FTwain->enableSource(true);
    } else {
        static const int pixelTypes[] = {Twain::PixelRGB, Twain::PixelGray, Twain::PixelBW};
        const int mode = rgColorMode->itemIndex();
        FTwain->setPixelType(mode >= 0 && mode < 3 ? pixelTypes[mode] : Twain::PixelRGB);
        // The layout is given in the source's units: A4 on a source that works in inches is about
        // 8.27 x 11.69. Without a chosen size the full physical bed is requested.
        if (selectedPaperSize()) {
            FScanWidth = PaperWidth();
            FScanHeight = PaperHeight();
        } else {
            FTwain->getPhysicalWidth(FScanWidth);
            FTwain->getPhysicalHeight(FScanHeight);
        }
        FTwain->setImageLayout(0, 0, FScanWidth, FScanHeight);
        if (cbResolution->currentIndex() >= 0) {
            const int dpi = VekUtils::DigitsToInt(cbResolution->currentText());
            if (dpi > 0) {
                FTwain->setXResolution(dpi);
                FTwain->setYResolution(dpi);
            }
        }
        enabled = FTwain->enableSource(false);
    }
    // If a handler has already ended the acquisition, the refusal is not logged as well.
    if (!enabled && ScanProcessing) {
        TLOG_ERROR << "Scanner refused to start";
        ScanProcessing = false;
    }
    // A page, error or cancel may have arrived inside enableSource. Its quit() would have had no
    // effect on a loop not yet started, and the time limit does nothing once ScanProcessing is
    // false, so entering the loop then would wait forever.
    if (ScanProcessing) {
        m_scanError.clear();
        m_saveError.clear();
        showProgress();
        m_timeLimit.start();
        m_wait.exec();
        m_timeLimit.stop();
        // The timer stops before its window is destroyed; updateProgress also checks for a missing
        // window.
        m_progressTimer.stop();
        m_progress.reset();
        // A scanner has no window of its own here to tell of a jam or an open cover.
        if (!m_scanError.isEmpty())
            VekUtils::ShowMessageBox(VekLocalization::MSG_SCAN_FAILED.arg(m_scanError),
                                     VekLocalization::CAPTION_MODULE_CAPTION);
        else if (!m_saveError.isEmpty())
            VekUtils::ShowMessageBox(VekLocalization::MSG_SCAN_NOT_SAVED.arg(m_saveError),
                                     VekLocalization::CAPTION_MODULE_CAPTION);
    }
    // An ended wait is not enough for success: cancel, error and time limit leave the name empty,
    // and the file must really exist.
    return !DstFileName.isEmpty() && QFileInfo(DstFileName).isFile();
}

void TfrmScanner::showProgress()
{
    // Owned by no window: the scan dialog is closed by now and the host's window is not ours.
    m_progress = std::make_unique<QProgressDialog>();
    m_progress->setObjectName(QStringLiteral("ScanProgress"));
    m_progress->setWindowTitle(VekLocalization::CAPTION_MODULE_CAPTION);
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setCancelButtonText(ButtonCancel->text());
    // Without this the window would hide or reset itself on reaching the last line, although the
    // acquisition may not have ended yet.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    // An equal minimum and maximum show a busy bar until updateProgress learns how many lines to
    // expect.
    m_progress->setRange(0, 0);
    m_progress->setLabelText(VekLocalization::MSG_SCANNING);
    // Cancel and Escape stop the scanner.
    connect(m_progress.get(), &QProgressDialog::canceled, this, &TfrmScanner::cancelAcquisition);
    m_progress->show();
    m_progressTimer.start();
}

void TfrmScanner::updateProgress()
{
    int read = 0, expected = 0;
    if (!m_progress || !FTwain || !FTwain->transferProgress(read, expected))
        return;
    if (expected > 0) {
        // Keeps the value inside the range if the source reports more lines than it announced:
        // 2500 of 2480 shows as 2480.
        read = std::clamp(read, 0, expected);
        if (m_progress->maximum() != expected)
            m_progress->setRange(0, expected);
        // For a modal progress dialog setValue() processes events, so Cancel may be handled inside
        // this call. The window still exists afterwards, because Acquire destroys it only when its
        // loop has returned.
        m_progress->setValue(read);
        m_progress->setLabelText(VekLocalization::MSG_SCANNING_LINES.arg(read).arg(expected));
    } else {
        m_progress->setRange(0, 0);
        m_progress->setLabelText(VekLocalization::MSG_SCANNING);
    }
}

void TfrmScanner::raiseProgress()
{
    if (!m_progress)
        return;
    m_progress->raise();
    m_progress->activateWindow();
}

void TfrmScanner::cancelAcquisition()
{
    if (!ScanProcessing)
        return;
    TLOG_INFO << "Scan cancelled";
    if (FTwain)
        FTwain->disableSource();
    // Cleared after the source is stopped, so a page delivered during that call is not reported as
    // a result.
    DstFileName.clear();
    endAcquisition();
}

void TfrmScanner::endAcquisition()
{
    // Safe to repeat: a second call finds the flag already false, and quit() on a loop that is not
    // running does nothing.
    ScanProcessing = false;
    m_wait.quit();
}

void TfrmScanner::acquireTimeLimitReached()
{
    // Ends the wait the same way as a cancel, with DstFileName empty, so Acquire returns false.
    if (!ScanProcessing)
        return;
    TLOG_ERROR << "Scan did not finish in time; stopped";
    if (FTwain)
        FTwain->disableSource();
    DstFileName.clear();
    endAcquisition();
}

void TfrmScanner::TwainTwainAcquire(int, const QImage &image, bool *cancel)
{
    // One page is all that is wanted, so the source is told to stop even when this page comes too
    // late to be used.
    if (cancel)
        *cancel = true;
    if (ScanProcessing) {
        // An exception must not leave a slot called from the client, and endAcquisition below has
        // to run or Acquire would keep waiting.
        try {
            if (FTwain)
                FTwain->disableSource();
            QString problem;
            const QString folder = VekUtils::GetTempFolder(&problem);
            // With no folder the path stays empty and the reason from GetTempFolder is kept for
            // the message.
            const QString path = folder.isEmpty() ? QString() : VekUtils::SaveNewBitmap(folder, image, &problem);
            if (!path.isEmpty())
                DstFileName = path;
            else
                m_saveError = problem;
        } catch (...) {
            TLOG_ERROR << "Scanned image cannot be saved";
        }
    }
    endAcquisition();
}

void TfrmScanner::TwainAcquireError(int, int errorCode, int)
{
    TLOG_ERROR << "Scan error" << errorCode;
    // Only stored here; Acquire shows it after the wait, when the progress window is gone. It
    // takes precedence over a save error.
    if (ScanProcessing && FTwain)
        m_scanError = FTwain->errorText(errorCode);
    DstFileName.clear();
    endAcquisition();
}

void TfrmScanner::TwainAcquireCancel(int)
{
    DstFileName.clear();
    endAcquisition();
}
