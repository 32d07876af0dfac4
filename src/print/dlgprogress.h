#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Small window shown while pages are printed or saved; Cancel or its close box sets the stop flag.
class ProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressForm(QWidget *parent = nullptr);

    bool stopped() const { return m_stopped; }
    void setStopped(bool stopped) { m_stopped = stopped; }
    void setImage(const QPixmap &pixmap);
    void setText(const QString &text);
    void setCaption(const QString &caption);
    QString text() const;
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_stopped = false;
    QLabel *m_image = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
};
