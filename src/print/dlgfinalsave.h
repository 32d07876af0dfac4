#pragma once
#include <QDialog>
#include <functional>

// Offered after a successful save: open the file or the folder that holds it.
class FormFinalSave : public QDialog
{
    Q_OBJECT
public:
    explicit FormFinalSave(QWidget *parent = nullptr);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    void openFile();
    void openFolder();

    // Opens a local file or folder (for tests; an empty function restores the desktop's).
    using Opener = std::function<bool(const QString &path)>;
    static void setOpener(Opener opener);

private:
    QString m_fileName;
};
