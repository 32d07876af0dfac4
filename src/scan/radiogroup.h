#pragma once
// A titled group of radio buttons chosen by index.
#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    int itemCount() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString &text);
    // -1 when no item is chosen; an index outside the items chooses none.
    int itemIndex() const;
    void setItemIndex(int index);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};
