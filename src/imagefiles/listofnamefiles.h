#pragma once
// Lists the image files of one folder on a worker thread and reports their bare
// names, sorted, by one signal.
#include <QDir>
#include <QObject>
#include <QStringList>

class ListOfNameFiles : public QObject
{
    Q_OBJECT
public:
    // sortFlags: QDir::Name, Time, Size or Type, optionally with QDir::Reversed.
    ListOfNameFiles(const QDir &folder, const QStringList &nameFilters, int sortFlags);

    // Negative, zero or positive as a sorts before, with or after b: runs of
    // digits compare by value (img2 before img10), letters without regard to
    // case; names equal that way fall back to the plain comparison.
    static int naturalCompare(const QString &a, const QString &b);

public slots:
    void getListOfFiles();

signals:
    void returnNameFiles(QStringList files);

private:
    QDir folder;
    int sortFlags;
    QStringList nameFilters;
};
