#pragma once
#include <QString>
#include <QVector>

// One line of the Help menu's "Learning Articles" list: a separator or an
// entry with a title, a web address and an optional icon file name.
struct LearningArticle
{
    bool separator = false;
    QString title;
    QString address;
    QString icon;
};

namespace LearningArticles {
// Query appended to an article's address when it is opened.
constexpr const char *Query = "?utm_source=help&utm_medium=articles";

// The links file's text cut into menu lines: blocks at every empty line, a block
// beginning with "---" is a separator, a block of two or three lines an entry;
// any other block is skipped with a "wrong format" log line naming logName.
QVector<LearningArticle> parse(QString text, const QString &logName);

// Relative name of the links file for a language code: "tutorials/links_<code>.txt".
QString languageFileName(const QString &code);

// Reads the links file for the language (its own file, else "tutorials/links.txt")
// into entries. False, with a "cant open" log line, when neither can be read.
bool load(const QString &code, QVector<LearningArticle> &entries);

// Absolute path of an entry's icon inside "tutorials/icons/", or empty when the
// name is empty, leaves that folder or names no small regular file.
QString iconPath(const QString &name);
}
