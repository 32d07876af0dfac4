/*
 * Fills a widget with a text, an action button and a close button side by side, and lets the
 * surrounding box grow when the text wraps. buildPromotionRow comes first, because growWithText
 * takes the label out of the row it returns. From then on a resize of that label drives the box
 * height through an event filter. The buttons are left unconnected for the caller.
 */
#include "gui/shell/promotionbox.h"

#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Gives the box the design height, or the height its wrapped label needs at its width when that is more.
class WrappedHeight : public QObject
{
public:
    // The box is also the QObject parent, so the filter is deleted together with it.
    WrappedHeight(QWidget *box, int designHeight) : QObject(box), m_box(box), m_designHeight(designHeight) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *label = static_cast<QLabel *>(watched);
            // With a design height of 50, a label that needs 68 gives 68 and one that needs 34
            // gives 50.
            const int height = qMax(m_designHeight, label->heightForWidth(label->width()));
            // A new box height can resize the label again; this comparison ends the loop once the
            // height has settled.
            if (height != m_box->height())
                m_box->setFixedHeight(height);
        }
        return false;
    }

private:
    QWidget *m_box;
    int m_designHeight;
};
} // namespace

void growWithText(const PromotionRow &row, QWidget *box, int designHeight)
{
    box->setFixedHeight(designHeight);
    row.label->installEventFilter(new WrappedHeight(box, designHeight));
}

// extensions must not have a layout yet, since the outer grid is installed on it. It becomes the
// parent of the label and the buttons, so the returned pointers are good as long as it lives.
PromotionRow buildPromotionRow(QWidget *extensions, const QString &text, const QString &getText)
{
    PromotionRow row;
    auto *outer = new QGridLayout(extensions);
    outer->setObjectName(QStringLiteral("gridLayout_17"));
    outer->setContentsMargins(0, 0, 0, 0);
    row.grid = new QGridLayout;
    row.grid->setObjectName(QStringLiteral("gridLayout_15"));
    row.grid->setColumnStretch(0, 2);
    outer->addLayout(row.grid, 0, 0);
    row.label = new QLabel(text, extensions);
    row.label->setObjectName(QStringLiteral("label"));
    row.label->setStyleSheet(QStringLiteral("padding-left: 5px; color: #F0F0F0; size: 13px; Font: Roboto;"));
    // growWithText depends on this: a label reports a height for its width when it wraps.
    row.label->setWordWrap(true);
    row.grid->addWidget(row.label, 0, 0);
    row.getButton = new QPushButton(getText, extensions);
    row.getButton->setObjectName(QStringLiteral("getButton"));
    row.getButton->setFixedSize(109, 30);
    row.getButton->setCursor(Qt::PointingHandCursor);
    row.getButton->setStyleSheet(QStringLiteral("text-align:left; padding-left: 15px;"));
    row.grid->addWidget(row.getButton, 0, 1);
    auto *closeColumn = new QVBoxLayout;
    closeColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    closeColumn->setSpacing(0);
    row.closeButton = new QPushButton(extensions);
    row.closeButton->setObjectName(QStringLiteral("extensionsCloseButton"));
    row.closeButton->setFixedSize(16, 16);
    row.closeButton->setCursor(Qt::PointingHandCursor);
    row.closeButton->setStyleSheet(QStringLiteral("background-color: transparent; border-image: none;"));
    row.closeButton->setIcon(QIcon(QStringLiteral(":/resources/icons/svg/CloseExtensionsButtonNormal.svg")));
    closeColumn->addWidget(row.closeButton);
    // The expanding spacer takes the rest of the column and holds the close button at the top.
    closeColumn->addItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row.grid->addLayout(closeColumn, 0, 2);
    return row;
}
