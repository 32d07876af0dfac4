#pragma once
// Reads the text styles (one JSON file each, shipped and the user's own) in the
// background and renders a preview of each: "Abc" in the style over its background.
#include "presets/records/labelpreset.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>

class LabelPresetLoader : public QThread
{
    Q_OBJECT
public:
    LabelPresetLoader();
    ~LabelPresetLoader() override;

    // One preview and one style per file read, in the same order; the owner empties both.
    QVector<QImage> previews;
    QVector<LabelPreset> styles;
    // Leaves the file loop after the current file.
    std::atomic<bool> abort{false};

    // The style folders: the user's "labelStyles/" and the shipped one.
    static QString userFolder();
    static QString shippedFolder();
    // The style files of both folders, numeric names in number order; a user file
    // replaces a shipped one of the same name.
    static QStringList styleFiles();
    // Name of the next style file: one above the largest number in front of the
    // first "." among the "*.json" names of both folders.
    static QString nextStyleName();
    // Writes a style into the user's folder; the written path, or empty (logged).
    static QString saveStyle(const QJsonObject &style);
    // The preview of one style over the background its keys describe.
    static QImage renderPreview(LabelPreset &label, const QJsonObject &style, float screenScale, quint32 &seed);

protected:
    void run() override;
};
