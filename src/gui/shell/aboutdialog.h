#pragma once
// The about box: product picture, name, version, a short description, links
// to the maker's site and support page, and Close.
#include <QDialog>
#include <QImage>

class ClickableLabel;
class DrawWidget;
class QLabel;
class QPushButton;

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    static constexpr int Width = 565;
    static constexpr int Height = 400;
    // Name of the product picture in the locale folder.
    static constexpr const char *PictureName = "about.png";

    QLabel *versionLabel() const { return m_versionLabel; }
    ClickableLabel *siteLabel() const { return m_siteLabel; }
    ClickableLabel *supportLabel() const { return m_supportLabel; }
    const QImage &picture() const { return m_picture; }

public slots:
    void on_closeButtonAbout_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QImage m_picture;
    DrawWidget *m_band = nullptr;
    QLabel *m_versionLabel = nullptr;
    ClickableLabel *m_siteLabel = nullptr;
    ClickableLabel *m_supportLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};
