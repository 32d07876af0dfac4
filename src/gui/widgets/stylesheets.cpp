/*
 * Builds the table of selectable styles and applies an entry of it to the whole application.
 * loadStyleSheets must run before applyStyleSheetEntry, which finds only what is in styleSheetMap;
 * an unknown key yields an empty sheet.
 */
#include "gui/widgets/stylesheets.h"

#include "platform/screenscale.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>

QMap<QString, QString> styleSheetMap;

QString shortStyleName(const QString &className)
{
    // The leading dot drops one character, and a plus before "Style" goes too: "QGtk+Style" gives
    // "Gtk".
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(".(.*?)\\+?Style")));
    const QRegularExpressionMatch match = pattern.match(className);
    return match.hasMatch() ? match.captured(1) : className;
}

void loadStyleSheets()
{
    styleSheetMap.clear();

    QString nativeName;
    if (const QStyle *style = QApplication::style())
        nativeName = shortStyleName(QString::fromLatin1(style->metaObject()->className()));

    QFile sheet(QString::fromLatin1(DarkStyleSheetPath));
    if (sheet.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = sheet.readAll();
        QString text = QString::fromLatin1(bytes.constData());
        // With a scale factor of 1.5 the tooltip size comes out as 6pt.
        const float tooltipPoints = 9.0f / screenScaleFactor();
        text += QStringLiteral("\nQToolTip {\nfont-size:") + QString::number(double(tooltipPoints), 'g', 6)
                + QStringLiteral("pt;\n}\n");
        styleSheetMap.insert(QStringLiteral("Dark"), text);
        sheet.close();
    }

    // insert replaces an existing key, so a native style that is also a factory key has one entry.
    styleSheetMap.insert(nativeName, QString());
    const QStringList factoryKeys = QStyleFactory::keys();
    for (const QString &key : factoryKeys)
        styleSheetMap.insert(key, QString());
}

void applyStyleSheetEntry(const QString &key)
{
    QApplication::setStyle(key);
    qApp->setStyleSheet(styleSheetMap.value(key));
}
