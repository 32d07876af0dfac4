#pragma once
// The row of a promotion box for the maker's add-on packs: the text, the "Get"
// button and the close button in one grid on the box's extensions widget.
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

struct PromotionRow {
    QGridLayout *grid = nullptr; // the row's grid; its first column stretches
    QLabel *label = nullptr;
    QPushButton *getButton = nullptr;
    QPushButton *closeButton = nullptr;
};

// Builds the row on extensions with already translated texts.
PromotionRow buildPromotionRow(QWidget *extensions, const QString &text, const QString &getText);
// Keeps box at designHeight, taller when the row's wrapped text needs more.
void growWithText(const PromotionRow &row, QWidget *box, int designHeight);
