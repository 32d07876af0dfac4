/*
 * Builds and runs a modal introduction to foreground extraction: an animated demo, two lines of
 * brush instructions and a checkbox that suppresses later showings. The static entry point
 * computes the translated title, looks it up in the settings and creates the dialog only if no
 * dismissal is stored. That title then becomes the window title, and the checkbox handler uses it
 * as the key when it writes the choice back. Reader and writer therefore agree only while both use
 * the same settings group and the same title. Button and checkbox handlers are connected by object
 * name, so the widgets must be built and named first.
 */
#include "tutorial/mediainfodialog.h"

#include "engine/engine.h"
#include "gui/dialogs/modalrun.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "platform/apppaths.h"
#include "tutorial/sitelinks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSettings>

namespace {
// Shared by the lookup and the checkbox handler; changing it orphans the choices users have
// already stored.
constexpr const char *SettingsGroup = "MediaInfoDialog";

QLabel *textLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Starts as a text label with empty text, then gets its pixmap from a resource path.
QLabel *pictureLabel(QWidget *parent, const char *name, const char *picture)
{
    auto *label = textLabel(parent, name, QString());
    label->setMinimumHeight(24);
    label->setPixmap(QPixmap(QLatin1String(picture)));
    return label;
}
} // namespace

MediaInfoDialog::MediaInfoDialog(QWidget *parent) : QDialog(parent)
{
    // Must come first: the lines below use the widgets it creates, and the connection by name at
    // the end searches for them.
    buildForm();
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    icon.load(QStringLiteral(":/styles/dark/resources/styles/dark/i.png"));
    // The widget is handed the address of a member, which the destructor withdraws again.
    ui.info->setImage(&icon, QPoint(0, 0), true);
    // Replaces the larger size set while building with a small request, leaving the layout's
    // minimum size to determine how big the dialog becomes.
    resize(100, 100);
    // Created without a parent, and a label does not take ownership of its movie, so the
    // destructor deletes it.
    movie = new QMovie(demoPath(Engine::languageCode()), QByteArray());
    ui.label->setMovie(movie);
    movie->start();
    FormParts::setPixelSize(ui.label_8, 16);
    // Matches slots named on_<object name>_<signal> to child widgets. Renaming continueButton,
    // tutorialButton or checkBox without its slot silently breaks the connection.
    QMetaObject::connectSlotsByName(this);
}

// Child widgets are destroyed by the base class, after this body and after the members. Both
// widgets are therefore detached first from the movie and the icon, which go away before them.
MediaInfoDialog::~MediaInfoDialog()
{
    ui.label->setMovie(nullptr);
    delete movie;
    ui.info->setImage(nullptr, QPoint(0, 0), false);
}

void MediaInfoDialog::buildForm()
{
    setObjectName(QStringLiteral("MediaInfoDialog"));
    resize(597, 215);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    // Keeps the style's margins on three sides and narrows only the top one.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(margins.left(), 6, margins.right(), margins.bottom());
    grid->setRowStretch(0, 1);

    ui.label_8 = textLabel(this, "label_8", tr("How do I replace the background in a photo?"));
    ui.label_8->setMinimumHeight(35);
    FormParts::setBold(ui.label_8);
    ui.label_8->setAlignment(Qt::AlignCenter);
    grid->addWidget(ui.label_8, 0, 0, 1, 3);
    // Matching expanding spacers in columns 0 and 2 keep the animation centred.
    grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    ui.label = textLabel(this, "label", QString());
    grid->addWidget(ui.label, 1, 1);
    grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);

    ui.frame = new QFrame(this);
    ui.frame->setObjectName(QStringLiteral("frame"));
    ui.frame->setFrameShape(QFrame::StyledPanel);
    ui.frame->setFrameShadow(QFrame::Raised);
    auto *frameGrid = new QGridLayout(ui.frame);
    frameGrid->setObjectName(QStringLiteral("gridLayout_5"));
    frameGrid->setContentsMargins(0, 0, 0, 0);
    auto *infoGrid = new QGridLayout;
    infoGrid->setObjectName(QStringLiteral("gridLayout_3"));
    infoGrid->setHorizontalSpacing(15);
    infoGrid->setContentsMargins(15, 15, 15, 15);
    ui.info = new DrawWidget(ui.frame);
    ui.info->setObjectName(QStringLiteral("info"));
    ui.info->setFixedSize(20, 21);
    infoGrid->addWidget(ui.info, 0, 0);
    infoGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    auto *lines = new QGridLayout;
    lines->setObjectName(QStringLiteral("gridLayout_2"));
    lines->setHorizontalSpacing(5);
    lines->setVerticalSpacing(6);
    lines->setColumnStretch(2, 1);
    ui.label_2 = textLabel(ui.frame, "label_2", tr("Select the"));
    ui.label_6 = pictureLabel(ui.frame, "label_6", ":/resources/icons/24/bxExtract (2).png");
    ui.label_4 = textLabel(ui.frame, "label_4",
                           tr("\"object\" brush and swipe inside the object that you want to leave."));
    ui.label_3 = textLabel(ui.frame, "label_3", tr("Select the"));
    ui.label_7 = pictureLabel(ui.frame, "label_7", ":/resources/icons/24/bxExtract (1).png");
    ui.label_5 = textLabel(ui.frame, "label_5",
                           tr("\"background\" brush and make some strokes on the background that you want to replace."));
    lines->addWidget(ui.label_2, 0, 0);
    lines->addWidget(ui.label_6, 0, 1);
    lines->addWidget(ui.label_4, 0, 2);
    lines->addWidget(ui.label_3, 1, 0);
    lines->addWidget(ui.label_7, 1, 1);
    lines->addWidget(ui.label_5, 1, 2);
    // Spans both rows, beside the info picture and the spacer under it, so the picture stays at
    // the top.
    infoGrid->addLayout(lines, 0, 1, 2, 1);
    frameGrid->addLayout(infoGrid, 0, 0);
    grid->addWidget(ui.frame, 2, 0, 1, 3);

    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout"));
    ui.checkBox = new QCheckBox(tr("Don't show again"), this);
    ui.checkBox->setObjectName(QStringLiteral("checkBox"));
    buttons->addWidget(ui.checkBox, 0, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    ui.tutorialButton = new QPushButton(tr("Tutorial"), this);
    ui.tutorialButton->setObjectName(QStringLiteral("tutorialButton"));
    ui.tutorialButton->setMinimumSize(170, 37);
    buttons->addWidget(ui.tutorialButton, 0, 2);
    ui.continueButton = new AlterColorButton(this);
    ui.continueButton->setObjectName(QStringLiteral("continueButton"));
    ui.continueButton->setText(tr("Continue"));
    ui.continueButton->setMinimumSize(140, 37);
    buttons->addWidget(ui.continueButton, 0, 3);
    grid->addLayout(buttons, 3, 0, 1, 3);
}

// Translated in the main window's context, not this class's. As the result is also the settings
// key, a dismissal is tied to the title's wording in the current language.
QString MediaInfoDialog::title() { return QCoreApplication::translate("MainWindow", "Foreground Extraction"); }

bool MediaInfoDialog::dismissed(const QString &title)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    // A title never stored falls back to false, so the dialog appears the first time.
    return settings.value(title, false) != QVariant(false);
}

// Returns whether the dialog was shown, not how it was closed.
bool MediaInfoDialog::introduce(QWidget *parent)
{
    const QString caption = title();
    if (dismissed(caption))
        return false;
    MediaInfoDialog dialog(parent);
    // Needed before the dialog runs, because the checkbox handler reads the window title as its
    // key.
    dialog.setWindowTitle(caption);
    runModalDialog(&dialog);
    return true;
}

// Prefers a demo in the given language: "de" looks for tutorials/fgExtractStartup_de.gif. With an
// empty code or no such file, it returns the common fgExtractStartup.gif without checking that it
// exists.
QString MediaInfoDialog::demoPath(const QString &languageCode)
{
    const QString own = AppPaths::findDataFile(QStringLiteral("tutorials/fgExtractStartup_") + languageCode
                                               + QStringLiteral(".gif"));
    if (!languageCode.isEmpty() && !own.isEmpty())
        return own;
    return QDir(AppPaths::dataRoot()).filePath(QStringLiteral("tutorials/fgExtractStartup.gif"));
}

QString MediaInfoDialog::articleAddress()
{
    // The page name goes through translation, so each language can supply its own; the
    // untranslated name is passed alongside.
    return SiteLinks::pageAddress(tr("replace-photo-background.php"), QStringLiteral("replace-photo-background.php"),
                                  SiteLinks::utmQuery(QStringLiteral("headers")));
}

void MediaInfoDialog::on_continueButton_clicked() { accept(); }

void MediaInfoDialog::on_tutorialButton_clicked() { SiteLinks::open(articleAddress()); }

// Saves on every toggle, so the choice persists however the dialog is closed, and unticking stores
// false again.
void MediaInfoDialog::on_checkBox_toggled(bool checked)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(windowTitle(), checked);
}
