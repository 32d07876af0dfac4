#include "inilang.h"

#include "radiogroup.h"
#include "vekutils.h"
#include "logging.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextCodec>

#include <memory>

namespace IniLang {

namespace {
constexpr qint64 MaxLanguageFileSize = 4 * 1024 * 1024;

std::unique_ptr<LangFile> g_file;
QString g_path;
int g_index = -1;
QString g_folderOverride;

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QTextCodec *codec = QTextCodec::codecForName(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE");
        return codec->toUnicode(bytes.mid(2));
    }
    return QString::fromUtf8(bytes);
}
} // namespace

bool LangFile::load(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "Language file cannot be opened:" << path;
        return false;
    }
    if (file.size() > MaxLanguageFileSize) {
        TLOG_ERROR << "Language file too large:" << path;
        return false;
    }
    const QByteArray bytes = file.read(MaxLanguageFileSize + 1);
    if (bytes.size() > MaxLanguageFileSize || file.error() != QFileDevice::NoError) {
        TLOG_ERROR << "Language file cannot be read:" << path;
        return false;
    }
    parse(decode(bytes));
    return true;
}

void LangFile::parse(const QString &text)
{
    m_sections.clear();
    QString section;
    const QVector<QStringRef> lines = text.splitRef(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QStringRef &raw : lines) {
        const QStringRef line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toString().toLower();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString().toLower();
        QHash<QString, QString> &entries = m_sections[section];
        if (!entries.contains(key))
            entries.insert(key, line.mid(eq + 1).toString());
    }
}

bool LangFile::contains(const QString &section, const QString &key) const
{
    const auto it = m_sections.constFind(section.toLower());
    return it != m_sections.constEnd() && it->contains(key.toLower());
}

QString LangFile::value(const QString &section, const QString &key) const
{
    const auto it = m_sections.constFind(section.toLower());
    return it == m_sections.constEnd() ? QString() : it->value(key.toLower());
}

QString languageFileName(int index)
{
    static const char *const names[] = {"English.ini", "French.ini", "German.ini", "Italian.ini",
                                        "Polish.ini", "Russian.ini", "Spanish.ini"};
    if (index < 0 || index >= int(sizeof(names) / sizeof(names[0])))
        index = 0;
    return QString::fromLatin1(names[index]);
}

QString languageFolder()
{
    if (!g_folderOverride.isEmpty())
        return g_folderOverride;
    const QString moduleDir = QFileInfo(VekUtils::GetModuleFileNameStr()).absolutePath();
    // Build tree: data beside the library; installed: <prefix>/share/tessaly.
    const QStringList roots = {QStringLiteral("/data"), QStringLiteral("/../share/tessaly"),
                               QStringLiteral("/../../share/tessaly")};
    for (const QString &root : roots) {
        const QString folder = QDir::cleanPath(moduleDir + root + QStringLiteral("/scan/Lang"));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::cleanPath(moduleDir + roots.first() + QStringLiteral("/scan/Lang"));
}

void setLanguageFolder(const QString &folder) { g_folderOverride = folder; }

void CloseLanguageFile()
{
    g_file.reset();
    g_path.clear();
    g_index = -1;
}

void OpenLanguageFile(int index)
{
    CloseLanguageFile();
    const QString full = QDir(languageFolder()).filePath(languageFileName(index));
    if (!QFileInfo(full).isFile())
        return;
    auto file = std::make_unique<LangFile>();
    if (!file->load(full))
        return;
    g_file = std::move(file);
    g_path = full;
    g_index = index;
}

bool isFileOpen() { return g_file != nullptr; }
QString languagePath() { return g_path; }
int languageIndex() { return g_index; }

QString PrepareLangText(const QString &value)
{
    QString text = value;
    text.replace(QStringLiteral("||"), QStringLiteral("\r\n"));
    return text.trimmed();
}

QString ReadLangString(const QString &section, const QString &key, const QString &def)
{
    if (!g_file)
        return def;
    const QString raw = g_file->contains(section, key) ? g_file->value(section, key) : def;
    const QString prepared = PrepareLangText(raw);
    return prepared.isEmpty() ? def.trimmed() : prepared;
}

void SetStringProperty(QWidget *component, const QString &property, const QString &value)
{
    if (!component || value.isEmpty())
        return;
    const char *qtName = nullptr;
    if (property == QLatin1String("Caption")) {
        if (qobject_cast<QAbstractButton *>(component) || qobject_cast<QLabel *>(component))
            qtName = "text";
        else if (qobject_cast<QGroupBox *>(component))
            qtName = "title";
    } else if (property == QLatin1String("Text")) {
        if (qobject_cast<QLineEdit *>(component))
            qtName = "text";
    } else if (property == QLatin1String("Hint")) {
        qtName = "toolTip";
    } else if (property == QLatin1String("TextHint")) {
        if (qobject_cast<QLineEdit *>(component))
            qtName = "placeholderText";
    }
    if (qtName)
        component->setProperty(qtName, value);
}

namespace {
void translateItems(QWidget *component, const QString &prefix, const QString &section)
{
    auto itemText = [&](int i) {
        return PrepareLangText(g_file->value(section, prefix + QStringLiteral(".items[%1]").arg(i)));
    };
    if (auto *combo = qobject_cast<QComboBox *>(component)) {
        for (int i = 0; i < combo->count(); ++i)
            if (const QString v = itemText(i); !v.isEmpty())
                combo->setItemText(i, v);
    } else if (auto *list = qobject_cast<QListWidget *>(component)) {
        for (int i = 0; i < list->count(); ++i)
            if (const QString v = itemText(i); !v.isEmpty())
                list->item(i)->setText(v);
    } else if (auto *group = qobject_cast<RadioGroup *>(component)) {
        for (int i = 0; i < group->itemCount(); ++i)
            if (const QString v = itemText(i); !v.isEmpty())
                group->setItemText(i, v);
    }
}
} // namespace

void TranslateForm(QWidget *form, const QString &section)
{
    if (!g_file || !form)
        return;
    const QString formName = form->objectName();
    const QString sec = section.isEmpty() ? formName : section;
    const QString caption = g_file->value(sec, formName + QStringLiteral(".Caption"));
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    static const char *const properties[] = {"Caption", "Caption2", "Text", "CommandLinkHint", "Hint",
                                             "TextHint", "Text", "AddChar"};
    const QList<QWidget *> components = form->findChildren<QWidget *>();
    for (QWidget *component : components) {
        if (component->objectName().isEmpty())
            continue;
        const QString prefix = formName + QLatin1Char('.') + component->objectName();
        for (const char *property : properties) {
            const QString name = QString::fromLatin1(property);
            SetStringProperty(component, name, PrepareLangText(g_file->value(sec, prefix + QLatin1Char('.') + name)));
        }
        translateItems(component, prefix, sec);
    }
}

} // namespace IniLang
