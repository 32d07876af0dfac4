#pragma once
// The 3D LUT catalogue loader: lists the prepared LUT files of the shipped and
// the user's "lut/" folders in display order, hands the list out for
// placeholders, then renders a preview of the photo through each LUT.
#include "engine/loaders/previewloader.h"
#include "presets/effect.h"
#include "presets/preset.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

class LutLoader : public PreviewLoader
{
    Q_OBJECT
public:
    // Catalogue files and ".cube" sources taken from one folder at most.
    static constexpr int MaxFolderFiles = 1000;
    // Largest "order.dat" read.
    static constexpr qint64 MaxOrderBytes = qint64(1) << 20;

    LutLoader();
    // Sets abort and waits for a running thread.
    ~LutLoader() override;

    // The previous state of the automatic correction (a default edit state).
    Preset basePreset;

    // The "lut" folders of the user's and the shipped roots, in that order.
    QStringList folders() const;
    // Full paths of the "*.cube.bin" files of folders, in display order: each
    // folder's names in natural order (a name already taken by an earlier
    // folder is left out), then one pass of orderText over the names.
    static QStringList catalogue(const QStringList &folders, const QByteArray &orderText);
    // Names put first in the order of orderText's lines (exact matches, each used
    // once), the rest after them in their given order.
    static QStringList applyOrder(const QStringList &names, const QByteArray &orderText);
    // The translated display name of a catalogue file: its name up to the first ".".
    static QString displayName(const QString &path);

    // Writes a ".cube.bin" into target for every ".cube" of the source folders
    // that loads; the first folder wins for a name found twice. Returns the
    // number of files written.
    static int convert(const QStringList &sources, const QString &target);
    // The same for the user's and the shipped "lut/" into the user's "lut/".
    static int convert();

signals:
    // The catalogue's full paths and the preview size, once before any preview.
    void prepareDummy(const QStringList &effects, const QSize &size);
    // One finished preview: display name, path and picture.
    void lutLoaded(const Effect &effect);
    void refresh();

protected:
    void run() override;

private:
    // The folder's regular files matching pattern, in natural order.
    static QStringList folderEntries(const QString &folder, const QString &pattern);
    QString orderFile() const;
};
