/*
 * Builds the button rows that retouch panels place at the bottom of their grids, and holds the
 * history rollback and region comparison behind their Cancel. The functions keep no state: widgets
 * go back to the caller, which connects them, and document data is changed in place.
 */
#include "gui/panels/retouch/retouchpanel.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>

namespace RetouchPanel {

// The shared rows' texts are translated once, in their own context; context only names the caller.

ClickableLabel *addResetRow(QGridLayout *grid, QWidget *parent, int row, int span, const char * /*context*/)
{
    // The row layout has no parent until addLayout hands it to the grid. The two expanding spacers
    // share the spare width equally, which keeps the label centred.
    auto *line = new QGridLayout;
    line->setObjectName(QStringLiteral("gridLayout_5"));
    line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    auto *reset = new ClickableLabel(QCoreApplication::translate("RetouchPanel", "Reset all"), parent);
    reset->setObjectName(QStringLiteral("resetBatton"));
    reset->setAlignment(Qt::AlignCenter);
    reset->setMinimumHeight(28);
    line->addWidget(reset, 0, 1);
    line->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addLayout(line, row, 0, 1, span);
    return reset;
}

void addCompletionRow(QGridLayout *grid, QWidget *parent, int row, int span, const char * /*context*/,
                      const char *applyName, AlterColorButton **apply, QPushButton **cancel)
{
    // Both output pointers are written without a null test, so the caller must pass valid
    // addresses. The buttons belong to parent, and the caller makes the connections.
    auto *line = new QGridLayout;
    line->setHorizontalSpacing(6);
    line->setVerticalSpacing(0);
    *apply = new AlterColorButton(parent);
    (*apply)->setObjectName(QLatin1String(applyName));
    (*apply)->setText(QCoreApplication::translate("RetouchPanel", "Apply"));
    (*apply)->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    *cancel = new QPushButton(QCoreApplication::translate("RetouchPanel", "Cancel"), parent);
    (*cancel)->setObjectName(QStringLiteral("cancelButton"));
    (*cancel)->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    // The cast gives both list elements the same pointer type, which the braced list needs.
    for (QPushButton *b : {static_cast<QPushButton *>(*apply), *cancel}) {
        b->setIconSize(QSize(18, 18));
        b->setMinimumHeight(37);
    }
    line->addWidget(*apply, 0, 0);
    line->addWidget(*cancel, 0, 1);
    grid->addLayout(line, row, 0, 1, span);
}

// position is the index of the last entry to keep, and -1 keeps none. With position 2 and six
// entries, the list shrinks to three and historyPos becomes 2. If nothing lies after position,
// entries and historyPos stay untouched, but the local history is closed all the same.
void restoreHistory(int position)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    engine->localHistoryClose();
    if (position >= -1 && doc->history.size() > position + 1) {
        doc->history.resize(position + 1);
        doc->historyPos = position;
        emit engine->checkHistoryButtons();
    }
}

// Order matters: the same regions in another sequence count as different. Two empty lists are
// equal, and the size test keeps the index loop within both lists.
bool sameRegions(const QVector<RegionPreset> &a, const QVector<RegionPreset> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!a.at(i).isEqual(b.at(i)))
            return false;
    return true;
}

} // namespace RetouchPanel
