#pragma once
#include "gui/widgets/drawwidget.h"

#include <QImage>

class QProgressBar;

// The start picture: one of four picture sets per program start, cross-faded
// from its first frame to its second as start-up progresses, with the logo
// and a thin progress bar.
class Splash : public DrawWidget
{
    Q_OBJECT
public:
    // languageCode picks the language folder of the pictures ("" for none).
    explicit Splash(QWidget *parent = nullptr, const QString &languageCode = QString());
    ~Splash() override;

    // Start-up progress, 0 to 100.
    void setProgress(int value);

    // The splash being shown, or null once it is gone.
    static Splash *current();

    // Picture path relative to the data folders: the language's own first,
    // then the common one; empty when neither exists.
    static QString picturePath(const QString &languageCode, const QString &fileName);

    QProgressBar *progressBar() const { return m_progressBar; }
    DrawWidget *logoWidget() const { return m_logoWidget; }
    const QImage &composite() const { return m_composite; }
    int pictureSet() const { return m_set; }

private:
    DrawWidget *m_logoWidget = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QImage m_frame0;
    QImage m_frame1;
    QImage m_composite;
    QImage m_logo;
    int m_set = 1;
};
