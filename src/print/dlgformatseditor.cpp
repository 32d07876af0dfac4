/*
 * Edits a list of paper formats in memory and writes it to a file on Save. A row of m_list and a
 * format in m_formats share one index, so adding and removing change both together. A change in a
 * field goes through editChanged, which stores that one value in the selected format and calls
 * updateControls; that in turn fills the fields from the format and redraws the preview.
 * m_updating is set while code fills the widgets, so that their change signals are not taken for
 * the user's edits, and m_modify decides whether closing asks first. loadFromPageFormats has to
 * run before the dialog is of use.
 */
#include "dlgformatseditor.h"

#include "inilang.h"
#include "kdspinedit.h"
#include "logs.h"
#include "vekformutils.h"
#include "vekimageutils.h"
#include "veklocalization.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Spin edit settings that depend on the unit; the upper bound is the same for the four units and
// is kept apart in MaxSize.
struct UnitLimits
{
    int decimals;
    double minimum;
    double step;
};

// Picks how finely a size can be entered. Inches get 2 decimals, a minimum of 1 and a step of
// 0.01, while pixels are whole numbers moved by 10.
UnitLimits limitsOf(PageUnits unit)
{
    switch (unit) {
    case PageUnits::Cm: return {1, 2, 1};
    case PageUnits::Mm: return {0, 20, 1};
    case PageUnits::Px: return {0, 2, 10};
    case PageUnits::Inch: return {2, 1, 0.01};
    }
    // Reached when the value matches none of the cases, which a cast from a number makes possible;
    // such a unit is edited like millimetres.
    return {0, 20, 1};
}

constexpr double MaxSize = 450;

// The order of the items has to agree with the numeric values of PageUnits, since updateControls
// casts the unit to an index and editChanged casts the index back.
QComboBox *unitsBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems({QStringLiteral("см"), QStringLiteral("мм"), QStringLiteral("пиксели"), QStringLiteral("дюймы")});
    box->setFixedWidth(98);
    return box;
}

// Starts with the millimetre limits, which hold until applyUnitLimits replaces them for the first
// format shown.
KdDecimalSpinEdit *sizeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new KdDecimalSpinEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(6);
    edit->setMinValue(20);
    edit->setMaxValue(MaxSize);
    edit->setIncrement(1);
    edit->setDecimalPlaces(0);
    edit->setValue(20);
    edit->setFixedWidth(73);
    return edit;
}
} // namespace

FormFormatsEditor::FormFormatsEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFormatsEditor"));
    setWindowTitle(QStringLiteral("Бумага"));
    resize(640, 422);

    auto *left = new QGroupBox(QStringLiteral("Форматы:"), this);
    left->setObjectName(QStringLiteral("GroupBoxLeft"));
    left->setFixedWidth(224);
    m_list = new QListWidget(left);
    m_list->setObjectName(QStringLiteral("ListFormats"));
    m_list->setUniformItemSizes(true);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(m_list);

    auto *params = new QGroupBox(QStringLiteral("Параметры:"), this);
    params->setObjectName(QStringLiteral("GroupBoxParams"));
    params->setFixedHeight(118);
    auto *labelName = new QLabel(QStringLiteral("Название:"), params);
    labelName->setObjectName(QStringLiteral("LabelName"));
    QFont bold = labelName->font();
    bold.setBold(true);
    labelName->setFont(bold);
    m_editName = new QLineEdit(params);
    m_editName->setObjectName(QStringLiteral("EditName"));
    m_editName->setFont(bold);
    auto *labelW = new QLabel(QStringLiteral("Ширина:"), params);
    labelW->setObjectName(QStringLiteral("LabelW"));
    auto *labelH = new QLabel(QStringLiteral("Высота:"), params);
    labelH->setObjectName(QStringLiteral("LabelH"));
    m_editW = sizeEdit(QStringLiteral("EditW"), params);
    m_editH = sizeEdit(QStringLiteral("EditH"), params);
    m_units1 = unitsBox(QStringLiteral("ComboBoxUnits1"), params);
    m_units2 = unitsBox(QStringLiteral("ComboBoxUnits2"), params);
    auto *grid = new QGridLayout(params);
    grid->addWidget(labelName, 0, 0);
    grid->addWidget(m_editName, 0, 1, 1, 2);
    grid->addWidget(labelW, 1, 0);
    grid->addWidget(m_editW, 1, 1);
    grid->addWidget(m_units1, 1, 2);
    grid->addWidget(labelH, 2, 0);
    grid->addWidget(m_editH, 2, 1);
    grid->addWidget(m_units2, 2, 2);
    grid->setColumnStretch(3, 1);

    auto *previewBox = new QGroupBox(QStringLiteral("Просмотр:"), this);
    previewBox->setObjectName(QStringLiteral("GroupBoxPreview"));
    m_previewPanel = new QWidget(previewBox);
    m_previewPanel->setObjectName(QStringLiteral("PanelClientPreview"));
    // The panel is resized by the layout, also when the dialog itself is not, so its own resize
    // events have to redraw the shape.
    m_previewPanel->installEventFilter(this);
    m_shape = new QFrame(m_previewPanel);
    m_shape->setObjectName(QStringLiteral("ShapePreview"));
    m_shape->setStyleSheet(QStringLiteral("#ShapePreview { border: 1px solid rgb(87, 87, 87); background: white; }"));
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(8, 4, 8, 8);
    previewLayout->addWidget(m_previewPanel);

    auto *buttonAdd = new QPushButton(QStringLiteral("Добавить"), this);
    buttonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    // A QPushButton in a dialog is auto-default unless told otherwise, and Enter pressed in the
    // name field would then click one of the buttons.
    buttonAdd->setAutoDefault(false);
    m_buttonDel = new QPushButton(QStringLiteral("Удалить"), this);
    m_buttonDel->setObjectName(QStringLiteral("ButtonDel"));
    m_buttonDel->setAutoDefault(false);
    auto *buttonSave = new QPushButton(QStringLiteral("Сохранить"), this);
    buttonSave->setObjectName(QStringLiteral("ButtonSave"));
    buttonSave->setAutoDefault(false);
    auto *buttonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttonCancel->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(params);
    right->addWidget(previewBox, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(left);
    top->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buttonAdd);
    bottom->addWidget(m_buttonDel);
    bottom->addStretch(1);
    bottom->addWidget(buttonSave);
    bottom->addWidget(buttonCancel);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 6);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    // A click on the row that is already current emits no currentRowChanged, so the click is
    // connected as well and brings the fields back to the stored values.
    connect(m_list, &QListWidget::itemClicked, this, [this] { updateControls(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { updateControls(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { buttonSaveClick(); });
    m_list->installEventFilter(this);
    connect(m_editName, &QLineEdit::textChanged, this, [this] { editChanged(Field::Name); });
    // updateControls skips a field that has the focus; once the focus has moved on, this call
    // shows the stored value there too.
    connect(m_editName, &QLineEdit::editingFinished, this, [this] { updateControls(); });
    connect(m_editW, &KdDecimalSpinEdit::changed, this, [this] { editChanged(Field::Width); });
    connect(m_editH, &KdDecimalSpinEdit::changed, this, [this] { editChanged(Field::Height); });
    connect(m_editW, &KdDecimalSpinEdit::editingFinished, this, [this] { updateControls(); });
    connect(m_editH, &KdDecimalSpinEdit::editingFinished, this, [this] { updateControls(); });
    connect(m_units1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { editChanged(Field::Unit); });
    // The second unit box holds no state of its own. A choice made in it is passed to the first
    // box, whose change signal stores the unit, and updateControls then sets both boxes to the
    // same index.
    connect(m_units2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (m_updating)
            return;
        m_units1->setCurrentIndex(index); // its own change stores the unit
    });
    connect(buttonAdd, &QPushButton::clicked, this, &FormFormatsEditor::buttonAddClick);
    connect(m_buttonDel, &QPushButton::clicked, this, &FormFormatsEditor::buttonDelClick);
    connect(buttonSave, &QPushButton::clicked, this, &FormFormatsEditor::buttonSaveClick);
    connect(buttonCancel, &QPushButton::clicked, this, [this] { done(CancelResult); });

    IniLang::translateForm(this);
}

int FormFormatsEditor::selectedIndex() const
{
    return m_list->currentRow();
}

// Replaces the whole list with one group's formats. An index outside the list, such as 5 with
// three formats, selects no row, and updateControls then leaves the fields as they are.
void FormFormatsEditor::loadFromPageFormats(int pageFormatIndex, int pageFormatsGroup, const QString &loadFileName,
                                            const QString &saveFileName)
{
    Logs::writeLog(QStringLiteral("LoadFromPageFormats - Start"));
    m_group = pageFormatsGroup;
    m_saveFileName = saveFileName;
    m_formats.readFromIni(loadFileName, m_group);
    m_updating = true;
    m_list->clear();
    for (int i = 0; i < m_formats.count(); ++i)
        m_list->addItem(m_formats.at(i)->formatName);
    m_list->setCurrentRow(pageFormatIndex >= 0 && pageFormatIndex < m_list->count() ? pageFormatIndex : -1);
    m_updating = false;
    updateControls();
    // Cleared last, so that a freshly loaded list counts as unmodified whatever the filling has
    // set off.
    m_modify = false;
    Logs::writeLog(QStringLiteral("LoadFromPageFormats - End"));
}

// updateControls calls this before it sets the sizes. In the opposite order a size would meet the
// previous unit's limits: 8.27 inches is below the 20 that is the minimum for millimetres.
void FormFormatsEditor::applyUnitLimits(PageUnits unit)
{
    const UnitLimits l = limitsOf(unit);
    for (KdDecimalSpinEdit *edit : {m_editW, m_editH}) {
        edit->setMinValue(l.minimum);
        edit->setMaxValue(MaxSize);
        edit->setIncrement(l.step);
        edit->setDecimalPlaces(l.decimals);
    }
}

void FormFormatsEditor::updateControls()
{
    const int index = m_list->currentRow();
    if (index < 0 || index >= m_formats.count())
        return;
    // The old flag is put back instead of false, because a row change made under m_updating calls
    // this method too, and the outer step still needs its protection afterwards.
    const bool was = m_updating;
    m_updating = true;
    const PageFormat *f = m_formats.at(index);
    // setText would move the cursor to the end of the line while the user is typing, so a field
    // with the focus is left alone; the same goes for the two sizes below.
    if (!m_editName->hasFocus())
        m_editName->setText(f->formatName);
    applyUnitLimits(f->pageUnits);
    if (!m_editW->hasFocus())
        m_editW->setValue(f->pageWidth);
    if (!m_editH->hasFocus())
        m_editH->setValue(f->pageHeight);
    m_units1->setCurrentIndex(int(f->pageUnits));
    m_units2->setCurrentIndex(int(f->pageUnits));
    updatePreview();
    m_buttonDel->setEnabled(m_list->count() > 1);
    m_updating = was;
}

void FormFormatsEditor::updatePreview()
{
    const long long w = std::llround(m_editW->value() * 1000);
    const long long h = std::llround(m_editH->value() * 1000);
    const int boxW = int(qMin(w, h) / 1000), boxH = int(qMax(w, h) / 1000);
    const QRect r = m_previewPanel->rect();
    // QRect::right() is left + width - 1, so a panel 300 pixels wide ends at 299; adding 1 gives
    // the edge just past the last pixel.
    m_previewRect = VekImageUtils::fitRect(PageRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, boxW, boxH,
                                           VekImageUtils::AlignHCenter, VekImageUtils::AlignVCenter);
    m_shape->setGeometry(m_previewRect.left, m_previewRect.top, m_previewRect.width(), m_previewRect.height());
}

void FormFormatsEditor::editChanged(Field field)
{
    const int index = m_list->currentRow();
    if (m_updating || index < 0 || index >= m_formats.count())
        return;
    // Only the edited value is stored: a size shown clamped by the spin edits stays as it was
    // until it is edited itself.
    PageFormat *f = m_formats.at(index);
    switch (field) {
    case Field::Name: f->formatName = m_editName->text(); break;
    case Field::Width: f->pageWidth = m_editW->value(); break;
    case Field::Height: f->pageHeight = m_editH->value(); break;
    // The numbers are not converted: a width of 210 in millimetres stays 210 when centimetres are
    // chosen. An index of -1 means no choice and keeps the old unit.
    case Field::Unit:
        if (m_units1->currentIndex() >= 0)
            f->pageUnits = PageUnits(m_units1->currentIndex());
        break;
    }
    if (QListWidgetItem *item = m_list->item(index))
        item->setText(f->formatName);
    // Needed after a unit change above all, as it brings in the new limits, the other unit box and
    // the preview.
    updateControls();
    m_modify = true;
}

void FormFormatsEditor::buttonAddClick()
{
    auto f = std::make_unique<PageFormat>();
    f->formatName = VekLocalization::text(VekLocalization::Msg::CaptionPageDefName);
    f->pageWidth = 210;
    f->pageHeight = 297;
    f->pageUnits = PageUnits::Mm;
    f->formatGroup = m_group;
    f->pageDpi = 0;
    // The name is copied out because f is empty after the move.
    const QString name = f->formatName;
    const int before = m_formats.count();
    m_formats.add(std::move(f));
    // An unchanged count means that the manager did not take the format; a row added now would
    // have no format behind it and would break the shared index.
    if (m_formats.count() == before)
        return;
    m_updating = true;
    m_list->addItem(name);
    m_list->setCurrentRow(m_list->count() - 1);
    m_updating = false;
    updateControls();
    m_modify = true;
}

void FormFormatsEditor::buttonDelClick()
{
    const int index = m_list->currentRow();
    if (m_updating || index < 0 || index >= m_formats.count() || m_list->count() <= 1)
        return;
    if (VekFormUtils::showMessageBox(VekLocalization::text(VekLocalization::Msg::MsgQuePageFormatDel),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    // Format and row go together to keep the indexes equal. The selection then stays at the same
    // index, now the following format, or moves to the new last row: with rows 0 to 2, removing
    // row 2 selects row 1.
    m_formats.remove(index);
    m_updating = true;
    delete m_list->takeItem(index);
    m_list->setCurrentRow(index < m_list->count() ? index : m_list->count() - 1);
    m_updating = false;
    updateControls();
    m_modify = true;
}

void FormFormatsEditor::buttonSaveClick()
{
    if (!m_formats.saveToIni(m_saveFileName))
        Logs::writeError(QStringLiteral("ButtonSaveClick - EXCEPT saving ") + m_saveFileName);
    // Cleared before done(), so that formCloseQuery finds nothing left to ask about.
    m_modify = false;
    done(QDialog::Accepted);
}

bool FormFormatsEditor::formCloseQuery()
{
    if (!m_modify)
        return true;
    switch (VekFormUtils::showMessageBox(VekLocalization::text(VekLocalization::Msg::MsgQueNotSavePageFormats),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Question)) {
    // The save has already ended the dialog as accepted. Returning false makes closeEvent ignore
    // the event, which keeps that result from being replaced by CancelResult.
    case QMessageBox::Yes: buttonSaveClick(); return false; // closed by the save
    case QMessageBox::No: return true;
    default: return false;
    }
}

// QDialog sends Esc here, and its own closeEvent calls reject() for a visible dialog, so both ways
// end with CancelResult rather than QDialog::Rejected.
void FormFormatsEditor::reject()
{
    done(CancelResult);
}

void FormFormatsEditor::closeEvent(QCloseEvent *event)
{
    if (formCloseQuery()) {
        event->accept();
        setResult(CancelResult);
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

bool FormFormatsEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Bound to the list alone: in the name and size fields the Delete key keeps its editing
    // meaning. Returning true stops the list from handling the key as well.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        buttonDelClick();
        return true;
    }
    if (watched == m_previewPanel && event->type() == QEvent::Resize)
        updatePreview();
    return QDialog::eventFilter(watched, event);
}

void FormFormatsEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    updatePreview();
}
