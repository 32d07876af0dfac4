/*
 * Lets the user arrange copies of one photo on sheets of paper, see them, and print them or save
 * them to a file. setCommandLine stores the photo's path; m_timerStart then loads the picture,
 * renews the choices and draws the preview. Changes in the settings restart m_updatePreviewTimer,
 * so that a run of them ends in one rebuild by drawPreview. Printing and saving both end in
 * runOutput, which gives PageLayout::drawPages the same settings and an Output object that
 * receives the sheets. m_updating and m_building keep fieldChanged from reacting to values set by
 * code or during a build.
 */
#include "dlgprint.h"

#include "dlgfinalsave.h"
#include "dlgformatseditor.h"
#include "dlgprogress.h"
#include "inilang.h"
#include "kdspinedit.h"
#include "logs.h"
#include "pagewriter.h"
#include "printstartup.h"
#include "vekformutils.h"
#include "vekimageutils.h"
#include "veklocalization.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>
#include <cmath>

using VekLocalization::Msg;

// Shows one sheet centred and scaled to fit; a page change slides the new sheet in.
class PreviewView : public QWidget
{
public:
    // The animated value runs from 0 to 1 and is the share of the slide already done. m_old holds
    // the outgoing sheet for that time and is dropped at the end, as a null m_old is what tells
    // paintEvent that nothing is moving.
    explicit PreviewView(QWidget *parent) : QWidget(parent)
    {
        m_animation.setDuration(200);
        m_animation.setStartValue(0.0);
        m_animation.setEndValue(1.0);
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(&m_animation, &QVariantAnimation::finished, this, [this] {
            m_old = QImage();
            update();
        });
    }
    // direction: 0 none, -1 the new page comes from above, 1 from below.
    void setImage(const QImage &image, int direction)
    {
        // A slide still under way is stopped before the images change, so a quick second page turn
        // starts again from the sheet requested last.
        m_animation.stop();
        // Without a direction, or while the widget is hidden, no old sheet is kept and the new one
        // appears at once.
        m_old = direction != 0 && isVisible() ? m_image : QImage();
        m_image = image;
        m_direction = direction;
        if (!m_old.isNull())
            m_animation.start();
        update();
    }
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect area = rect().adjusted(8, 8, -8, -8);
        if (m_old.isNull()) {
            draw(p, m_image, area, 0);
            return;
        }
        // Both sheets move by the same shift, one area height apart. With a height of 400,
        // direction 1 and t = 0.25 the shift is 100: the old sheet is drawn at -100 and the new
        // one at 300. At t = 1 the new one has reached 0. Direction -1 mirrors the signs.
        const double t = m_animation.currentValue().toDouble();
        const int shift = int(area.height() * t) * m_direction;
        draw(p, m_old, area, -shift);
        draw(p, m_image, area, m_direction * area.height() - shift);
    }

private:
    // Fits the image into the area with its proportions kept and centres it: 800 x 600 in an area
    // of 400 x 400 becomes 400 x 300 and starts 50 pixels down. dy is added to the vertical place
    // alone. An area smaller than a pixel, as in a tiny window, draws nothing.
    static void draw(QPainter &p, const QImage &image, const QRect &area, int dy)
    {
        if (image.isNull() || area.width() < 1 || area.height() < 1)
            return;
        const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - size.width()) / 2,
                           area.top() + (area.height() - size.height()) / 2 + dy, size.width(), size.height());
        p.drawImage(target, image);
    }
    QImage m_image;
    QImage m_old;
    int m_direction = 0;
    QVariantAnimation m_animation;
};

// The current printer's unprintable margins.
class FormPrint::Margins : public PrinterMargins
{
public:
    explicit Margins(FormPrint *form) : m_form(form) {}
    bool hasPrinter() const override { return m_form->hasPrinter(); }
    PrinterMarginValues margins() const override
    {
        // pageLayout() returns a copy, so switching it to inches leaves the printer's own units
        // alone. The minimum margins depend on the page and orientation set at that moment, which
        // is why printersBoxChange sets the orientation before it asks.
        QPageLayout layout = m_form->m_printer.pageLayout();
        layout.setUnits(QPageLayout::Inch);
        const QMarginsF m = layout.minimumMargins();
        PrinterMarginValues v;
        v.left = float(m.left());
        v.top = float(m.top());
        v.right = float(m.right());
        v.bottom = float(m.bottom());
        v.resolutionX = v.resolutionY = m_form->m_printer.resolution();
        return v;
    }

private:
    FormPrint *m_form;
};

// The window's side of a print or save build.
class FormPrint::Output : public PageLayout::Host
{
public:
    // The printer or the writer is the target, not both: runOutput passes a null printer when it
    // has a writer. In that case begin() leaves the painter inactive, and finish() has no job to
    // end.
    Output(ProgressForm *progress, QPrinter *printer, PageWriter *writer)
        : m_progress(progress), m_printer(printer), m_writer(writer)
    {
    }
    // The progress bar counts copies rather than sheets, and advance() moves it on by one. The
    // resolution is remembered for outputPage, which needs it to scale the sheets.
    void begin(const PageLayout::Geometry &g) override
    {
        m_dpi = g.dpi;
        m_progress->progressBar()->setRange(0, g.copies);
        m_progress->progressBar()->setValue(0);
        m_progress->setText(VekLocalization::text(Msg::CaptionPrintPages));
        if (m_printer) {
            // A failed start is just noted here. The painter stays inactive, outputPage then
            // returns without drawing, and runOutput picks the text up through error().
            if (!m_painter.begin(m_printer))
                m_error = QStringLiteral("The print job cannot be started");
        }
    }
    bool stopped() const override { return m_progress->stopped(); }
    // The build runs in the user interface's thread, so its windows can react during a build only
    // when events are handled in between. This is also how a new photo can be handed over in the
    // middle of an output.
    void processEvents() override { QCoreApplication::processEvents(); }
    void advance() override { m_progress->progressBar()->setValue(m_progress->progressBar()->value() + 1); }
    void outputPage(const QImage &page, bool isLast) override
    {
        // Sheets that still arrive after the user has stopped are dropped, for the writer as well
        // as for the printer.
        if (stopped())
            return;
        if (m_writer) {
            m_writer->addPage(page);
            return;
        }
        if (!m_painter.isActive())
            return;
        // One sheet pixel is 1/dpi inch, from the top-left of the printable area.
        const double scale = double(m_printer->resolution()) / qMax(1, m_dpi);
        // With a printer at 1200 dpi and a sheet built at 300 dpi the scale is 4, so a sheet 2480
        // pixels wide covers 9920 printer units and keeps its size on paper.
        m_painter.drawImage(QRectF(0, 0, page.width() * scale, page.height() * scale), page);
        // No new page is begun after the last sheet, as the printer would put out an empty one.
        if (!isLast && !m_printer->newPage())
            m_error = QStringLiteral("No new page on the printer");
    }
    void finish(bool stopped) override
    {
        m_progress->setText(VekLocalization::text(Msg::CaptionEnding));
        if (m_painter.isActive()) {
            // The job is aborted before the painter ends, because ending the painter is what
            // completes a print job.
            if (stopped)
                m_printer->abort();
            m_painter.end();
        }
    }
    QString error() const { return m_error; }

private:
    ProgressForm *m_progress;
    QPrinter *m_printer;
    PageWriter *m_writer;
    QPainter m_painter;
    int m_dpi = 300;
    QString m_error;
};

namespace {
// This function and the two after it keep one replaceable dialog handler each. The function-local
// statics are shared by all windows and exist from the first use on, whatever the order of
// initialisation; an empty handler means that the real dialog is run.
FormPrint::SaveDialogHandler &saveDialogHandler()
{
    static FormPrint::SaveDialogHandler f;
    return f;
}
FormPrint::FinalSaveHandler &finalSaveHandler()
{
    static FormPrint::FinalSaveHandler f;
    return f;
}
FormPrint::FormatsEditorHandler &formatsEditorHandler()
{
    static FormPrint::FormatsEditorHandler f;
    return f;
}

// Indexed by the file type counted from 0, in the same order as the filters in saveAsItem and the
// tags of the save menu. The three have to be changed together.
const char *const DefaultSuffixes[] = {"pdf", "tif", "png", "jpg"};

// Builds the margin and spacing fields in whole-number steps. printersBoxChange later raises the
// minimum of the four side margins to what the printer needs, and buildUi narrows the copies
// field, made here as well, to 1..99.
KdDecimalSpinEdit *millimetreEdit(const QString &name, QWidget *parent, double initial)
{
    auto *edit = new KdDecimalSpinEdit(parent);
    edit->setObjectName(name);
    edit->setDecimalPlaces(0);
    edit->setIncrement(1);
    edit->setMinValue(0);
    edit->setMaxValue(99999);
    edit->setMaxLength(3);
    edit->setValue(initial);
    return edit;
}

QComboBox *listBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QGroupBox *group(const QString &name, const QString &title, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

// One row per label and its field.
void labelledRows(QWidget *box, const std::initializer_list<std::pair<QWidget *, QWidget *>> &rows)
{
    auto *layout = new QGridLayout(box);
    int row = 0;
    for (const auto &r : rows) {
        layout->addWidget(r.first, row, 0);
        layout->addWidget(r.second, row, 1);
        ++row;
    }
    layout->setColumnStretch(1, 1);
}

// A value from the settings store within 0..count-1, else -1.
int storedIndex(const QSettings &s, const QString &key, int count)
{
    // A missing key or a text that is no number leaves ok false and gives -1. For a box of 3
    // entries a stored 2 is accepted, while 3 or -5 gives -1, so a list that has become shorter
    // cannot be left with a wrong row.
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return ok && v >= 0 && v < count ? v : -1;
}
} // namespace

void FormPrint::setSaveDialogHandler(SaveDialogHandler handler)
{
    saveDialogHandler() = std::move(handler);
}

void FormPrint::setFinalSaveHandler(FinalSaveHandler handler)
{
    finalSaveHandler() = std::move(handler);
}

void FormPrint::setFormatsEditorHandler(FormatsEditorHandler handler)
{
    formatsEditorHandler() = std::move(handler);
}

// updateOriginalSizes adds this entry after the system's printers. printersBoxChange and
// printButtonClick recognise it by comparing the text, so list and comparison both have to use
// this method.
QString FormPrint::pdfPrinterName()
{
    return QStringLiteral("PDF");
}

FormPrint::FormPrint(const QString &appDirectory, QWidget *parent)
    : QWidget(parent), m_appDirectory(appDirectory), m_deletableFolder(PrintStartup::editorDataFolder()),
      m_margins(std::make_unique<Margins>(this))
{
    Logs::writeLog(QStringLiteral("FormCreate - Start"));
    setObjectName(QStringLiteral("FormPrint"));
    setWindowTitle(QStringLiteral("Печать"));
    buildUi();
    // Translation needs the finished widgets, and the warning text is read after it. drawPreview
    // writes errors into the same label and restores the warning from m_warningText, which
    // therefore has to be in the right language.
    IniLang::translateForm(this);
    IniLang::translateForm(this, QStringLiteral("VERSION300"));
    m_positionBox->setCurrentIndex(2);
    m_warningText = m_warningPanel->text();
    setWindowTitle(VekLocalization::text(Msg::CaptionWndSearchForClose));

    // Single-shot, and each start() begins the wait anew: the preview is rebuilt 1.5 seconds after
    // the last change, not once for each step of a spin edit.
    m_updatePreviewTimer.setInterval(1500);
    m_updatePreviewTimer.setSingleShot(true);
    connect(&m_updatePreviewTimer, &QTimer::timeout, this, &FormPrint::updatePreviewTimerTimer);
    m_timerStart.setInterval(1000);
    m_timerStart.setSingleShot(true);
    connect(&m_timerStart, &QTimer::timeout, this, &FormPrint::timerStartTimer);

    // Fills m_formatsBox, so it has to follow buildUi. The printer list stays empty until the
    // first photo is loaded.
    loadFormats();
    m_progressForm = new ProgressForm(this);
    m_progressForm->setWindowModality(Qt::NonModal);
    Logs::writeLog(QStringLiteral("FormCreate - End"));
}

FormPrint::~FormPrint()
{
    // Hidden while its members live: the focus leaving the page number must not reach them.
    disconnect(m_pageNumberEdit, nullptr, this, nullptr);
    // Handed-over files are kept as long as the window, because each preview and output build is
    // given the path of the photo.
    deleteHandOffs();
}

// Creates the widgets, fills the lists and connects the signals last. Adding the first items to a
// combo box changes its current index, and with the slots already connected this would call
// methods that use widgets not yet created.
void FormPrint::buildUi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->availableGeometry().height() < 677) {
        // Low screens get the whole window a fifth smaller.
        QFont f = font();
        // Layouts follow the font, so the smaller font shrinks the contents along with the window:
        // the minimum of 928 x 677 becomes 742 x 542.
        f.setPointSizeF(f.pointSizeF() * 0.8);
        setFont(f);
        setMinimumSize(QSize(928, 677) * 0.8);
        resize(QSize(954, 677) * 0.8);
    } else {
        setMinimumSize(928, 677);
        resize(954, 677);
    }

    // Preview side.
    m_imagePanel = new QWidget(this);
    m_imagePanel->setObjectName(QStringLiteral("ImagePanel"));
    m_preview = new PreviewView(m_imagePanel);
    m_preview->setObjectName(QStringLiteral("Image32"));
    m_preview->setAutoFillBackground(true);
    QPalette pal = m_preview->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Dark));
    m_preview->setPalette(pal);
    m_warningPanel = label(QStringLiteral("WarningPanel"),
                           QStringLiteral("Предупреждение: Размер фотографии изменен для умещения ее на листе."),
                           m_imagePanel);
    m_warningPanel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_warningPanel->setWordWrap(true);
    m_warningPanel->setVisible(false);
    // Not part of the layout below: it floats over the preview, and resizeEvent gives it its
    // place.
    m_progressPanel = label(QStringLiteral("ProgressPanel"), QStringLiteral("Пожалуйста, подождите..."), m_imagePanel);
    m_progressPanel->setFrameShape(QFrame::StyledPanel);
    m_progressPanel->setAutoFillBackground(true);
    m_progressPanel->setAlignment(Qt::AlignCenter);
    m_progressPanel->setVisible(false);

    auto *pagesPanel = new QWidget(m_imagePanel);
    pagesPanel->setObjectName(QStringLiteral("PagesPanel"));
    m_backPageButton = new QToolButton(pagesPanel);
    m_backPageButton->setObjectName(QStringLiteral("BackPageButton"));
    m_backPageButton->setArrowType(Qt::LeftArrow);
    m_backPageButton->setAutoRaise(true);
    m_pageNumberEdit = new QLineEdit(QStringLiteral("1"), pagesPanel);
    m_pageNumberEdit->setObjectName(QStringLiteral("PageNumberEdit"));
    m_pageNumberEdit->setAlignment(Qt::AlignCenter);
    m_pageNumberEdit->setFixedWidth(48);
    // An empty text passes this validator, and it must: QLineEdit does not emit editingFinished on
    // Enter for input that is not acceptable. pageNumberEditChange decides what an empty field
    // means.
    m_pageNumberEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")),
                                                                   m_pageNumberEdit));
    m_pageNumberLabel = label(QStringLiteral("PageNumberLabel"), VekLocalization::text(Msg::CaptionOf) + QStringLiteral(" 1"),
                              pagesPanel);
    m_nextPageButton = new QToolButton(pagesPanel);
    m_nextPageButton->setObjectName(QStringLiteral("NextPageButton"));
    m_nextPageButton->setArrowType(Qt::RightArrow);
    m_nextPageButton->setAutoRaise(true);
    auto *pagesLayout = new QHBoxLayout(pagesPanel);
    pagesLayout->addStretch(1);
    pagesLayout->addWidget(m_backPageButton);
    pagesLayout->addWidget(m_pageNumberEdit);
    pagesLayout->addWidget(m_pageNumberLabel);
    pagesLayout->addWidget(m_nextPageButton);
    pagesLayout->addStretch(1);
    auto *imageLayout = new QVBoxLayout(m_imagePanel);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addWidget(m_preview, 1);
    imageLayout->addWidget(m_warningPanel);
    imageLayout->addWidget(pagesPanel);

    // Settings column.
    auto *column = new QWidget(this);
    column->setFixedWidth(319);
    auto *printerGroup = group(QStringLiteral("GroupBoxPrinter"), QStringLiteral("Принтер:"), column);
    m_printersBox = new QComboBox(printerGroup);
    m_printersBox->setObjectName(QStringLiteral("PrintersBox"));
    m_printerSettingsButton = new QPushButton(QStringLiteral("Свойства"), printerGroup);
    m_printerSettingsButton->setObjectName(QStringLiteral("PrinterSettingsButton"));
    auto *printerLayout = new QHBoxLayout(printerGroup);
    printerLayout->addWidget(m_printersBox, 1);
    printerLayout->addWidget(m_printerSettingsButton);

    auto *paperGroup = group(QStringLiteral("GroupBoxPaper"), QStringLiteral("Бумага:"), column);
    m_formatsBox = new QComboBox(paperGroup);
    m_formatsBox->setObjectName(QStringLiteral("FormatsBox"));
    auto *formatsEditorButton = new QPushButton(QStringLiteral("Настройка"), paperGroup);
    formatsEditorButton->setObjectName(QStringLiteral("ButtonFormatsEditor"));
    auto *paperLayout = new QHBoxLayout(paperGroup);
    paperLayout->addWidget(m_formatsBox, 1);
    paperLayout->addWidget(formatsEditorButton);

    auto *positionGroup = group(QStringLiteral("GroupBoxPosition"), QStringLiteral("Положение:"), column);
    // The row number is what layoutSettings passes on as the position and what saveSettings
    // stores, so reordering the texts would change the meaning of saved settings.
    m_positionBox = listBox(QStringLiteral("PositionBox"),
                            {QStringLiteral("Левый верхний угол"), QStringLiteral("Заполнение"),
                             QStringLiteral("По размеру"), QStringLiteral("Растянуть"), QStringLiteral("По центру")},
                            positionGroup);
    (new QVBoxLayout(positionGroup))->addWidget(m_positionBox);

    auto *paramsGroup = group(QStringLiteral("GroupBoxParams"), QStringLiteral("Параметры:"), column);
    m_dpiBox = listBox(QStringLiteral("DpiBox"),
                       {QStringLiteral("200 dpi - экономичное "), QStringLiteral("300 dpi - стандарт "),
                        QStringLiteral("600 dpi - премиум")},
                       paramsGroup);
    m_orientationBox =
        listBox(QStringLiteral("OrientationBox"), {QStringLiteral("Альбомная"), QStringLiteral("Книжная")}, paramsGroup);
    labelledRows(paramsGroup, {{label(QStringLiteral("LabelDpi"), QStringLiteral("Разрешение:"), paramsGroup), m_dpiBox},
                               {label(QStringLiteral("LabelOrientation"), QStringLiteral("Ориентация:"), paramsGroup),
                                m_orientationBox}});

    auto *photosGroup = group(QStringLiteral("GroupBoxPhotos"), QStringLiteral("Фотографии:"), column);
    m_copies = millimetreEdit(QStringLiteral("CalendarsEdit"), photosGroup, 1);
    m_copies->setMinValue(1);
    m_copies->setMaxValue(99);
    m_copies->setMaxLength(2);
    m_markersBox = listBox(QStringLiteral("MarkersBox"),
                           {QStringLiteral("Нет"), QStringLiteral("Обычные"), QStringLiteral("Крестики"),
                            QStringLiteral("Линии")},
                           photosGroup);
    labelledRows(photosGroup,
                 {{label(QStringLiteral("LabelCopies"), QStringLiteral("Количество:"), photosGroup), m_copies},
                  {label(QStringLiteral("LabelMarkers"), QStringLiteral("Маркеры обрезки:"), photosGroup), m_markersBox}});

    auto *fieldsGroup = group(QStringLiteral("GroupBoxFields"), QStringLiteral("Поля (миллиметры):"), column);
    m_fieldTop = millimetreEdit(QStringLiteral("FieldTop"), fieldsGroup, 0);
    m_fieldBottom = millimetreEdit(QStringLiteral("FieldBottom"), fieldsGroup, 0);
    m_fieldLeft = millimetreEdit(QStringLiteral("FieldLeft"), fieldsGroup, 0);
    m_fieldRight = millimetreEdit(QStringLiteral("FieldRight"), fieldsGroup, 0);
    m_fieldOffset = millimetreEdit(QStringLiteral("FieldOffset"), fieldsGroup, 5);
    auto *fieldsLayout = new QGridLayout(fieldsGroup);
    fieldsLayout->addWidget(label(QStringLiteral("LabelTop"), QStringLiteral("Верхнее:"), fieldsGroup), 0, 0);
    fieldsLayout->addWidget(m_fieldTop, 0, 1);
    fieldsLayout->addWidget(label(QStringLiteral("LabelBottom"), QStringLiteral("Нижнее:"), fieldsGroup), 0, 2);
    fieldsLayout->addWidget(m_fieldBottom, 0, 3);
    fieldsLayout->addWidget(label(QStringLiteral("LabelLeft"), QStringLiteral("Левое:"), fieldsGroup), 1, 0);
    fieldsLayout->addWidget(m_fieldLeft, 1, 1);
    fieldsLayout->addWidget(label(QStringLiteral("LabelRight"), QStringLiteral("Правое:"), fieldsGroup), 1, 2);
    fieldsLayout->addWidget(m_fieldRight, 1, 3);
    fieldsLayout->addWidget(label(QStringLiteral("LabelOffset"), QStringLiteral("Отступы между копиями:"), fieldsGroup),
                            2, 0, 1, 3);
    fieldsLayout->addWidget(m_fieldOffset, 2, 3);

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : {static_cast<QWidget *>(printerGroup), static_cast<QWidget *>(paperGroup),
                       static_cast<QWidget *>(positionGroup), static_cast<QWidget *>(paramsGroup),
                       static_cast<QWidget *>(photosGroup), static_cast<QWidget *>(fieldsGroup)})
        columnLayout->addWidget(w);
    columnLayout->addStretch(1);

    // Buttons.
    m_saveAsButton = new QPushButton(QStringLiteral("Сохранить макет как..."), this);
    m_saveAsButton->setObjectName(QStringLiteral("SaveAsButton"));
    m_printButton = new QPushButton(QStringLiteral("Печать"), this);
    m_printButton->setObjectName(QStringLiteral("PrintButton"));
    QFont bold = m_printButton->font();
    bold.setBold(true);
    m_printButton->setFont(bold);
    auto *cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));

    m_saveMenu = new QMenu(this);
    m_saveMenu->setObjectName(QStringLiteral("SaveAsPopupMenu"));
    struct Item
    {
        const char *name;
        const char *caption;
        int tag;
        int quality;
        bool separatorBefore;
    };
    // tag is the file type counted from 0 and quality goes unchanged to the writer. The four JPEG
    // entries share tag 3 and differ in quality alone.
    static const Item items[] = {
        {"SavePDFItem", "Файл в формате PDF", 0, 100, false},
        {"SaveTIFFItem", "Файл в формате TIFF", 1, 100, false},
        {"SavePNGItem", "Файлы PNG", 2, 100, true},
        {"SaveJPGItem1", "Файлы JPEG (качество 100%)", 3, 100, true},
        {"SaveJPGItem2", "Файлы JPEG (качество 90%)", 3, 90, false},
        {"SaveJPGItem3", "Файлы JPEG (качество 80%)", 3, 80, false},
        {"SaveJPGItem4", "Файлы JPEG (качество 65%)", 3, 65, false},
    };
    for (const Item &item : items) {
        if (item.separatorBefore)
            m_saveMenu->addSeparator();
        QAction *action = m_saveMenu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        const int tag = item.tag, quality = item.quality;
        connect(action, &QAction::triggered, this, [this, tag, quality] { saveAsItem(tag, quality); });
    }

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *top = new QHBoxLayout;
    top->addWidget(m_imagePanel, 1);
    top->addWidget(column);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveAsButton);
    buttons->addStretch(1);
    buttons->addWidget(m_printButton);
    buttons->addWidget(cancelButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(line);
    main->addLayout(buttons);

    // The orientation uses the printer's slot because turning the page can change the smallest
    // margin on each side, so the margins have to be read again.
    connect(m_printersBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &FormPrint::printersBoxChange);
    connect(m_orientationBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &FormPrint::printersBoxChange);
    // Paper, markers, resolution, spacing and copies do not touch the margin limits, so for them
    // it is enough to restart the preview timer. The margins and the position go through
    // fieldChanged instead, which can ignore changes made by code.
    for (QComboBox *box : {m_formatsBox, m_markersBox, m_dpiBox})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &FormPrint::formatsBoxChange);
    connect(m_fieldOffset, &KdDecimalSpinEdit::changed, this, &FormPrint::formatsBoxChange);
    connect(m_copies, &KdDecimalSpinEdit::changed, this, &FormPrint::formatsBoxChange);
    for (KdDecimalSpinEdit *edit : {m_fieldLeft, m_fieldTop, m_fieldRight, m_fieldBottom})
        connect(edit, &KdDecimalSpinEdit::changed, this, &FormPrint::fieldChanged);
    connect(m_positionBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &FormPrint::fieldChanged);
    connect(m_printerSettingsButton, &QPushButton::clicked, this, [this] {
        if (!hasPrinter())
            return;
        QPrintDialog dialog(&m_printer, this);
        // The printer's dialog may have changed the paper or other properties, so the margin
        // fields are filled again from the printer.
        if (dialog.exec() == QDialog::Accepted)
            printersBoxChange();
    });
    connect(formatsEditorButton, &QPushButton::clicked, this, &FormPrint::buttonFormatsEditorClick);
    connect(m_backPageButton, &QToolButton::clicked, this, &FormPrint::backPageButtonClick);
    connect(m_nextPageButton, &QToolButton::clicked, this, &FormPrint::nextPageButtonClick);
    connect(m_pageNumberEdit, &QLineEdit::editingFinished, this, &FormPrint::pageNumberEditChange);
    connect(m_printButton, &QPushButton::clicked, this, &FormPrint::printButtonClick);
    connect(m_saveAsButton, &QPushButton::clicked, this,
            [this] { m_saveMenu->popup(m_saveAsButton->mapToGlobal(QPoint(0, m_saveAsButton->height()))); });
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // This window is a plain QWidget, which, unlike a QDialog, does nothing on Esc by itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void FormPrint::setCommandLine(const QString &path, const QString &marker)
{
    m_pathStr = path;
    m_param2 = marker;
    // Forgetting the stamp makes loadPreviewImage decode again even if the new photo has the same
    // path, size and time as the last one, so a new hand-over also renews the choices.
    m_loadedStamp.clear();
    // A path is noted for deletion only if PrintStartup accepts it together with its marker and
    // folder, and it is noted once however often it is handed over.
    if (PrintStartup::mayDeleteHandOff(path, marker, m_deletableFolder) && !m_toDelete.contains(path))
        m_toDelete << path;
}

// Takes a new photo while the program is running and brings the window to the front. A blank path
// keeps the present photo; runOutput uses that to show the window again. The counter tells a
// running output that something has arrived, and the picture itself is loaded a second later by
// the timer.
void FormPrint::handOver(const QString &path, const QString &marker)
{
    Logs::writeLog(QStringLiteral("WM_MYSELF_MSG"));
    ++m_handOvers;
    if (!path.trimmed().isEmpty())
        setCommandLine(path, marker);
    // Shown even when an output has closed the window: the photo must not be lost.
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    activateWindow();
    m_timerStart.start();
}

void FormPrint::deleteHandOffs()
{
    for (const QString &path : qAsConst(m_toDelete)) {
        // Checked again: the file may have been replaced since it was handed over.
        if (PrintStartup::mayDeleteHandOff(path, QString::fromLatin1(PrintStartup::deleteMarker()), m_deletableFolder))
            QFile::remove(path);
    }
    // Emptied whether or not the files could be removed, so no path is tried a second time.
    m_toDelete.clear();
}

// A printer counts as present when a row is selected. The PDF entry is such a row, so this also
// holds on a system without printers; it is false until updateOriginalSizes has filled the list.
bool FormPrint::hasPrinter() const
{
    return m_printersBox->currentIndex() >= 0;
}

// Fills the paper list from group 6. m_formatItems keeps a bare pointer into m_formats for each
// row of the box, so list and pointers are cleared and filled together, again after each reading
// of the file.
void FormPrint::loadFormats()
{
    const QString file = PageFormatsManager::loadFileName(m_appDirectory);
    m_formats.readFromIni(file, 6);
    const bool was = m_updating;
    m_updating = true;
    m_formatsBox->clear();
    m_formatItems.clear();
    for (PageFormat *f : m_formats.getFormats(6)) {
        // A null entry is skipped in both lists, which keeps row i of the box and
        // m_formatItems.at(i) the same format.
        if (!f)
            continue;
        m_formatItems << f;
        m_formatsBox->addItem(f->formatName);
    }
    // Prefers the first format with A4 in its name, then the first row. An empty list leaves -1,
    // for which selectedFormat returns null, and neither preview nor output is built.
    int select = -1;
    for (int i = 0; i < m_formatItems.size(); ++i)
        if (m_formatItems.at(i)->formatName.contains(QLatin1String("A4"))) {
            select = i;
            break;
        }
    if (select < 0 && !m_formatItems.isEmpty())
        select = 0;
    m_formatsBox->setCurrentIndex(select);
    m_updating = was;
}

PageFormat *FormPrint::selectedFormat() const
{
    const int i = m_formatsBox->currentIndex();
    return i >= 0 && i < m_formatItems.size() ? m_formatItems.at(i) : nullptr;
}

// Centres the window at each showing, on the screen it is on, also when handOver brings it back.
// frameGeometry includes the title bar and borders, so the whole frame is centred and not just the
// contents.
void FormPrint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
}

void FormPrint::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_timerStart.start(); // every activation reloads the image a second later
}

void FormPrint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The message may ask for more room in a longer translation, but the panel is at least 240 x
    // 48: a hint of 300 x 30 gives 300 x 48.
    const QSize s = m_progressPanel->sizeHint().expandedTo(QSize(240, 48));
    m_progressPanel->setGeometry((m_imagePanel->width() - s.width()) / 2, (m_imagePanel->height() - s.height()) / 2,
                                 s.width(), s.height());
}

// Runs a second after a hand-over or an activation of the window. If the file is unchanged,
// loadPreviewImage returns false, and the preview alone is redrawn with the user's choices kept.
void FormPrint::timerStartTimer()
{
    Logs::writeLog(QStringLiteral("TimerStartTimer - Start"));
    Logs::writeLog(QStringLiteral("TimerStartTimer - image ") + QFileInfo(m_pathStr).fileName());
    m_timerStart.stop();
    // The choices are set anew only for a new photo, not on every activation of the window.
    if (loadPreviewImage()) {
        // A new photo starts from 300 dpi, which updateOriginalSizes turns into row 1; a stored
        // resolution may then replace it in loadSettings.
        m_originalDpi = 300;
        updateOriginalSizes();
    }
    drawPreview();
    // Renewing the choices has started the preview timer. This call stops it, lets waiting events
    // run and builds with what they have changed, so the timer does not fire for the same change
    // again.
    updatePreviewTimerTimer();
    Logs::writeLog(QStringLiteral("TimerStartTimer - End"));
}

// Returns whether the file was read anew, not whether it could be decoded: a failed attempt also
// returns true, with a null picture and a size of 0 x 0.
bool FormPrint::loadPreviewImage()
{
    // Decoded once per file state: activations of the window reuse it.
    const QFileInfo info(m_pathStr);
    const QString stamp = m_pathStr + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
                          + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (stamp == m_loadedStamp)
        return false;
    // Stored before decoding, so a file that cannot be read is reported once and not at each
    // activation of the window. It is tried again as soon as its size or time changes.
    m_loadedStamp = stamp;
    m_prewImg = QImage();
    QString error;
    if (!VekImageUtils::loadPictureToBitmap32(&m_prewImg, m_pathStr, -1, -1, &error)) {
        Logs::writeLog(QStringLiteral("TimerStartTimer - load: %1 (exists: %2)")
                           .arg(error)
                           .arg(info.exists() ? QStringLiteral("yes") : QStringLiteral("no")));
        if (!m_pathStr.isEmpty())
            VekFormUtils::showMessageBox(VekLocalization::text(Msg::MsgPictureNotLoaded) + QStringLiteral("\n")
                                             + QDir::toNativeSeparators(m_pathStr) + QStringLiteral("\n")
                                             + VekLocalization::text(VekImageUtils::isTooLargeError(error)
                                                                         ? Msg::MsgPictureTooLarge
                                                                         : Msg::MsgPictureUnreadable),
                                         QMessageBox::Ok, QMessageBox::Warning);
    }
    // The size is taken before the picture is reduced. The layout gets these full dimensions
    // together with the small preview image.
    m_originalWidth = m_prewImg.width();
    m_originalHeight = m_prewImg.height();
    updateOutputButtons();
    if (!m_prewImg.isNull()) {
        // A large picture is first thinned to a few times the preview: smoothing it whole would
        // take another copy of its full size.
        const QSize thinned = m_prewImg.size().scaled(3200, 3200, Qt::KeepAspectRatio);
        // An 8000 x 6000 picture would be thinned to 3200 x 2400; as 8000 is more than twice 3200,
        // it is. At 6000 x 4000 the width stays below 6400, and the picture goes straight to the
        // smooth resize.
        if (m_prewImg.width() > thinned.width() * 2)
            m_prewImg = m_prewImg.scaled(thinned, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The box for the preview is turned to suit the picture. A square one takes the upright
        // box, in line with updateOriginalSizes, which chooses portrait for it.
        if (m_originalWidth > m_originalHeight)
            VekImageUtils::resizeBitmap32(&m_prewImg, 800, 600, true);
        else
            VekImageUtils::resizeBitmap32(&m_prewImg, 600, 800, true);
    }
    return true;
}

// Sets the choices for a newly loaded photo: first those that follow from the picture, then the
// printers and their margins, and the stored settings last, so that these win where they exist.
void FormPrint::updateOriginalSizes()
{
    // 200 dpi is row 0 and 600 dpi row 2; other values fall back to row 1. A photo of 3000 x 2000
    // gives landscape (0), one of 2000 x 3000 portrait (1).
    m_dpiBox->setCurrentIndex(m_originalDpi == 200 ? 0 : m_originalDpi == 600 ? 2 : 1);
    m_orientationBox->setCurrentIndex(m_originalHeight >= m_originalWidth ? 1 : 0);
    {
        const bool was = m_updating;
        m_updating = true;
        const QString current = m_printersBox->currentText();
        // Clearing and filling moves the current row several times, and printersBoxChange does not
        // look at m_updating. Blocking the signals avoids setting up the printer for each step; it
        // is called once below.
        m_printersBox->blockSignals(true);
        m_printersBox->clear();
        const QStringList names = QPrinterInfo::availablePrinterNames();
        m_printersBox->addItems(names);
        m_printersBox->addItem(pdfPrinterName());
        int select = m_printersBox->findText(current);
        // The printer chosen before is kept while it is still in the list, otherwise the system's
        // default is taken. If that is not found either, findText gives -1 and qMax makes it row
        // 0, which is the PDF entry on a system without printers.
        if (select < 0)
            select = qMax(0, m_printersBox->findText(QPrinterInfo::defaultPrinterName()));
        m_printersBox->setCurrentIndex(select);
        m_printersBox->blockSignals(false);
        m_updating = was;
    }
    // Has to come before loadSettings: it sets the smallest allowed margins, and the stored
    // margins are compared with them.
    printersBoxChange();
    m_updating = true;
    loadSettings();
    m_updating = false;
}

// Takes over what an earlier output has saved. Without a settings store, or for a key that is
// missing or unusable, the control keeps its present value.
void FormPrint::loadSettings()
{
    if (m_markersBox->currentIndex() < 0 && m_markersBox->count() > 0)
        m_markersBox->setCurrentIndex(0);
    std::unique_ptr<QSettings> s = VekLocalization::openSettings();
    if (!s)
        return;
    auto index = [&](const char *key, QComboBox *box) {
        const int v = storedIndex(*s, QString::fromLatin1(key), box->count());
        if (v >= 0)
            box->setCurrentIndex(v);
    };
    auto number = [&](const char *key, KdDecimalSpinEdit *edit) {
        bool ok = false;
        const int v = s->value(QString::fromLatin1(key)).toInt(&ok);
        // A stored margin below the printer's limit is raised to it: 3 with a minimum of 4.23
        // becomes 4.23.
        if (ok)
            edit->setValue(qMax<double>(v, edit->minValue()));
    };
    index("PrintDlg_Markers", m_markersBox);
    number("PrintDlg_FieldTop", m_fieldTop);
    number("PrintDlg_FieldRight", m_fieldRight);
    number("PrintDlg_FieldLeft", m_fieldLeft);
    number("PrintDlg_FieldBottom", m_fieldBottom);
    number("PrintDlg_FieldOffset", m_fieldOffset);
    if (s->contains(QStringLiteral("PrintDlg_Format"))) {
        // The paper is stored by name and not by row, because rows shift when formats are added or
        // removed in the editor. An unknown name keeps the row chosen by loadFormats.
        const QString name = s->value(QStringLiteral("PrintDlg_Format")).toString();
        for (int i = 0; i < m_formatsBox->count(); ++i)
            if (m_formatsBox->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
                m_formatsBox->setCurrentIndex(i);
                break;
            }
    }
    index("PrintDlg_Dpi", m_dpiBox);
    index("PrintDlg_Position", m_positionBox);
    const int orientation = storedIndex(*s, QStringLiteral("PrintDlg_Orientation"), m_orientationBox->count());
    if (orientation >= 0)
        m_orientationBox->setCurrentIndex(orientation);
    if (m_markersBox->currentIndex() < 0 && m_markersBox->count() > 0)
        m_markersBox->setCurrentIndex(0);
}

// Called at the end of runOutput, so choices are remembered after an output and not when the
// window is just closed. The margins are stored as whole millimetres, which loadSettings reads
// with toInt.
void FormPrint::saveSettings()
{
    std::unique_ptr<QSettings> s = VekLocalization::openSettings();
    if (!s)
        return;
    s->setValue(QStringLiteral("PrintDlg_Markers"), m_markersBox->currentIndex());
    s->setValue(QStringLiteral("PrintDlg_FieldTop"), roundToInt(m_fieldTop->value()));
    s->setValue(QStringLiteral("PrintDlg_FieldRight"), roundToInt(m_fieldRight->value()));
    s->setValue(QStringLiteral("PrintDlg_FieldLeft"), roundToInt(m_fieldLeft->value()));
    s->setValue(QStringLiteral("PrintDlg_FieldBottom"), roundToInt(m_fieldBottom->value()));
    s->setValue(QStringLiteral("PrintDlg_FieldOffset"), roundToInt(m_fieldOffset->value()));
    s->setValue(QStringLiteral("PrintDlg_Format"), m_formatsBox->currentText());
    s->setValue(QStringLiteral("PrintDlg_Dpi"), m_dpiBox->currentIndex());
    s->setValue(QStringLiteral("PrintDlg_Position"), m_positionBox->currentIndex());
    s->setValue(QStringLiteral("PrintDlg_Orientation"), m_orientationBox->currentIndex());
    // QSettings writes with a delay; status() can report a failed write only after sync().
    s->sync();
    if (s->status() != QSettings::NoError)
        Logs::writeError(QStringLiteral("SaveSettings - EXCEPT"));
}

void FormPrint::updateOutputButtons()
{
    // Without a picture there is nothing to print or save.
    const bool picture = hasPicture();
    // Printing needs a selected printer as well, while saving to a file does without one.
    m_printButton->setEnabled(picture && hasPrinter());
    m_saveAsButton->setEnabled(picture);
}

// Points m_printer at the selected row and takes the margin limits from it. Besides a change in
// the list, the orientation, an accepted printer dialog and updateOriginalSizes lead here. Without
// a selected row it just updates the buttons.
void FormPrint::printersBoxChange()
{
    const bool selected = hasPrinter();
    updateOutputButtons();
    m_printerSettingsButton->setEnabled(selected && m_printersBox->currentText() != pdfPrinterName());
    if (!selected)
        return;
    const QString name = m_printersBox->currentText();
    if (name == pdfPrinterName()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(name);
    }
    m_printer.setPageOrientation(m_orientationBox->currentIndex() == 0 ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    // Read after the output format, printer name and orientation are set, as these decide which
    // margins the printer reports.
    const PrinterMarginValues margins = getPrinterMargins(m_margins.get());
    const bool was = m_updating;
    m_updating = true;
    const double sides[] = {margins.left, margins.top, margins.right, margins.bottom};
    KdDecimalSpinEdit *fields[] = {m_fieldLeft, m_fieldTop, m_fieldRight, m_fieldBottom};
    for (int i = 0; i < 4; ++i) {
        // Inches become millimetres: 0.25 gives 6.35. The limit is set before the value, and the
        // value is put at the limit, so choosing another printer replaces the margins entered
        // before.
        fields[i]->setMinValue(sides[i] * 25.4);
        fields[i]->setValue(sides[i] * 25.4);
    }
    // The four fields have changed under m_updating, where fieldChanged does nothing, so the
    // rebuild they would have caused is asked for once here.
    m_updatePreviewTimer.start();
    m_updating = was;
}

void FormPrint::formatsBoxChange()
{
    if (hasPrinter())
        m_printer.setPageOrientation(m_orientationBox->currentIndex() == 0 ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    // Nothing is drawn here; the slot just restarts the wait, which keeps the controls quick while
    // the user is still changing them.
    m_updatePreviewTimer.start();
}

void FormPrint::fieldChanged()
{
    // Margins set by code are followed by a start of the timer in that code, and during a build
    // the controls are not to ask for another one.
    if (m_building || m_updating)
        return;
    formatsBoxChange();
}

// Gathers the controls into one value for the preview and for the output, so both are laid out
// from the same numbers. The minimum of each margin goes along, since printersBoxChange keeps the
// printer's limits in the fields themselves.
PageLayout::Settings FormPrint::layoutSettings() const
{
    PageLayout::Settings s;
    s.dpiIndex = m_dpiBox->currentIndex();
    s.orientation = m_orientationBox->currentIndex();
    s.marginLeft = m_fieldLeft->value();
    s.marginTop = m_fieldTop->value();
    s.marginRight = m_fieldRight->value();
    s.marginBottom = m_fieldBottom->value();
    s.minimumLeft = m_fieldLeft->minValue();
    s.minimumTop = m_fieldTop->minValue();
    s.minimumRight = m_fieldRight->minValue();
    s.minimumBottom = m_fieldBottom->minValue();
    s.spacing = m_fieldOffset->value();
    s.position = m_positionBox->currentIndex();
    s.copies = m_copies->value();
    s.markers = m_markersBox->currentIndex();
    return s;
}

void FormPrint::updatePreviewTimerTimer()
{
    m_updatePreviewTimer.stop();
    // Input still waiting in the queue is handled first and so takes part in this build.
    QCoreApplication::processEvents();
    m_updatePreviewTimer.stop(); // a change handled just now is part of this build
    drawPreview();
}

// Rebuilds the preview sheets and shows one of them. Without a paper format or a resolution it
// returns early and the old sheets stay. The picture may be null here; the build's error then goes
// where the warning is usually shown.
void FormPrint::drawPreview()
{
    PageFormat *format = selectedFormat();
    if (!format || m_dpiBox->currentIndex() < 0)
        return;
    m_building = true;
    m_progressPanel->raise();
    m_progressPanel->setVisible(true);
    PageLayout::Source source;
    source.originalWidth = m_originalWidth;
    source.originalHeight = m_originalHeight;
    source.preview = m_prewImg;
    source.path = m_pathStr;
    int screenWidth = 1920;
    if (QScreen *screen = this->screen())
        screenWidth = screen->geometry().width();
    // No host is passed, so a preview has no progress and cannot be stopped; its sheets are taken
    // from result.pages. The screen's width is passed for this mode, while runOutput passes 0.
    PageLayout::Result result =
        PageLayout::drawPages(PageLayout::Mode::Preview, format, layoutSettings(), source, nullptr, m_margins.get(),
                              screenWidth);
    m_pages = std::move(result.pages);
    m_lastError = result.error;
    if (!result.error.isEmpty()) {
        m_warningPanel->setText(result.error);
        m_warningPanel->setVisible(true);
    } else {
        m_warningPanel->setText(m_warningText);
        m_warningPanel->setVisible(result.geometry.warning);
    }
    m_progressPanel->setVisible(false);
    m_building = false;
    // The new layout may have fewer sheets than the last, so the page number is checked again, and
    // the page shown is replaced even if its number is the same.
    pageNumberEditChange();
}

// Turns the text into a page that exists and updates the view and buttons. With 5 sheets, 9
// becomes 5, 0 becomes 1 and an empty field means the last page. Without sheets the index is -1:
// the view is empty, the field shows 0 and is disabled.
void FormPrint::pageNumberEditChange()
{
    const int count = m_pages.size();
    m_pageNumberLabel->setText(VekLocalization::text(Msg::CaptionOf) + QStringLiteral(" %1").arg(count));
    bool ok = false;
    int q = m_pageNumberEdit->text().toInt(&ok);
    if (!ok)
        q = count;
    q = count > 0 ? qBound(0, q - 1, count - 1) : -1;
    // A rebuilt sheet with the same number appears without sliding, and so does the first one,
    // when m_shownPage is still negative.
    const int direction = q == m_shownPage ? 0 : (q < m_shownPage ? -1 : 1);
    m_preview->setImage(q >= 0 ? m_pages.at(q) : QImage(), m_shownPage >= 0 ? direction : 0);
    m_shownPage = q;
    m_pageNumberEdit->setText(QString::number(q + 1));
    m_pageNumberEdit->setEnabled(q >= 0);
    m_backPageButton->setEnabled(q > 0);
    // With no sheets this compares -1 with -1, so the button is disabled in that case too.
    m_nextPageButton->setEnabled(q < count - 1);
}

void FormPrint::backPageButtonClick()
{
    bool ok = false;
    const int n = m_pageNumberEdit->text().toInt(&ok);
    // The number may leave the valid range for a moment, since pageNumberEditChange brings it
    // back: going back from 1 writes 0, which ends as 1 again. An empty field counts as the last
    // page, as it does there.
    m_pageNumberEdit->setText(QString::number((ok ? n : m_pages.size()) - 1));
    pageNumberEditChange();
}

void FormPrint::nextPageButtonClick()
{
    bool ok = false;
    const int n = m_pageNumberEdit->text().toInt(&ok);
    m_pageNumberEdit->setText(QString::number((ok ? n : m_pages.size()) + 1));
    pageNumberEditChange();
}

// Lets the user edit the formats in a copy read from the file. The box's own formats are read
// again only after a save, so cancelling leaves the list and the selection alone.
void FormPrint::buttonFormatsEditorClick()
{
    const QString saveFile = PageFormatsManager::saveFileName(m_appDirectory);
    const QString loadFile = PageFormatsManager::loadFileName(m_appDirectory);
    FormFormatsEditor editor(this);
    editor.loadFromPageFormats(m_formatsBox->currentIndex(), 6, loadFile, saveFile);
    const int result = formatsEditorHandler() ? formatsEditorHandler()(&editor) : editor.exec();
    if (result == QDialog::Accepted) {
        loadFormats();
        // The list has just been filled again, so the editor's row selects the same place in it. A
        // row outside the list clears the selection instead.
        m_formatsBox->setCurrentIndex(editor.selectedIndex() < m_formatsBox->count() ? editor.selectedIndex() : -1);
        formatsBoxChange();
    }
}

// The system can name a pictures folder that does not exist, so it has to be a real directory;
// otherwise the home folder is proposed.
QString FormPrint::saveFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

// Asks where to save. filterIndex counts from 1 and goes both ways: it preselects a file type and
// returns the one chosen. On false the caller has to drop the output, and the name may already
// have been made absolute.
bool FormPrint::askFileName(const QString &filter, int *filterIndex, QString *fileName)
{
    // The proposed name lies in the user's folder, never in the program's.
    if (QFileInfo(*fileName).isRelative())
        *fileName = QDir(saveFolder()).filePath(*fileName);
    if (saveDialogHandler())
        return saveDialogHandler()(this, filter, filterIndex, fileName);
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    // For filterIndex 3 this selects filters.at(2) and the suffix png. The bound keeps a wrong
    // index within the list, as when printing to PDF, where one filter is offered.
    const int index = qBound(1, *filterIndex, filters.size());
    dialog.selectNameFilter(filters.at(index - 1));
    dialog.setDefaultSuffix(QString::fromLatin1(DefaultSuffixes[qBound(0, index - 1, 3)]));
    // The suffix added to a bare name has to follow the file type when the user picks another one
    // in the open dialog.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString &f) {
        const int i = filters.indexOf(f);
        if (i >= 0)
            dialog.setDefaultSuffix(QString::fromLatin1(DefaultSuffixes[qBound(0, i, 3)]));
    });
    dialog.setDirectory(QFileInfo(*fileName).absolutePath());
    dialog.selectFile(*fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *filterIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
    *fileName = dialog.selectedFiles().constFirst();
    return true;
}

void FormPrint::saveAsItem(int tag, int quality)
{
    // The filters stand in the order of DefaultSuffixes, and their place counted from 1 is also
    // the file type given to the PageWriter.
    const QString filter = VekLocalization::text(Msg::CaptionFiles1) + QStringLiteral(" (*.pdf);;") +
                           VekLocalization::text(Msg::CaptionFiles2) + QStringLiteral(" (*.tiff *.tif);;") +
                           VekLocalization::text(Msg::CaptionFiles3) + QStringLiteral(" (*.png);;") +
                           VekLocalization::text(Msg::CaptionFiles4) + QStringLiteral(" (*.jpg *.jpeg)");
    if (!hasPicture())
        return;
    int filterIndex = tag + 1;
    QString fileName = VekLocalization::text(Msg::CaptionFileNameDefPrint);
    if (!askFileName(filter, &filterIndex, &fileName) || fileName.isEmpty())
        return;
    if (filterIndex < 1 || filterIndex > 4)
        return;
    // A name that came without a suffix gets the one of the chosen type: layout with filter 2
    // becomes layout.tif. Whatever follows the last dot counts as a suffix, so layout.v2 stays as
    // it is.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + QString::fromLatin1(DefaultSuffixes[filterIndex - 1]);
    // The file type is the one left in the dialog, which may differ from the menu item; the
    // quality still comes from the item.
    runOutput(PageLayout::Mode::Save, filterIndex, fileName, quality);
}

// Leads to a print job, or to a PDF file if that entry is selected. Cancelling the file name ends
// it before the window is hidden or anything is stored.
void FormPrint::printButtonClick()
{
    if (!hasPicture())
        return;
    if (!hasPrinter()) {
        if (m_printersBox->count() == 0)
            VekFormUtils::showMessageBox(VekLocalization::text(Msg::MsgNoPrinters), QMessageBox::Ok,
                                         QMessageBox::Information);
        return;
    }
    if (m_printersBox->currentText() == pdfPrinterName()) {
        int filterIndex = 1;
        QString fileName = VekLocalization::text(Msg::CaptionFileNameDefPrint);
        if (!askFileName(VekLocalization::text(Msg::CaptionFiles1) + QStringLiteral(" (*.pdf)"), &filterIndex,
                         &fileName) ||
            fileName.isEmpty())
            return;
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QStringLiteral(".pdf");
        // The name travels in m_printer: runOutput reads it back from there, so the last three
        // arguments below play no part in printing.
        m_printer.setOutputFileName(fileName);
    }
    runOutput(PageLayout::Mode::Print, 0, QString(), 100);
}

// Builds the sheets for printing or saving from start to end: it swaps the window for the progress
// form, prepares the printer or a writer, runs the layout, completes or discards the result,
// stores the settings and closes the window. Errors are collected on the way and shown at the end,
// after the progress form is gone.
void FormPrint::runOutput(PageLayout::Mode mode, int fileType, const QString &fileName, int quality)
{
    PageFormat *format = selectedFormat();
    if (!format)
        return;
    const bool printing = mode == PageLayout::Mode::Print;
    // The PDF printer's file is written as a saved PDF is: checked, and put in place only when complete.
    const bool pdfPrinter = printing && m_printer.outputFormat() == QPrinter::PdfFormat;
    // Events are handled during the build, so handOver can run in the middle of this method;
    // comparing the counter afterwards shows whether it did.
    const int handOvers = m_handOvers;
    hide();
    m_progressForm->setImage(style()->standardIcon(printing ? QStyle::SP_FileDialogDetailedView
                                                            : QStyle::SP_DialogSaveButton)
                                 .pixmap(48, 48));
    if (printing) {
        m_progressForm->setCaption(windowTitle());
        m_progressForm->setText(windowTitle());
    } else {
        m_progressForm->setCaption(VekLocalization::text(Msg::CaptionSaving));
        m_progressForm->setText(VekLocalization::text(Msg::CaptionPrepare));
    }
    m_progressForm->show();
    // Lets the progress form appear before the work begins.
    QCoreApplication::processEvents();

    const PageLayout::Settings settings = layoutSettings();
    const int dpi = PageLayout::resolutionFromIndex(settings.dpiIndex);
    std::unique_ptr<PageWriter> writer;
    if (printing) {
        const QSizeF size = format->getSizeInPx(dpi);
        // The sheet's pixels are turned back into millimetres: 2480 pixels at 300 dpi are 2480 /
        // 300 * 25.4 = 209.97.
        m_printer.setPageSize(QPageSize(QSizeF(size.width() / dpi * 25.4, size.height() / dpi * 25.4),
                                        QPageSize::Millimeter, format->formatName));
        m_printer.setPageOrientation(settings.orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageLayout layout = m_printer.pageLayout();
        // The user's margins are part of the layout settings, so the printer gets its smallest
        // ones and the painter starts at the corner of the printable area, as outputPage expects.
        // The layout is read after size and orientation are set, because the minimum depends on
        // them.
        m_printer.setPageMargins(layout.minimumMargins(), layout.units());
        m_printer.setDocName(windowTitle());
    }
    // A file target goes through a writer, also for the PDF printer, and a real print job has
    // none. Output then gets a null printer, so m_printer is not painted on while the writer
    // builds the file.
    if (pdfPrinter)
        writer = std::make_unique<PageWriter>(PageWriter::Pdf, m_printer.outputFileName(), dpi);
    else if (!printing)
        writer = std::make_unique<PageWriter>(fileType, fileName, dpi, quality);
    Output output(m_progressForm, writer ? nullptr : &m_printer, writer.get());
    PageLayout::Source source;
    source.originalWidth = m_originalWidth;
    source.originalHeight = m_originalHeight;
    source.preview = m_prewImg;
    source.path = m_pathStr;
    m_building = true;
    const PageLayout::Result result = PageLayout::drawPages(mode, format, settings, source, &output, m_margins.get(), 0);
    m_building = false;
    const bool stopped = m_progressForm->stopped();
    QString error = result.error;
    // An error of the layout comes first, as it can be the cause of those that follow; the
    // output's own error counts when the layout reported none.
    if (error.isEmpty())
        error = output.error();
    if (writer && !result.error.isEmpty()) {
        writer->discard(); // a failed build leaves the target as it was
    } else if (writer) {
        // finish() has to be called in any case here, since it completes the file. The writer's
        // message is used only if no earlier error is known, also when finish() succeeds but
        // failed() reports a problem.
        if (!writer->finish() && error.isEmpty())
            error = writer->error();
        else if (writer->failed() && error.isEmpty())
            error = writer->error();
    }
    m_lastError = error;
    // The choices are remembered even if the output failed or was stopped, and before the window
    // is closed.
    saveSettings();
    m_progressForm->hide();
    // A photo handed over meanwhile is shown instead of ending the program.
    if (m_handOvers != handOvers)
        handOver(QString(), QString());
    else
        close();
    if (!error.isEmpty()) {
        Logs::writeError((printing ? QStringLiteral("Print - ") : QStringLiteral("Save - ")) + error);
        // When printing, the message stands alone; after a failed save the path is added on a
        // second line so the user can see which file it was.
        VekFormUtils::showMessageBox(
            printing ? VekLocalization::text(Msg::MsgPagesNotPrinted)
                     : VekLocalization::text(Msg::MsgFileNotSaved) + QStringLiteral("\n")
                           + QDir::toNativeSeparators(fileName),
            QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Opening the result is offered just for a saved file, and not when the user has stopped the
    // build.
    if (printing || stopped)
        return;
    if (finalSaveHandler()) {
        finalSaveHandler()(this, fileName);
        return;
    }
    FormFinalSave dialog(this);
    dialog.setFileName(fileName);
    dialog.exec();
}
