#pragma once
#include <QFrame>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

// The popup at the bottom right of the main window that reports a saved file
// and offers to open its folder.
class TutorialWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int AutoHideDelay = 6000; // ms

    explicit TutorialWidget(QWidget *parent = nullptr);

    // Shows text with the open-folder button for path; with autoHide the popup
    // hides itself after AutoHideDelay.
    void showSavedFile(const QString &text, const QString &path, bool autoHide);

    QString path() const { return m_path; }
    QLabel *label() const { return m_label; }
    QPushButton *folderButton() const { return m_folderButton; }
    const QTimer &hideTimer() const { return m_hideTimer; }

    // Seam for tests: what the open-folder button calls (null restores showInFolder).
    using FolderOpener = std::function<bool(const QString &)>;
    static void setFolderOpener(FolderOpener opener);

public slots:
    void hidePopup();
    void openFolder();

private:
    void reposition();

    QLabel *m_label = nullptr;
    QPushButton *m_folderButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QTimer m_hideTimer;
    QString m_path;
};
