#pragma once
// The small hint popup near the top right of the main window: a video tip (shown
// at most twice per text) or the notice of a saved file with "Open folder".
#include <QFrame>
#include <QString>
#include <QTimer>

#include <functional>

class AlterColorButton;
class QLabel;
class QPushButton;

class TutorialWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int AutoHideDelay = 6000; // ms
    static constexpr int RightGap = 355;       // from the popup's right edge to the parent's
    static constexpr int Top = 87;

    explicit TutorialWidget(QWidget *parent = nullptr);

    // Shows the video tip unless the tour is on screen or the tip was shown twice.
    void showTip(const QString &text, const QString &url);
    // Shows text with the open-folder button for path; with autoHide the popup
    // hides itself AutoHideDelay after this call (a later show restarts or stops it).
    void showSavedFile(const QString &text, const QString &path, bool autoHide);
    // Moves the popup to its place in the parent.
    void reposition();

    // The settings key of a tip text in the group "Tutorial".
    static QString tipKey(const QString &text);
    // How often the tip was shown (2 or more: never again).
    static int tipCount(const QString &text);

    QString path() const { return m_path; }
    QString url() const { return m_url; }
    QLabel *label() const { return m_label; }
    QPushButton *folderButton() const;
    QPushButton *videoButton() const;
    QPushButton *closeButton() const { return m_closeButton; }
    const QTimer &hideTimer() const { return m_hideTimer; }

    // Seam for tests: what the open-folder button calls (null restores showInFolder).
    using FolderOpener = std::function<bool(const QString &)>;
    static void setFolderOpener(FolderOpener opener);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void hidePopup();
    void openFolder();
    void openUrl();

private slots:
    void on_popupCloseButton_clicked();
    void on_videoButton_clicked();

private:
    void buildForm();
    void retire(); // stores 2 for the shown text

    QLabel *m_label = nullptr;
    QPushButton *m_closeButton = nullptr;
    AlterColorButton *m_folderButton = nullptr;
    AlterColorButton *m_videoButton = nullptr;
    QTimer m_hideTimer;
    QString m_url;
    QString m_path;
};
