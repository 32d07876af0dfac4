#pragma once
// Colourisation of black-and-white photographs: through the outside colouring module, or
// with the built-in network (OpenCV dnn over the published Caffe model files).
#include <QImage>
#include <QObject>
#include <QString>

#include <array>

// The 313 quantised (a, b) pairs of the network's colour bins: all a values, then the b
// values of the same pairs, in ascending order of a, then b.
extern const std::array<float, 626> colorizeHullPoints;

class Colorize : public QObject
{
    Q_OBJECT
public:
    explicit Colorize(QObject *parent = nullptr);

    // Through the outside module: RGBA8888 at the same size, or a null image.
    static QImage colorizeNew(const QImage &image);
    // With the built-in network: RGB888 at the same size, or a null image.
    static QImage colorize(const QImage &image);
    // Hands both back-ends to the engine.
    static void registerBackends();
};

// path up to the file name's last "." followed by "_colorized" and ending; empty when the
// file name has no ".".
QString colorizedFileName(const QString &path, const QString &ending);
