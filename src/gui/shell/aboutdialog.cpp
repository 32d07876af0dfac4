/*
 * Builds a fixed-size about box in code: a picture band on top, and below it a grid with the
 * texts, two links and the Close button. The constructor creates the widgets, connects them, then
 * loads the picture and completes the version text. The band works on a pointer to the dialog's
 * own image, so the destructor detaches it. Showing the dialog sends a usage event.
 */
#include "gui/shell/aboutdialog.h"

#include "engine/engine.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "platform/apppaths.h"
#include "services/appservices.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

namespace {
QLabel *textLabel(QWidget *parent, const char *name, const QString &text, int minimumHeight)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(minimumHeight);
    return label;
}

// Bold and underlined so that it reads as a link; the click handling is connected by the
// constructor.
ClickableLabel *linkLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new ClickableLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(150, 20);
    QFont font = label->font();
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

// One line of the feature list; Qt reads a bare line-height as a multiple, so the
// paragraphs keep the normal height and no margins.
QString featureParagraph(const QString &text)
{
    // The text is escaped because it lands in rich text: a translation containing & or < would
    // otherwise be read as markup.
    return QStringLiteral("<p style=\"margin:0\">▪ ") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
}

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(tr("About..."));
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    setMinimumSize(Width, Height);
    setMaximumSize(Width, Height);
    resize(Width, Height);
    // Removes the "?" button that Qt can put in a dialog's title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_band = new DrawWidget(this);
    m_band->setObjectName(QStringLiteral("widget"));
    m_band->setFixedSize(Width, 85);
    outer->addWidget(m_band, 0, 0);

    auto *content = new QGridLayout;
    content->setObjectName(QStringLiteral("gridLayout_3"));
    content->setContentsMargins(60, 20, 9, 9);
    auto *name = textLabel(this, "label", tr("Corvanne"), 22);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    content->addWidget(name, 0, 0, 1, 2);
    m_versionLabel = textLabel(this, "versionLabel", tr("Version: "), 22);
    content->addWidget(m_versionLabel, 1, 0, 1, 2);
    content->addWidget(textLabel(this, "label_3", tr("Copyright Vek Software. All rights reserved."), 22), 2, 0, 1, 2);
    auto *intro = textLabel(this, "label_4",
                            tr("Corvanne is a convenient program for restoring old photos. In it you can:"), 20);
    intro->setWordWrap(true);
    content->addWidget(intro, 3, 0, 1, 2);
    content->addItem(new QSpacerItem(50, 20), 3, 2);
    // Fills column 0 of the list's row, which indents the feature list by at least 30 pixels
    // against the texts above it.
    content->addItem(new QSpacerItem(30, 20), 4, 0);
    const QStringList features{tr("Remove cracks, stains, scratches, kinks and other defects"),
                               tr("Make a black and white photo color in a couple of mouse clicks"),
                               tr("Fix distorted colors in any photos"),
                               tr("Add captions with captions and stylish effects")};
    QStringList paragraphs;
    for (const QString &feature : features)
        paragraphs << featureParagraph(feature);
    auto *list = new QLabel(paragraphs.join(QString()), this);
    list->setObjectName(QStringLiteral("label_5"));
    list->setTextFormat(Qt::RichText);
    list->setWordWrap(true);
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content->addWidget(list, 4, 1);

    auto *links = new QGridLayout;
    links->setObjectName(QStringLiteral("gridLayout"));
    // The three expanding spacers, before, between and after the links, share the spare width, so
    // the links stay evenly spread whatever the length of their translations.
    links->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_siteLabel = linkLabel(this, "siteLabel", tr("Site"));
    links->addWidget(m_siteLabel, 0, 1);
    links->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    m_supportLabel = linkLabel(this, "supportLabel", tr("Support"));
    links->addWidget(m_supportLabel, 0, 3);
    links->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    content->addLayout(links, 5, 0, 1, 3);
    content->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 0);
    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    // The expanding spacer takes the free width and pushes Close to the right edge.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButtonAbout"));
    m_closeButton->setFixedSize(120, 37);
    buttons->addWidget(m_closeButton, 0, 1);
    content->addLayout(buttons, 7, 0, 1, 3);
    // Spare height goes to the feature list's row, so the links and Close stay at the bottom.
    content->setRowStretch(4, 1);
    content->setColumnStretch(1, 1);
    outer->addLayout(content, 1, 0);
    // Connects on_closeButtonAbout_clicked() by matching the object name "closeButtonAbout". It
    // has to run after the button exists and is named; renaming either the button or the slot
    // breaks the connection without a compile error.
    QMetaObject::connectSlotsByName(this);

    connect(m_siteLabel, &ClickableLabel::clicked, this, [] {
        // The address itself goes through translation, so a language can supply its own site;
        // translate() returns the address unchanged when there is no entry for it.
        const QString home = QCoreApplication::translate("AboutDialog", AppPaths::siteAddress().toUtf8().constData());
        UrlOpener::open(QUrl(home, QUrl::StrictMode));
    });
    // The support address is asked for at the click, not when the dialog is built.
    connect(m_supportLabel, &ClickableLabel::clicked, this,
            [] { UrlOpener::open(QUrl(AppServices::instance()->supportUrl(), QUrl::StrictMode)); });

    // A missing picture leaves the band empty.
    m_picture.load(Engine::localeResourcePath() + QLatin1String(PictureName));
    m_band->setImage(&m_picture, QPoint(0, 0), true);

    // Appends the number to the translated prefix, giving "Version: 6.0" in the untranslated text.
    m_versionLabel->setText(m_versionLabel->text() + QString::number(6) + QLatin1Char('.') + QString::number(0));
}

// m_picture is destroyed before the base class deletes the child widgets, so the band must let go
// of its pointer here.
AboutDialog::~AboutDialog()
{
    m_band->setImage(nullptr, QPoint(0, 0), false);
}

void AboutDialog::on_closeButtonAbout_clicked() { reject(); }

// Sent on each show event, so a dialog that is shown again counts again.
void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UsageTracker::instance()->sendEvent(QStringLiteral("Show_AboutDialog"), QString());
}
