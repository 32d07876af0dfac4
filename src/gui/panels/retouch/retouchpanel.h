#pragma once
// Shared pieces of the retouch panels: the "Reset all" and Apply / Cancel rows of
// their forms, and the steps of their Cancel and change test.
#include "presets/records/regionpreset.h"

#include <QVector>

class AlterColorButton;
class ClickableLabel;
class QGridLayout;
class QPushButton;
class QWidget;

namespace RetouchPanel {
// "Reset all" centred between two spacers, in row of grid across span columns; texts
// are translated in the panel's context.
ClickableLabel *addResetRow(QGridLayout *grid, QWidget *parent, int row, int span, const char *context);
// Apply (named applyName) and Cancel side by side 6 pixels apart, in row of grid.
void addCompletionRow(QGridLayout *grid, QWidget *parent, int row, int span, const char *context,
                      const char *applyName, AlterColorButton **apply, QPushButton **cancel);
// Closes the tool's local history and drops every entry after position, the position
// taken at activation; older entries stay.
void restoreHistory(int position);
// Same length and every region equal at the same index.
bool sameRegions(const QVector<RegionPreset> &a, const QVector<RegionPreset> &b);
}
