/*
 * Asks for the JPEG options of a save and shows how large the file would be, measured by really
 * writing one on a worker thread. prepareImage() hands the rendered picture to the calculator and
 * starts the first estimate; slider actions ask for further ones. calculatorIdle and recalcPending
 * are touched by the GUI thread alone and keep the runs strictly one after another. Confirming
 * copies the choices into the engine's shared reader, and waitCalculator() then keeps estimates
 * from overlapping the final save.
 */
#include "gui/dialogs/savedialog.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "gui/dialogs/loadingdialog.h"
#include "gui/dialogs/resizedialog.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ImageSizeCalculator::ImageSizeCalculator(QObject *parent)
    : QThread(parent)
{
}

// A QThread must not be destroyed while it runs, and run() still uses the members here.
ImageSizeCalculator::~ImageSizeCalculator() { wait(); }

// The MB branch divides by integers first, dropping the partial kibibyte: 2500000 bytes give 2441,
// and 2441 / 1024.0 is shown as 2.38 MB.
QString ImageSizeCalculator::formatSize(qint64 bytes)
{
    // 1048575 is one byte short of 1 MiB, so 1048576 is the first size given in MB.
    if (bytes > 1048575)
        return QString::number(double(bytes / 1024) / 1024.0, 'g', 3) + tr(" MB");
    return QString::number(double(bytes) / 1024.0, 'g', 3) + tr(" KB");
}

QString ImageSizeCalculator::targetPath() { return Engine::instance()->dataPath() + QStringLiteral("tmp.jpg"); }

// Runs on the worker thread. The result fields are filled before finished is emitted, so the GUI
// thread can read them from its handler without a lock. A null image or a failed write counts as 0
// bytes.
void ImageSizeCalculator::run()
{
    const QString target = targetPath();
    const int runQuality = quality;
    writer.deleteMetadata = deleteMetadata;
    // The writer needs the folder to exist; mkpath() also succeeds when it already does.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const bool written = !image.isNull() && writer.save(image, target, runQuality, metadata);
    // A file left by an earlier failure is never measured.
    const qint64 size = written ? QFileInfo(target).size() : 0;
    // Checked apart from the write result, because a failed write can leave a partial file behind.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        TLOG_ERROR << "can't remove" << target;
    measuredQuality = runQuality;
    measuredBytes = size;
    sizeText = formatSize(size);
}

SaveDialog::SaveDialog(QWidget *parent)
    : QDialog(parent)
{
    // The form comes first: the effects, connections and hidden fields below all need its widgets.
    buildForm();
    authorOpacity = new QGraphicsOpacityEffect(authorEdit);
    authorOpacity->setOpacity(1.0);
    // The widget takes ownership of the effect; the member pointer only serves to change the
    // opacity later.
    authorEdit->setGraphicsEffect(authorOpacity);
    authorEdit->setAutoFillBackground(true);
    commentOpacity = new QGraphicsOpacityEffect(commentTextEdit);
    commentOpacity->setOpacity(1.0);
    commentTextEdit->setGraphicsEffect(commentOpacity);
    commentTextEdit->setAutoFillBackground(true);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The signal comes from the worker thread and is queued to the dialog's thread, so the handler
    // may touch widgets and the two flags.
    connect(&calculator, &QThread::finished, this, &SaveDialog::imageSizeCalculatorFinish);
    // Hidden fields still take part: prepareImage() fills author and comment, and both the
    // estimate and the confirm handler read them back.
    for (QWidget *w : {static_cast<QWidget *>(EXIFcheckBox), static_cast<QWidget *>(GPScheckBox),
                       static_cast<QWidget *>(label_6), static_cast<QWidget *>(label_7),
                       static_cast<QWidget *>(authorEdit), static_cast<QWidget *>(commentTextEdit)})
        w->hide();
    // Ties the on_<object name>_<signal> slots to the children by object name. It must follow
    // buildForm(), and renaming an object there silently cuts its slot off.
    QMetaObject::connectSlotsByName(this);
    // Overrides the size set in buildForm(), as the hidden rows need no room.
    setFixedSize(450, 155);
}

SaveDialog::~SaveDialog()
{
    // No new run may begin while the dialog goes away, and the current one still uses the
    // calculator.
    recalcPending = false;
    calculator.wait();
}

void SaveDialog::buildForm()
{
    setObjectName(QStringLiteral("SaveDialog"));
    setWindowTitle(tr("Save image"));
    resize(450, 280);

    qualityWidget = new QWidget(this);
    qualityWidget->setObjectName(QStringLiteral("qualityWidget"));
    auto *qualityRow = new QHBoxLayout(qualityWidget);
    qualityRow->setContentsMargins(0, 0, 0, 0);
    auto *highlightsLabel = new QLabel(tr("Quality"), qualityWidget);
    highlightsLabel->setObjectName(QStringLiteral("highlightsLabel"));
    qualitySlider = new SubSlider(qualityWidget);
    qualitySlider->setObjectName(QStringLiteral("qualitySlider"));
    qualitySlider->setOrientation(Qt::Horizontal);
    // The range must precede the value: a new slider ends at 99 and would cut 100 down to that.
    qualitySlider->setRange(1, 100);
    qualitySlider->setSingleStep(5);
    qualitySlider->setPageStep(5);
    qualitySlider->setValue(100);
    qualitySlider->setMinimumHeight(28);
    qualitySpinBox = new LabelSpinBox(qualityWidget);
    qualitySpinBox->setObjectName(QStringLiteral("qualitySpinBox"));
    qualitySpinBox->setRange(1, 100);
    qualitySpinBox->setSingleStep(5);
    qualitySpinBox->setValue(100);
    qualitySpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    qualitySpinBox->setFrame(false);
    qualitySpinBox->setAlignment(Qt::AlignCenter);
    qualitySpinBox->setMinimumHeight(28);
    qualityRow->addWidget(highlightsLabel);
    qualityRow->addWidget(qualitySlider, 1);
    qualityRow->addWidget(qualitySpinBox);
    // Slider and spin box follow each other. The loop ends by itself, since setting a value that
    // is already there emits nothing.
    connect(qualitySlider, &QSlider::valueChanged, qualitySpinBox, &QSpinBox::setValue);
    connect(qualitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), qualitySlider, &QSlider::setValue);

    auto *sizeCaption = new QLabel(tr("Size"), this);
    sizeCaption->setObjectName(QStringLiteral("label_4"));
    sizeLabel = new QLabel(this);
    sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    IPTCcheckBox = new QCheckBox(tr("Delete meta data"), this);
    IPTCcheckBox->setObjectName(QStringLiteral("IPTCcheckBox"));
    EXIFcheckBox = new QCheckBox(tr("Delete EXIF"), this);
    EXIFcheckBox->setObjectName(QStringLiteral("EXIFcheckBox"));
    GPScheckBox = new QCheckBox(tr("Delete GPS"), this);
    GPScheckBox->setObjectName(QStringLiteral("GPScheckBox"));
    label_6 = new QLabel(tr("Author"), this);
    label_6->setObjectName(QStringLiteral("label_6"));
    authorEdit = new QLineEdit(this);
    authorEdit->setObjectName(QStringLiteral("authorEdit"));
    label_7 = new QLabel(tr("Comment"), this);
    label_7->setObjectName(QStringLiteral("label_7"));
    commentTextEdit = new QPlainTextEdit(this);
    commentTextEdit->setObjectName(QStringLiteral("commentTextEdit"));
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    cancelButton = new QPushButton(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")), tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    completeButton = new AlterColorButton(this);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setText(tr("Save"));
    completeButton->setIcon(QIcon(QStringLiteral(":/resources/icons/24/save.png")));

    auto *grid = new QGridLayout;
    grid->addWidget(qualityWidget, 0, 0, 1, 2);
    grid->addWidget(sizeCaption, 1, 0);
    grid->addWidget(sizeLabel, 1, 1);
    grid->addWidget(IPTCcheckBox, 2, 0, 1, 2);
    grid->addWidget(EXIFcheckBox, 3, 0, 1, 2);
    grid->addWidget(GPScheckBox, 4, 0, 1, 2);
    grid->addWidget(label_6, 5, 0);
    grid->addWidget(authorEdit, 5, 1);
    grid->addWidget(label_7, 6, 0);
    grid->addWidget(commentTextEdit, 6, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(dialogButtonRow(cancelButton, completeButton));
}

// Call before the dialog is shown to the user. Rendering blocks the GUI thread, so a waiting box
// without a cancel button covers that time.
void SaveDialog::prepareImage()
{
    LoadingDialog loading;
    loading.setText(QCoreApplication::translate("QWidget", "Please wait ... Processing is in progress."));
    loading.setCancelVisible(false);
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr) {
        // The box is centred 160 pixels left of the window's centre. With that centre at (960,
        // 540) the target is (800, 540); a 300 x 100 box has its own centre at (149, 49) and so
        // moves to (651, 491).
        const QPoint centre = main->geometry().center() - QPoint(160, 0);
        loading.move(centre - loading.rect().center());
    }
    loading.show();
    // Lets the box paint itself before the render blocks the event loop.
    QCoreApplication::processEvents();

    Engine *engine = Engine::instance();
    // The picture the save writes, resized in a resized save.
    calculator.image = engine->savePicture();
    // Both fields must be filled before startEstimate(), which reads the metadata back from them.
    authorEdit->setText(engine->imageReader.artist);
    commentTextEdit->setPlainText(engine->imageReader.comment);
    startEstimate();
    loading.hide();
}

void SaveDialog::waitCalculator()
{
    // No follow-up may start once the final save is under way.
    recalcPending = false;
    // The finished handler is queued, so it runs only after control returns to the event loop;
    // with nothing pending it just shows the size.
    calculator.wait();
}

// Requests made during a run collapse into one: three slider moves set the same flag, and the
// single follow-up takes the last position.
void SaveDialog::startEstimate()
{
    sizeLabel->setText(tr("Calculating..."));
    if (calculatorIdle)
        runCalculator();
    else
        recalcPending = true;
}

// Call only when no run is active, since it overwrites the inputs that run() reads.
void SaveDialog::runCalculator()
{
    // The run works on its own copy of the choices: confirming the dialog may
    // change the reader's fields while it runs.
    Engine *engine = Engine::instance();
    const Document *doc = engine->currentDocument();
    // The open document's metadata comes first, the reader's stands in when there is none. The
    // text fields then replace author and comment in the calculator's copy alone.
    calculator.metadata = doc ? doc->source : engine->imageReader.source();
    calculator.metadata.artist = authorEdit->text();
    calculator.metadata.comment = commentTextEdit->toPlainText();
    calculator.deleteMetadata = IPTCcheckBox->isChecked();
    // During a slider action the new position is not the value yet.
    calculator.quality = qualitySlider->sliderPosition();
    calculatorIdle = false;
    // finished is emitted slightly before the thread has ended, and start() does nothing on a
    // thread that still runs.
    calculator.wait();
    calculator.start(QThread::InheritPriority);
}

// With a request pending, the size just measured is outdated: it is not shown, the label keeps its
// waiting text and a new run starts.
void SaveDialog::imageSizeCalculatorFinish()
{
    const bool pending = recalcPending;
    calculatorIdle = true;
    if (!pending) {
        sizeLabel->setText(calculator.sizeText);
        return;
    }
    recalcPending = false;
    runCalculator();
}

void SaveDialog::on_qualitySlider_actionTriggered(int) { startEstimate(); }

// The quality stays in the dialog for the caller; the other choices go to the shared reader.
// Cancelling leaves that reader as it was.
void SaveDialog::on_completeButton_clicked()
{
    quality = qualitySlider->value();
    ImageReader &reader = Engine::instance()->imageReader;
    reader.artist = authorEdit->text();
    reader.comment = commentTextEdit->toPlainText();
    reader.deleteMetadata = IPTCcheckBox->isChecked();
    accept();
}

void SaveDialog::on_cancelButton_clicked() { reject(); }

// Locks and dims both text fields while the box is ticked. Their text is kept, and is still read
// by the estimate and on confirming.
void SaveDialog::on_EXIFcheckBox_toggled(bool checked)
{
    authorEdit->setEnabled(!checked);
    commentTextEdit->setEnabled(!checked);
    authorOpacity->setOpacity(checked ? 0.6 : 1.0);
    commentOpacity->setOpacity(checked ? 0.6 : 1.0);
}
