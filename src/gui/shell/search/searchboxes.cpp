/*
 * Builds two frameless dialogs that act as child boxes, one saying that nothing matched and one
 * listing entries to pick from. Their owner places and shows them. In the list box, addItem ties
 * an optional action to a list item, and picking that item closes the box before the action runs.
 * The action table is keyed by item pointers, so it has to change together with the list.
 */
#include "gui/shell/search/searchboxes.h"

#include "gui/shell/urlopener.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/shellhooks.h"
#include "platform/apppaths.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpacerItem>
#include <QUrl>

SearchWidgetDummy::SearchWidgetDummy(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SearchWidgetDummy"));
    resize(258, 83);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    m_notFoundLabel = new QLabel(tr("Not found..."), this);
    m_notFoundLabel->setObjectName(QStringLiteral("notFoundLabel"));
    m_notFoundLabel->setEnabled(false);
    m_notFoundLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_notFoundLabel, 1, 0);
    auto *inner = new QGridLayout;
    inner->setObjectName(QStringLiteral("gridLayout"));
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_newFeatureButton = new ClickableLabel(tr("Suggest a new feature"), this);
    m_newFeatureButton->setObjectName(QStringLiteral("newFeatureButton"));
    m_newFeatureButton->setMinimumHeight(20);
    QFont font = m_newFeatureButton->font();
    font.setUnderline(true);
    m_newFeatureButton->setFont(font);
    m_newFeatureButton->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_newFeatureButton, 0, 1);
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addLayout(inner, 2, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    // A frameless child of the main window rather than a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
    // A child widget does not fill its background by default, so the parent would show through the
    // box.
    setAutoFillBackground(true);
    connect(m_newFeatureButton, &ClickableLabel::clicked, this, [this] {
        // In strict mode a malformed address gives an invalid QUrl instead of a corrected one.
        UrlOpener::open(QUrl(featurePageAddress(), QUrl::StrictMode));
        hide();
    });
}

SearchWidgetDummy::~SearchWidgetDummy() = default;

// Uses the complete address as the text to translate, so a translation entry for exactly that text
// can lead to another page. Without such an entry the address comes back unchanged.
QString SearchWidgetDummy::featurePageAddress()
{
    const QString address = AppPaths::siteAddress() + QStringLiteral("/add-new-feature.php");
    return QCoreApplication::translate("SearchWidgetDummy", address.toUtf8().constData());
}

SearchDummy::SearchDummy(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SearchDummy"));
    resize(294, 145);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(tr("Try"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumHeight(34);
    m_label->setMaximumSize(16777215, 34);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setIndent(10);
    grid->addWidget(m_label, 1, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("sdListWidget"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(m_list, 2, 0);
    // Connects the on_sdListWidget_ slots by name, so the list must already exist under the object
    // name sdListWidget.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
}

SearchDummy::~SearchDummy() = default;

void SearchDummy::setLabelText(const QString &text) { m_label->setText(text); }

void SearchDummy::setLabelVisible(bool visible) { m_label->setVisible(visible); }

void SearchDummy::clearItems()
{
    // The table goes first, because clearing the list deletes the items its keys point at.
    itemActions.clear();
    m_list->clear();
}

// The new item belongs to the list, and the caller keeps item. With an empty action no table entry
// is made, and picking the row then does nothing.
QListWidgetItem *SearchDummy::addItem(const QListWidgetItem &item, Action action)
{
    auto *copy = new QListWidgetItem(item.text(), m_list);
    copy->setFont(item.font());
    copy->setIcon(item.icon());
    if (action)
        itemActions.insert(copy, std::move(action));
    return copy;
}

void SearchDummy::on_sdListWidget_itemActivated(QListWidgetItem *item)
{
    // A double click reports the item twice: the first report hides the box.
    if (!isVisible())
        return;
    const auto found = itemActions.constFind(item);
    if (found == itemActions.constEnd())
        return;
    // Action and text are copied, so they stay usable even if the list is cleared while the action
    // runs.
    const Action action = found.value();
    const QString text = item->text();
    // Hides the box before the tool opens. It also emits accepted, which a plain hide would not
    // do, and listeners use that to tidy up.
    accept();
    if (!ShellHooks::tutorialActive())
        UsageTracker::instance()->sendEvent(QStringLiteral("Search"), QStringLiteral("Recent"), text);
    action();
}

// A single click counts as activation, also where the platform activates items by double click.
void SearchDummy::on_sdListWidget_itemClicked(QListWidgetItem *item) { on_sdListWidget_itemActivated(item); }
