/*
 * Shows RAW profiles as a grid of previews and keeps, in the public member preset, the current
 * document's edit state with one profile laid over it. setRawPresets fills the grid and a map from
 * list item to profile; a click or a showing of the dialog then rebuilds preset through
 * applyProfile. The document itself is not changed here: the caller runs the dialog, checks the
 * result and reads preset. The entries should be set before run, as without them there is no
 * profile to apply.
 */
#include "gui/panels/improvements/rawpresetwidget.h"
#include "presets/effectblend.h"

#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Shared by all dialogs of this class. While it is empty, run opens the real modal dialog; setting
// an empty function brings that back.
std::function<int(RawPresetWidget *)> g_execRunner;

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, Qt::Alignment align, const char *style,
                  bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(align);
    label->setStyleSheet(QLatin1String(style));
    if (bold) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
    }
    return label;
}
}

RawPresetWidget::RawPresetWidget(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Choose RAW profile"));
    resize(863, 405);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    const char *bright = "color: rgb(235, 235, 235)";
    const char *grey = "color: rgb(135, 135, 135)";
    labelHeader = makeLabel(this, "labelHeader", tr("Processing photo in RAW format"), Qt::AlignLeft | Qt::AlignBottom,
                            bright, true);
    QFont headerFont = labelHeader->font();
    headerFont.setPixelSize(14);
    labelHeader->setFont(headerFont);
    label = makeLabel(this, "label", tr("Choose one of the this profiles"), Qt::AlignLeft | Qt::AlignTop, bright, false);
    metadataLabel = makeLabel(this, "metadataLabel", QString(), Qt::AlignRight | Qt::AlignVCenter, grey, true);
    metadataLabel_2 = makeLabel(this, "metadataLabel_2", QString(), Qt::AlignRight | Qt::AlignVCenter, grey, true);
    metadataLabel_3 = makeLabel(this, "metadataLabel_3", QString(), Qt::AlignRight | Qt::AlignVCenter, grey, false);
    QFont smallFont = metadataLabel_3->font();
    smallFont.setPixelSize(11);
    metadataLabel_3->setFont(smallFont);

    listWidget = new ListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setViewMode(QListView::IconMode);
    listWidget->setResizeMode(QListView::Fixed);
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setLineWidth(0);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off the window itself has to be big enough for the grid, which is why
    // setRawPresets resizes it.
    listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listWidget->setAutoScroll(false);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget->setTabKeyNavigation(true);
    listWidget->setDragEnabled(false);
    listWidget->setDropIndicatorShown(false);
    listWidget->setItemDelegate(new PreviewDelegate(listWidget));

    completeButton = new AlterColorButton(this);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setText(tr("Apply"));
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));

    auto *top = new QGridLayout;
    top->addWidget(labelHeader, 0, 0);
    top->addWidget(metadataLabel, 0, 1);
    top->addWidget(label, 1, 0);
    top->addWidget(metadataLabel_2, 1, 1);
    top->addWidget(metadataLabel_3, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(completeButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listWidget, 1);
    layout->addLayout(buttons);

    // With a parent, its title replaces the one set at the top.
    if (parent)
        setWindowTitle(parent->windowTitle());
    // Needs the children to exist with their object names set: the list and button slots are found
    // by names such as on_listWidget_itemClicked.
    QMetaObject::connectSlotsByName(this);
}

RawPresetWidget::~RawPresetWidget() = default;

void RawPresetWidget::setExecRunner(std::function<int(RawPresetWidget *)> runner)
{
    g_execRunner = std::move(runner);
}

int RawPresetWidget::run()
{
    if (g_execRunner) {
        // exec would show the dialog and so reach showEvent, which applies the profile. A runner
        // need not show it, so the profile is applied here first and the runner finds preset
        // filled.
        applyChosenProfile();
        return g_execRunner(this);
    }
    return exec();
}

// Starts from a fresh copy of the document's state each time, so trying several profiles in turn
// does not pile them up. The profile travels as JSON, written and read with the same image size.
// Without a document preset keeps its old content; with one, at least one image is expected.
void RawPresetWidget::applyProfile(const Preset &profile)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const QSize size = doc->images[0].size();
    QJsonObject json;
    profile.toJson(json, size);
    preset = doc->preset;
    preset.jsonToEffect(json, size);
    scaleSharpening(preset, size);
    // Last, so that it works on the final values, after the profile and the sharpening adjustment.
    preset.updateTables();
}

void RawPresetWidget::applyChosenProfile()
{
    if (profiles.isEmpty())
        return;
    // A null choice is never a key of the map, so before any click this falls back to row 0, the
    // first entry given to setRawPresets.
    QListWidgetItem *item = profiles.contains(chosen) ? chosen : listWidget->item(0);
    applyProfile(profiles.value(item));
}

void RawPresetWidget::showEvent(QShowEvent *event)
{
    // Each showing starts from the current photo, so Apply without a click never
    // carries the previous photo's state.
    applyChosenProfile();
    QDialog::showEvent(event);
}

void RawPresetWidget::setRawPresets(const QVector<Effect> &entries)
{
    if (entries.isEmpty())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here. The map keys and
    // the chosen pointer then point to deleted items, so both are cleared before anything is
    // looked up again.
    while (listWidget->count() > 0)
        delete listWidget->takeItem(0);
    listWidget->clear();
    profiles.clear();
    chosen = nullptr;

    // The first preview sets the icon size and, at the end, the window size for the whole grid, so
    // the previews are expected to be equally large.
    const QSize first = entries.first().preview.size();
    listWidget->setIconSize(first);
    listWidget->setDragEnabled(false);
    // Fills preset at once, so with a document open it holds the first profile even before the
    // dialog is shown.
    applyProfile(entries.first().preset);

    const float s = screenScaleFactor();
    for (const Effect &entry : entries) {
        auto *item = new QListWidgetItem(entry.name);
        profiles.insert(item, entry.preset);
        // The widget keeps its own (shared) copy: the loader's results may be cleared.
        auto *view = new DrawWidget;
        view->drawAsPixmap = true;
        view->ownsImage = true;
        view->setImage(new QImage(entry.preview), QPoint(qRound(2 * s), qRound(2 * s)), false);
        // Preview sizes are divided by the screen scale: at a factor of 1.5 a preview 300 pixels
        // wide gets a view 200 wide. The item is 4 larger each way, and the image offset of 2 is
        // scaled up to match.
        const QSize shown(qRound(entry.preview.width() / s), qRound(entry.preview.height() / s));
        view->resize(shown);
        item->setSizeHint(shown + QSize(4, 4));
        listWidget->addItem(item);
        // Has to follow addItem, because a widget can only be set on an item that is already in
        // the list. The list then owns the view.
        listWidget->setItemWidget(item, view);
    }

    // Three previews to a row, rounded up: 7 entries give 9 / 3 = 3 rows, 6 give 8 / 3 = 2. With 7
    // previews of 300 by 200 at scale 1 the window becomes 941 by 748.
    const int rows = (entries.size() + 2) / 3;
    resize(int(3 * first.width() / s + 25 + 16), int(first.height() * rows / s + 5 * rows + 5 + 128));
}

void RawPresetWidget::setImageInfo(const QMap<QString, QString> &metadata)
{
    // A missing key yields an empty string, dropping its prefix and unit too. With FNumber 2.8,
    // ISOSpeedRatings 100 and nothing else, the second line reads "f/2.8  ISO-100".
    auto part = [&](const char *key, const QString &before, const QString &after = QString()) {
        const auto it = metadata.constFind(QLatin1String(key));
        return it == metadata.constEnd() ? QString() : before + it.value() + after;
    };
    metadataLabel->setText(part("Make", QString()) + part("Model", QStringLiteral(" ")));
    metadataLabel_2->setText(part("FNumber", QStringLiteral("f/")) + part("ExposureTime", QStringLiteral("  "), tr("sec"))
                             + part("ISOSpeedRatings", QStringLiteral("  ISO-"))
                             + part("FocalLength", QStringLiteral("  "), tr("mm")));
    metadataLabel_3->setText(part("Resolution", tr("Size: "))
                             + part("DateTime", QStringLiteral("  ") + tr("Date: ")));
}

// The item is remembered as well as applied, so the next showing lays the same profile over
// whatever photo is current then. Items without a profile are ignored.
void RawPresetWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    if (!profiles.contains(item))
        return;
    chosen = item;
    applyProfile(profiles.value(item));
}

void RawPresetWidget::on_listWidget_itemDoubleClicked(QListWidgetItem *item)
{
    // Selects before accepting, so preset already belongs to this item when the dialog closes.
    on_listWidget_itemClicked(item);
    accept();
}

// Nothing is computed on Apply: preset already holds the last applied profile.
void RawPresetWidget::on_completeButton_clicked() { accept(); }
// Cancelling leaves preset filled, so only the dialog result tells the caller whether to use it.
void RawPresetWidget::on_cancelButton_clicked() { reject(); }
