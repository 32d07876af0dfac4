/*
 * Builds a fixed-width dialog that asks for feedback and opens a web page for a review or a
 * feature request. The constructor places the widgets by coordinates, connects the slots by name
 * and then makes room for longer texts. Both link buttons go through sendAndClose, which also
 * stores the "ReviewNoShow" setting that the check box writes. The pictures are members that the
 * drawing widgets refer to by pointer, so the destructor takes them back.
 */
#include "online/feedbackdialog.h"

#include "gui/shell/urlopener.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "services/appservices.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

using FormParts::placed;
using FormParts::setPixelSize;

namespace {
// Shared look of the two link buttons: the bold font is turned off and the icon is drawn at 36 by
// 36.
QCommandLinkButton *linkButton(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
                               const char *icon)
{
    auto *button = placed<QCommandLinkButton>(parent, name, geometry);
    button->setText(text);
    FormParts::setBold(button, false);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(36, 36));
    return button;
}
} // namespace

FeedbackDialog::FeedbackDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FeedbackDialog"));
    setWindowTitle(tr("Send your feedback about the program"));
    resize(Width, Height);
    // Equal minimum and maximum fix the width, while the height stays free to grow with the text.
    setMinimumWidth(Width);
    setMaximumWidth(Width);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_topWidget = placed<DrawWidget>(this, "widget", QRect(0, 0, Width, 116));
    m_topWidget->setFixedSize(Width, 116);
    m_iconWidget = placed<DrawWidget>(this, "iconWidget", QRect(26, 120, 51, 51));
    auto *title = placed<QLabel>(this, "titleLabel", QRect(90, 110, 421, 31));
    title->setText(tr("Did you like Corvanne?"));
    FormParts::setBold(title);
    auto *label = placed<QLabel>(this, "label", QRect(90, 150, 411, 31));
    label->setText(tr("Help us make the program even better by sending your feedback or suggesting new features."));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    m_feedbackButton = linkButton(this, "feedbackButton", QRect(90, 190, 311, 55), tr("Send feedback"),
                                  ":/resources/feedback/add-review.png");
    m_futureButton = linkButton(this, "futureButton", QRect(90, 250, 311, 55), tr("Suggest new future"),
                                ":/resources/feedback/new-function.png");
    auto *line = placed<QFrame>(this, "line", QRect(10, 323, 501, 2));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_checkBox = placed<QCheckBox>(this, "checkBox", QRect(20, 350, 241, 20));
    m_checkBox->setText(tr("Don't show again"));
    m_closeButton = placed<QPushButton>(this, "closeButton", QRect(385, 340, 121, 37));
    m_closeButton->setText(tr("Close"));
    m_closeButton->setMinimumHeight(37);
    m_closeButton->setIconSize(QSize(18, 18));
    // Finds the slots by the pattern on_<object name>_<signal>, so the children must exist by now
    // and carry names such as "feedbackButton"; renaming one side alone breaks the link.
    QMetaObject::connectSlotsByName(this);

    for (QWidget *widget : {static_cast<QWidget *>(title), static_cast<QWidget *>(m_feedbackButton),
                            static_cast<QWidget *>(m_futureButton)})
        setPixelSize(widget, 16);

    // A missing picture leaves its widget empty.
    m_top.load(QStringLiteral(":/resources/feedback/Top.png"));
    // The widget gets the address of the member, so m_top has to remain in place as long as the
    // widget may paint.
    m_topWidget->setImage(&m_top, QPoint(0, 0), true);
    // A translation may need more lines than the label's 31 pixels. The widgets listed are those
    // below the label, and the dialog is then made taller by the same growth.
    const int growth = FormParts::growToText(label, {m_feedbackButton, m_futureButton, line, m_checkBox, m_closeButton});
    resize(width(), height() + growth);
    const QImage icon(QStringLiteral(":/resources/icon.ico"));
    // Scaling keeps the proportions, so a picture that is not square fills the widget in one
    // direction only.
    if (!icon.isNull())
        m_icon = icon.scaled(m_iconWidget->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_iconWidget->setImage(&m_icon, QPoint(0, 0), true);
}

FeedbackDialog::~FeedbackDialog()
{
    // The members are destroyed before the base class deletes the child widgets, so without this
    // the widgets would hold pointers to dead images for a moment.
    m_topWidget->setImage(nullptr, QPoint(0, 0), false);
    m_iconWidget->setImage(nullptr, QPoint(0, 0), false);
}

QString FeedbackDialog::testimonialUrl() { return AppServices::sitePage("FeedbackDialog", QStringLiteral("add-testimonial.php")); }
QString FeedbackDialog::featureUrl() { return AppServices::sitePage("FeedbackDialog", QStringLiteral("add-new-feature.php")); }

void FeedbackDialog::sendAndClose(const QString &address)
{
    UrlOpener::open(QUrl(address, QUrl::StrictMode));
    // Following a link counts as an answer, so the setting is stored whether or not the box is
    // ticked and regardless of how the opening went.
    QSettings().setValue(QStringLiteral("ReviewNoShow"), true);
    close();
}

void FeedbackDialog::on_feedbackButton_clicked() { sendAndClose(testimonialUrl()); }
void FeedbackDialog::on_futureButton_clicked() { sendAndClose(featureUrl()); }
// Saved at the moment of the click, so closing the dialog needs no further step; clearing the box
// stores false again.
void FeedbackDialog::on_checkBox_toggled(bool checked) { QSettings().setValue(QStringLiteral("ReviewNoShow"), checked); }
void FeedbackDialog::on_closeButton_clicked() { close(); }
