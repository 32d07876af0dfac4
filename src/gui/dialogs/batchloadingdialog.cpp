/*
 * Runs a batch worker thread behind a progress window, or only animates a bar for a single image.
 * Showing the dialog starts the worker and the progress timer, each tick moves the bar, and the
 * worker's finished signal leads to the report and the closing. Call setSimulatedProgress and
 * setJob before the dialog is shown: the first decides whether a worker starts at all, the second
 * fills the fields it works from. Hiding the dialog from the program stops the worker and waits
 * for it.
 */
#include "gui/dialogs/batchloadingdialog.h"

#include "gui/dialogs/batchdialogs.h"
#include "gui/dialogs/modalrun.h"
#include "platform/apppaths.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

double simulatedProgressRate = 0.0014;

namespace {
// The macro only marks the texts for translation; tipText looks them up when they are shown. The
// order matters, because a tip's position also selects its picture.
const char *const Tips[BatchLoadingDialog::TipCount] = {
    QT_TRANSLATE_NOOP("BatchLoadingDialog",
                      "The program will turn negative into positive, even if you photographed the film on your phone."),
    QT_TRANSLATE_NOOP("BatchLoadingDialog",
                      "Save color correction settings as an effect and apply to other photos in one click."),
    QT_TRANSLATE_NOOP("BatchLoadingDialog",
                      "Use the adjustment brush to blur the background and sharpen certain parts."),
    QT_TRANSLATE_NOOP("BatchLoadingDialog", "Pre-made text styles can be customized with color, shadow, and outline."),
    QT_TRANSLATE_NOOP("BatchLoadingDialog", "In manual mode, you can change the shades selected by the program."),
    QT_TRANSLATE_NOOP("BatchLoadingDialog", "You can suggest a new feature through the Help menu."),
};

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    if (pixels > 0)
        font.setPixelSize(pixels);
    return font;
}
} // namespace

BatchLoadingDialog::BatchLoadingDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    setModal(true);
    setWindowFlags(Qt::SplashScreen);
    // The signal comes from the worker's thread while the dialog lives in the GUI thread, so Qt
    // queues the call and workerFinished may touch widgets.
    connect(&m_worker, &QThread::finished, this, &BatchLoadingDialog::workerFinished);
    ui.label->setFont(pixelFont(QStringLiteral("Roboto Medium"), 16));
    ui.label_4->setFont(pixelFont(QStringLiteral("Roboto"), 14));
    ui.label_3->setFont(pixelFont(QStringLiteral("Roboto Light"), 13));
    QFont percent = ui.label_2->font();
    percent.setFamily(QStringLiteral("Roboto"));
    ui.label_2->setFont(percent);
    showTip();
    connect(&m_progressTimer, &QTimer::timeout, this, &BatchLoadingDialog::timeout);
    connect(&m_tipsTimer, &QTimer::timeout, this, &BatchLoadingDialog::updateMessage);
    // Counts from construction, not from the first show, so a dialog shown late may already be
    // past its first tip.
    m_tipsTimer.start(10000);
    ui.progressBar->setMaximum(100);
    ui.progressBar->setValue(0);
    m_progressValue = 0.0;
}

BatchLoadingDialog::~BatchLoadingDialog()
{
    // A QThread must not be destroyed while it runs. The request comes first so that the wait is
    // short; wait() returns at once if the worker was never started.
    m_worker.stopRequested = true;
    m_worker.wait();
}

// Must run first in the constructor, which then uses the pointers in ui. The widgets belong to
// their Qt parents, so ui never deletes them.
void BatchLoadingDialog::buildForm()
{
    // The style sheet in setCompactMode selects the dialog by this name.
    setObjectName(QStringLiteral("BatchLoadingDialog"));
    setWindowTitle(tr("Dialog"));
    resize(427, 225);
    setStyleSheet(QStringLiteral("border: none;\nbackground-color: rgb(41, 43, 46);"));

    ui.label = new QLabel(tr("Processing..."), this);
    ui.label->setObjectName(QStringLiteral("label"));
    ui.label->setGeometry(34, 23, 361, 31);
    ui.label->setStyleSheet(QStringLiteral("color: #E4E4E4;"));
    ui.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ui.widget = new QWidget(this);
    ui.widget->setObjectName(QStringLiteral("widget"));
    ui.widget->setGeometry(25, 61, 381, 31);
    ui.gridLayout = new QGridLayout(ui.widget);
    ui.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui.gridLayout->setSpacing(10);
    // The row is only 31 px high: no margin above or below the percentage.
    ui.gridLayout->setContentsMargins(9, 0, 9, 0);
    ui.progressBar = new QProgressBar(ui.widget);
    ui.progressBar->setObjectName(QStringLiteral("progressBar"));
    ui.progressBar->setRange(0, 100);
    // Only the drawing of the text is switched off; text() still returns the percentage, which
    // label_2 shows beside the bar.
    ui.progressBar->setTextVisible(false);
    ui.progressBar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar {\n    min-height: 5px;\n    max-height: 5px;\n    border-radius: 2px;\n"
        "    background-color: rgb(120, 120, 120);\n}\nQProgressBar::chunk {\n    border-radius: 2px;\n"
        "    background-color: rgb(199, 134, 74);\n}"));
    ui.gridLayout->addWidget(ui.progressBar, 0, 0);
    ui.label_2 = new QLabel(QStringLiteral("0%"), ui.widget);
    ui.label_2->setObjectName(QStringLiteral("label_2"));
    ui.label_2->setMinimumWidth(30);
    ui.label_2->setAlignment(Qt::AlignCenter);
    ui.gridLayout->addWidget(ui.label_2, 0, 1);

    ui.imageLabel = new QLabel(this);
    ui.imageLabel->setObjectName(QStringLiteral("imageLabel"));
    ui.imageLabel->setGeometry(27, 135, 63, 63);
    ui.imageLabel->setFixedSize(63, 63);
    ui.imageLabel->setStyleSheet(QStringLiteral("background: transparent;"));

    ui.label_4 = new QLabel(tr("Interesting fact"), this);
    ui.label_4->setObjectName(QStringLiteral("label_4"));
    ui.label_4->setGeometry(114, 131, 301, 31);
    ui.label_4->setStyleSheet(QStringLiteral("background: transparent; color: #E4E4E4;"));
    QFont bold = ui.label_4->font();
    bold.setWeight(75);
    ui.label_4->setFont(bold);
    ui.label_4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ui.label_3 = new QLabel(this);
    ui.label_3->setObjectName(QStringLiteral("label_3"));
    ui.label_3->setGeometry(114, 160, 301, 55);
    ui.label_3->setStyleSheet(QStringLiteral("background: transparent; color: #FFFFFF;"));
    ui.label_3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.label_3->setWordWrap(true);
    ui.label_3->setMargin(0);
    ui.label_3->setIndent(0);

    ui.cancelButton = new QPushButton(tr("Cancel"), this);
    ui.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    ui.cancelButton->setGeometry(316, 97, 90, 28);
    ui.cancelButton->setStyleSheet(QStringLiteral(
        "QPushButton {\n    color: #E4E4E4;\n    background-color: rgb(64, 66, 70);\n    border-radius: 3px;\n}\n"
        "QPushButton:hover {\n    background-color: rgb(80, 82, 86);\n}\nQPushButton:disabled {\n    color: #808080;\n}"));
    // Buttons in a QDialog are auto-default, so without this Enter could press Cancel.
    ui.cancelButton->setAutoDefault(false);
    ui.cancelButton->hide();
    // Disabling the button first keeps a second click or Escape from sending the signal again. The
    // worker is not stopped here; that is up to the receiver of cancelRequested.
    connect(ui.cancelButton, &QPushButton::clicked, this, [this] {
        ui.cancelButton->setEnabled(false);
        emit cancelRequested();
    });

    connect(ui.progressBar, &QProgressBar::valueChanged, this, &BatchLoadingDialog::on_progressBar_valueChanged);
}

void BatchLoadingDialog::setCancelable(bool cancelable) { ui.cancelButton->setVisible(cancelable); }

QString BatchLoadingDialog::tipText(int index)
{
    return index >= 0 && index < TipCount ? tr(Tips[index]) : QString();
}

// Picture files count from 1, so index 0 reads 1.png. The index is not range-checked here.
QString BatchLoadingDialog::tipPicture(int index)
{
    return AppPaths::dataRoot() + QStringLiteral("/media/LoadingDialog/%1.png").arg(index + 1);
}

void BatchLoadingDialog::showTip()
{
    ui.label_3->setText(tipText(m_tipIndex));
    const QPixmap picture(tipPicture(m_tipIndex));
    // A picture that cannot be loaded clears the label, so the previous tip's picture does not
    // stay beside the new text.
    ui.imageLabel->setPixmap(picture.isNull() ? QPixmap()
                                              : picture.scaled(63, 63, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BatchLoadingDialog::setJob(const QStringList &files, const QString &outputFolder, bool useOutsideColorizer,
                                bool colorize, bool restore, int steps)
{
    m_worker.files = files;
    m_worker.outputFolder = outputFolder;
    m_worker.useOutsideColorizer = useOutsideColorizer;
    m_worker.colorizeImages = colorize;
    m_worker.restoreImages = restore;
    if (steps == -1)
        steps = int(files.size());
    // Each step has 100 units: three files with steps -1 give a maximum of 300. At least one step
    // is assumed, because a QProgressBar with range 0 to 0 turns into a busy indicator.
    ui.progressBar->setMaximum(std::max(1, steps) * 100);
    if (m_singleImageMode)
        ui.progressBar->setValue(0);
    else
        m_progressValue = 0.0;
}

void BatchLoadingDialog::setSimulatedProgress() { m_singleImageMode = true; }

void BatchLoadingDialog::setTitle(const QString &title) { ui.label->setText(title); }

// The widgets keep their places and the fixed height cuts off what lies lower: the Cancel button
// at y 97 and the tips from y 131. The new style sheet replaces the one from buildForm on the
// dialog; the children keep their own.
void BatchLoadingDialog::setCompactMode(bool showProgress)
{
    ui.widget->setVisible(showProgress);
    setStyleSheet(QStringLiteral("QDialog#BatchLoadingDialog {background: rgb(49, 51, 55);border-image: none;}"));
    ui.label->setAlignment(Qt::AlignCenter);
    setFixedHeight(77);
}

void BatchLoadingDialog::setTipsVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(ui.imageLabel), static_cast<QWidget *>(ui.label_4),
                       static_cast<QWidget *>(ui.label_3)})
        w->setVisible(visible);
}

void BatchLoadingDialog::setProgress(int value, int max)
{
    if (m_singleImageMode) {
        ui.progressBar->setMaximum(max);
        ui.progressBar->setValue(value);
    } else {
        // Only stored here; the next timer tick moves the bar. The value uses the bar's units, so
        // 250 means halfway through the third step, and max is ignored because setJob has set the
        // range.
        m_progressValue = value;
    }
}

void BatchLoadingDialog::timeout()
{
    // Once a stop is requested the bar stays where it is.
    if (m_worker.stopRequested)
        return;
    if (m_singleImageMode) {
        const double maximum = ui.progressBar->maximum();
        // Each tick covers a fixed share of what is left, so the bar slows down towards the end.
        // With maximum 100 and speed 1 the first tick adds 0.14 and a tick at 50 adds 0.07;
        // halfway takes about 495 ticks of 16 ms, roughly 8 seconds. Rate times speed must stay
        // below 1, or a single tick would reach or pass the maximum.
        m_progressValue += (maximum - m_progressValue) * simulatedProgressRate * progressSpeed;
    }
    ui.progressBar->setValue(int(m_progressValue));
}

void BatchLoadingDialog::updateMessage()
{
    if (++m_tipIndex >= TipCount)
        m_tipIndex = 0;
    showTip();
}

// The percentage refers to the whole range: 150 of 300 shows as 50%.
void BatchLoadingDialog::on_progressBar_valueChanged(int) { ui.label_2->setText(ui.progressBar->text()); }

void BatchLoadingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // One run a dialog: shown again after the window system hid it, the run goes on as it was.
    if (!m_singleImageMode && !m_workerStarted) {
        m_workerStarted = true;
        m_worker.start(QThread::InheritPriority);
    }
    // animateProgress is read only here, so it has to be set before the dialog is shown.
    if (animateProgress)
        m_progressTimer.start(16);
}

void BatchLoadingDialog::hideEvent(QHideEvent *event)
{
    // Hidden by the window system (minimised with the main window): the work goes on.
    if (event->spontaneous()) {
        QDialog::hideEvent(event);
        return;
    }
    // The request has to come before wait(), which blocks the GUI thread until the worker returns;
    // the other way round the window would freeze for the rest of the batch. After a normal end
    // the worker is already done and the wait is brief.
    m_worker.stopRequested = true;
    m_tipIndex = 0;
    m_worker.wait();
    m_progressTimer.stop();
    setCursor(Qt::ArrowCursor);
    ui.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QDialog::hideEvent(event);
}

void BatchLoadingDialog::closeEvent(QCloseEvent *event)
{
    // No close button: a close asked by the window system does not end a running batch.
    if (event->spontaneous() && !m_singleImageMode && m_worker.isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BatchLoadingDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject(), which hides the dialog and so stops the worker.
    // The key is therefore always consumed here, and it acts only through a visible, enabled
    // Cancel button, taking the same path as a mouse click.
    if (event->key() == Qt::Key_Escape) {
        if (ui.cancelButton->isVisible() && ui.cancelButton->isEnabled())
            ui.cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int BatchLoadingDialog::exec() { return m_loop.exec(this); }

void BatchLoadingDialog::workerFinished()
{
    // While the loop cannot be closed yet, the call is queued again and retried from the event
    // loop, so the outcome is neither reported too early nor lost.
    if (!m_loop.canClose()) {
        QMetaObject::invokeMethod(this, &BatchLoadingDialog::workerFinished, Qt::QueuedConnection);
        return;
    }
    const BatchColorize::Outcome outcome = m_worker.outcome();
    const QString problems = BatchRun::problemText(outcome);
    if (!problems.isEmpty()) {
        // The report is modal and comes before the dialog closes, so whoever waits in exec()
        // continues only after the user has dismissed it.
        QMessageBox box(QMessageBox::Warning, tr("Batch processing"), problems, QMessageBox::Ok, this);
        runModalDialog(&box);
    }
    // Rejected only if there were problems and nothing was saved. One saved and nine failed is
    // accepted, and so is a run with no files and no problems.
    if (outcome.written.isEmpty() && outcome.problems() > 0)
        reject();
    else
        accept();
}
