/*
 * Asks, after a file has been saved, whether to open it or its folder, and closes as accepted once
 * one of the two buttons is clicked. The caller sets the file name after construction; both
 * actions read it at the click, make the path absolute and go through openLocal. That helper
 * passes the path to the function stored by setOpener, or to the desktop when none is stored, and
 * a refusal ends up in the error log.
 */
#include "dlgfinalsave.h"

#include "inilang.h"
#include "logs.h"
#include "veklocalization.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {
FormFinalSave::Opener &opener()
{
    static FormFinalSave::Opener f;
    return f;
}

bool openLocal(const QString &path)
{
    // An empty std::function tests false, which is how setOpener with an empty function brings the
    // desktop back.
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
} // namespace

void FormFinalSave::setOpener(Opener f)
{
    opener() = std::move(f);
}

FormFinalSave::FormFinalSave(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFinalSave"));
    setWindowTitle(VekLocalization::text(VekLocalization::Msg::CaptionFinalSavePrint));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto *label = new QLabel(QStringLiteral("Файл успешно сохранен. Хотите открыть его для просмотра?"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    auto *openFileButton = new QPushButton(QStringLiteral("Открыть файл"), this);
    openFileButton->setObjectName(QStringLiteral("Button2"));
    auto *openFolderButton = new QPushButton(QStringLiteral("Открыть папку с файлом"), this);
    openFolderButton->setObjectName(QStringLiteral("Button1"));
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(label, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openFileButton);
    buttons->addWidget(openFolderButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    // With the focus here, the keyboard answers the question by opening the file.
    openFileButton->setFocus();
    // The built-in texts are Russian; the language files give them in the interface's language.
    IniLang::translateForm(this);
    connect(openFileButton, &QPushButton::clicked, this, [this] {
        openFile();
        accept();
    });
    connect(openFolderButton, &QPushButton::clicked, this, [this] {
        openFolder();
        accept();
    });
}

void FormFinalSave::openFile()
{
    if (!m_fileName.isEmpty() && !openLocal(QFileInfo(m_fileName).absoluteFilePath()))
        Logs::writeError(QStringLiteral("FormFinalSave - cannot open ") + m_fileName);
}

void FormFinalSave::openFolder()
{
    // absolutePath() drops the last part of the name: /a/b.pdf gives /a. Without a stored name
    // nothing is opened and nothing is logged.
    if (!m_fileName.isEmpty() && !openLocal(QFileInfo(m_fileName).absolutePath()))
        Logs::writeError(QStringLiteral("FormFinalSave - cannot open the folder of ") + m_fileName);
}
