/*
 * Builds the sticker pop-up and turns a click on a list item into a sticker on the current
 * document. The constructor lays out the form, wires the slots by object name and filters the
 * whole application's events, so that a mouse release outside the pop-up can close it. A picked
 * item is looked up in the label panel's map, stored in the document's preset and handed to the
 * panel. Closing only hides the dialog, so its list is kept for the next showing.
 */
#include "gui/panels/decor/stickerwidget.h"

#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/widgets/views.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

void StickerWidget::Form::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("StickerWidget"));
    dialog->resize(308, 412);
    dialog->setWindowTitle(StickerWidget::tr("Dialog"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    widget = new QWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumHeight(40);
    autoCloseButton = new QPushButton(widget);
    autoCloseButton->setObjectName(QStringLiteral("autoCloseButton"));
    autoCloseButton->setGeometry(270, 7, 11, 11);
    autoCloseButton->setCursor(Qt::PointingHandCursor);
    autoCloseButton->setIconSize(QSize(18, 18));
    line_2 = new QFrame(widget);
    line_2->setObjectName(QStringLiteral("line_2"));
    line_2->setGeometry(10, 32, 271, 2);
    line_2->setMaximumHeight(2);
    line_2->setFrameShape(QFrame::HLine);
    line_2->setFrameShadow(QFrame::Sunken);
    autoLabel = new QLabel(widget);
    autoLabel->setObjectName(QStringLiteral("autoLabel"));
    autoLabel->setGeometry(10, 3, 251, 21);
    autoLabel->setMinimumWidth(90);
    autoLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    gridLayout->addWidget(widget, 0, 0);
    previewStickerWidget = new ListWidget(dialog);
    previewStickerWidget->setObjectName(QStringLiteral("previewStickerWidget"));
    previewStickerWidget->setMinimumSize(290, 170);
    previewStickerWidget->setFrameShape(QFrame::NoFrame);
    previewStickerWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    previewStickerWidget->setAutoScroll(false);
    previewStickerWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewStickerWidget->setTabKeyNavigation(true);
    previewStickerWidget->setProperty("showDropIndicator", QVariant(false));
    previewStickerWidget->setDefaultDropAction(Qt::CopyAction);
    previewStickerWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewStickerWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewStickerWidget->setMovement(QListView::Free);
    previewStickerWidget->setFlow(QListView::LeftToRight);
    previewStickerWidget->setProperty("isWrapping", QVariant(true));
    previewStickerWidget->setViewMode(QListView::IconMode);
    previewStickerWidget->setWordWrap(true);
    previewStickerWidget->setSelectionRectVisible(true);
    gridLayout->addWidget(previewStickerWidget, 1, 0);
    autoLabel->setText(StickerWidget::tr("Catalog of stickers"));
    // Connects on_autoCloseButton_clicked and on_previewStickerWidget_itemClicked through the
    // object names set above, so it must run after them, and renaming either object cuts off its
    // click.
    QMetaObject::connectSlotsByName(dialog);
}

StickerWidget::StickerWidget(QWidget *parent) : QDialog(parent), ui(new Form)
{
    ui->setupUi(this);
    // Replaces all the flags, including the dialog type QDialog sets, so with a parent the pop-up
    // is drawn inside it and not as a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
    qApp->installEventFilter(this);
}

StickerWidget::~StickerWidget()
{
    // The application object may already be gone at exit; qApp is then null.
    if (qApp)
        qApp->removeEventFilter(this);
    delete ui;
}

ListWidget *StickerWidget::listWidget() const { return ui->previewStickerWidget; }

void StickerWidget::on_autoCloseButton_clicked()
{
    // Only this button emits the signal; picking a sticker or clicking outside just hides the
    // pop-up.
    emit closeStickerWidget();
    hide();
}

void StickerWidget::on_previewStickerWidget_itemClicked(QListWidgetItem *item)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    LabelWidget *panel = engine->labelWidget();
    // An item the text panel does not know is ignored (it would add an empty sticker).
    if (!panel || !panel->stickerPaths().contains(item)) {
        TLOG_ERROR << "item not in the sticker list" << LogTag::Plain;
        return;
    }
    // The path is stored first because setPreset() is passed these same settings; the request to
    // add follows once the panel has them.
    doc->preset.labelSettings.sticker = panel->stickerPaths().value(item);
    panel->setPreset(doc->preset.labelSettings);
    emit panel->addSticker();
    hide();
}

bool StickerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && isVisible()) {
        // Where the button came up, in the pop-up's own coordinates.
        const QPoint local = mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPos());
        // At the 308-pixel width from setupUi, x = 307 is inside and x = 308 outside. The hide
        // waits for the event loop, so the release is handled first, and it is dropped if the
        // pop-up is destroyed meanwhile.
        if (!QRect(0, 0, width(), height()).contains(local))
            QTimer::singleShot(0, this, &QWidget::hide);
    }
    return QDialog::eventFilter(watched, event);
}
