/*
 * Exercises Colorize::colorize from model files on disk to the finished picture, then the helpers
 * around it. The tests that run the network first call install, which empties the model folder and
 * writes a fresh small network, so files damaged by one row of failures cannot reach the next.
 * Colours are measured by turning the result into an OpenCV matrix and then into L*a*b*, so those
 * tests also lean on the conversions checked further down. A failing call is judged by two signs
 * together: a null image and the expected line in the captured log.
 */
#include "algorithms/colorize/colorize.h"
#include "algorithms/patchTool/openCVandQImage.h"
#include "mininet.h"
#include "platform/apppaths.h"
#include "testsupport.h"

#include <QDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

// The built-in colouriser over a mini network of the published layout, its colour bins,
// the result file name and the image/matrix conversions.
namespace {

// This folder is wiped by install before each use, so the user data path in force during a run
// must not hold models worth keeping.
QString modelFolder() { return AppPaths::userDataPath() + QStringLiteral("/models"); }

// A grey ramp from left to right, grey levels first to last.
QImage greyRamp(QSize size, int first, int last)
{
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The steps are integer, so the last column is exactly last: with 300 columns from 40
            // to 215, x = 150 gives 40 + 26250 / 299 = 127. qMax avoids a division by zero for a
            // one-pixel width, which then shows first.
            const int v = first + (last - first) * x / qMax(1, size.width() - 1);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// L*, a*, b* of an RGB888 image's pixels.
cv::Mat labOf(const QImage &image)
{
    cv::Mat bgr = qImageToCvMat(image, true), scaled, lab;
    // For float input OpenCV expects channels of 0 to 1 and returns L* as 0 to 100 with a* and b*
    // unscaled. On bytes it would pack all three into 0 to 255, and the limits in the tests would
    // no longer fit.
    bgr.convertTo(scaled, CV_32F, 1.0 / 255);
    cv::cvtColor(scaled, lab, cv::COLOR_BGR2Lab);
    return lab;
}

} // namespace

class TestColorizeNet : public QObject
{
    Q_OBJECT

    static void install(const std::vector<float> &biases)
    {
        QDir(modelFolder()).removeRecursively();
        // QVERIFY returns only from this helper: a failed install marks the test as failed, but
        // the calling slot runs on. The macro's plain return is also why the helper is void.
        QVERIFY(MiniNet::install(modelFolder(), biases));
    }

private slots:
    void keepsSize_data()
    {
        QTest::addColumn<QSize>("size");
        // One pixel is the smallest picture, and 640 x 480 has unequal sides, so swapping width
        // and height would show in the size.
        QTest::newRow("1 x 1") << QSize(1, 1);
        QTest::newRow("224 x 224") << QSize(224, 224);
        QTest::newRow("640 x 480") << QSize(640, 480);
    }
    void keepsSize()
    {
        QFETCH(QSize, size);
        install(MiniNet::biases());
        const QImage result = Colorize::colorize(greyRamp(size, 60, 190));
        QCOMPARE(result.format(), QImage::Format_RGB888);
        QCOMPARE(result.size(), size);
    }

    // Colour comes from the network, lightness from the photo at full size.
    void lightnessKept()
    {
        install(MiniNet::biases());
        // Close to black or white an added colour leaves the RGB range and is clipped, which
        // shifts L*. Greys from 40 to 215 keep clear of both ends.
        const QImage source = greyRamp(QSize(300, 40), 40, 215);
        const cv::Mat before = labOf(source), after = labOf(Colorize::colorize(source));
        QVERIFY(!after.empty());
        double worst = 0;
        for (int y = 0; y < before.rows; ++y)
            for (int x = 0; x < before.cols; ++x)
                worst = qMax(worst, double(std::abs(before.at<cv::Vec3f>(y, x)[0] - after.at<cv::Vec3f>(y, x)[0])));
        // One unit of L* is tolerated, because the result has been through 8-bit channels before
        // it is measured.
        QVERIFY2(worst <= 1.0, qPrintable(QString::number(worst)));
    }

    void binPicksColour_data()
    {
        QTest::addColumn<int>("bin");
        QTest::addColumn<float>("aBelow");
        QTest::addColumn<float>("aAbove");
        QTest::addColumn<float>("bAbove");
        // The -200 is out of reach for an RGB colour, so this row only asks for a* below -40 and
        // b* above 25. The limits are far looser than the bin itself because (-90, 50) at L* 50
        // lies outside RGB and is clipped.
        QTest::newRow("bin 0: (-90, 50)") << 0 << -40.f << -200.f << 25.f;
        // Here 200 and b* -200 are the open limits, which leaves a* above 40 as the real demand.
        QTest::newRow("bin 312: (100, 0)") << 312 << 200.f << 40.f << -200.f;
    }
    void binPicksColour()
    {
        QFETCH(int, bin);
        QFETCH(float, aBelow);
        QFETCH(float, aAbove);
        QFETCH(float, bAbove);
        install(MiniNet::biases(bin, 30));
        QImage grey(64, 48, QImage::Format_RGB888);
        grey.fill(QColor(119, 119, 119)); // L* about 50
        // The input is one flat grey, so the mean over the picture can stand for its pixels.
        const cv::Scalar mean = cv::mean(labOf(Colorize::colorize(grey)));
        QVERIFY2(mean[1] < aBelow && mean[1] > aAbove && mean[2] > bAbove,
                 qPrintable(QStringLiteral("a* %1 b* %2").arg(mean[1]).arg(mean[2])));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("broken"); // what is wrong
        QTest::addColumn<QString>("logLine");
        QTest::newRow("no weights") << "no caffemodel" << "cant open colorization_release_v2.caffemodel";
        QTest::newRow("no description") << "no prototxt" << "cant open colorization_deploy_v2.prototxt";
        QTest::newRow("corrupt description") << "corrupt prototxt" << "colorize: the network failed";
        QTest::newRow("corrupt weights") << "corrupt caffemodel" << "colorize: the network failed";
        QTest::newRow("layers missing") << "no class8_ab" << "colorize: the network has no layer class8_ab";
        // The two input rows fail at different places: a grey image converts to a one-channel
        // matrix and is refused for its channels, while RGB16 is refused by the conversion to a
        // matrix.
        QTest::newRow("one-channel input") << "grey input" << "colorize: a colour image is needed";
        QTest::newRow("unsupported input") << "RGB16 input" << "Can't read image from file: ";
    }
    void failures()
    {
        QFETCH(QString, broken);
        QFETCH(QString, logLine);
        install(MiniNet::biases());
        const QString description = modelFolder() + '/' + MiniNet::DescriptionName;
        const QString weights = modelFolder() + '/' + MiniNet::WeightsName;
        // WriteOnly empties the old file first. The QFile is destroyed when the lambda returns, so
        // the bytes are on disk before colorize opens the file.
        auto overwrite = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QImage input = greyRamp(QSize(32, 32), 50, 200);
        // The strings must match the rows above exactly: a label that fits no branch leaves the
        // network intact, and the null check below then fails. The class8_ab case cuts the
        // description just before that layer, so it still parses but ends too early.
        if (broken == "no caffemodel")
            QVERIFY(QFile::remove(weights));
        else if (broken == "no prototxt")
            QVERIFY(QFile::remove(description));
        else if (broken == "corrupt prototxt")
            QVERIFY(overwrite(description, "layer { name: \"x\" type: \x01\x02 {{{"));
        else if (broken == "corrupt caffemodel")
            QVERIFY(overwrite(weights, QByteArray("\x0a\xff\xff\xff\xff\x0f garbage")));
        else if (broken == "no class8_ab")
            QVERIFY(overwrite(description, MiniNet::description().left(MiniNet::description().indexOf("layer { name: \"class8_ab\""))));
        else if (broken == "grey input")
            input = input.convertToFormat(QImage::Format_Grayscale8);
        else if (broken == "RGB16 input")
            input = input.convertToFormat(QImage::Format_RGB16);
        // The capture starts after the damage is done and before the call, so it holds the
        // messages of colorize.
        TestSupport::LogCapture log;
        QVERIFY(Colorize::colorize(input).isNull());
        QVERIFY2(log.contains(logLine), qPrintable(log.messages().join('\n')));
        if (broken == "no caffemodel") // the description was read first
            QVERIFY(!log.contains(QStringLiteral("cant open colorization_deploy_v2.prototxt")));
    }

    void hullPoints()
    {
        // The array is flat, with the a* of all bins first and then the b* of all bins: bin i is
        // (p[i], p[bins + i]).
        const auto &p = colorizeHullPoints;
        const int bins = MiniNet::Bins;
        QCOMPARE(int(p.size()), 2 * bins);
        QCOMPARE(qMakePair(p[0], p[bins]), qMakePair(-90.f, 50.f));
        QCOMPARE(qMakePair(p[1], p[bins + 1]), qMakePair(-90.f, 60.f));
        QCOMPARE(qMakePair(p[5], p[bins + 5]), qMakePair(-80.f, 20.f));
        QCOMPARE(qMakePair(p[bins - 1], p[2 * bins - 1]), qMakePair(100.f, 0.f));
        // The bins are ordered by a* and then b* on a grid of 10. A neighbour either has the same
        // a* and b* + 10, or a* + 10 with b* starting anew, as at bin 5 with (-80, 20). Multiples
        // of ten are exact in float, so == is sound.
        for (int i = 1; i < bins; ++i) {
            const bool sameA = p[size_t(i)] == p[size_t(i - 1)];
            QVERIFY(sameA ? p[size_t(bins + i)] == p[size_t(bins + i - 1)] + 10 : p[size_t(i)] == p[size_t(i - 1)] + 10);
        }
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("expected");
        // The ending brings its own dot and replaces everything from the last dot of the file
        // name. If only a folder has a dot, or nothing has, the result is empty.
        QTest::newRow("dot in folder and file") << "C:/photos/a.b/old.jpg" << ".png" << "C:/photos/a.b/old_colorized.png";
        QTest::newRow("no dot") << "photo" << ".png" << "";
        QTest::newRow("dot only in folder") << "/photos/a.b/old" << ".jpg" << "";
        QTest::newRow("two dots") << "/p/old.photo.tif" << ".jpg" << "/p/old.photo_colorized.jpg";
    }
    void fileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, ending);
        QFETCH(QString, expected);
        QCOMPARE(colorizedFileName(path, ending), expected);
    }

    void conversions_data()
    {
        QTest::addColumn<int>("format");
        // -1 in this column and the next marks a format that the conversion refuses.
        QTest::addColumn<int>("matrixType");
        QTest::addColumn<int>("backFormat");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << CV_8UC4 << int(QImage::Format_ARGB32);
        // A matrix does not record that its colours are premultiplied, so the bytes come back
        // unchanged but labelled as plain ARGB32.
        QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << CV_8UC4
                                              << int(QImage::Format_ARGB32);
        // The unused fourth byte is dropped on the way, so the image returns as RGB888 instead of
        // RGB32.
        QTest::newRow("RGB32") << int(QImage::Format_RGB32) << CV_8UC3 << int(QImage::Format_RGB888);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << CV_8UC3 << int(QImage::Format_RGB888);
        QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << CV_8UC1 << int(QImage::Format_Grayscale8);
        QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << CV_8UC1 << int(QImage::Format_Grayscale8);
        QTest::newRow("RGB16 unsupported") << int(QImage::Format_RGB16) << -1 << -1;
        QTest::newRow("null") << int(QImage::Format_Invalid) << -1 << -1;
    }
    void conversions()
    {
        QFETCH(int, format);
        QFETCH(int, matrixType);
        QFETCH(int, backFormat);
        // An odd width, so 3-byte rows are padded.
        QImage rgba(7, 3, QImage::Format_ARGB32);
        // Half transparency makes premultiplied bytes differ from plain ones, 200 becoming about
        // 100, so a conversion that undid the premultiplication would fail the byte comparison
        // below.
        rgba.fill(qRgba(200, 100, 50, 128));
        const QImage image = format == QImage::Format_Invalid ? QImage() : rgba.convertToFormat(QImage::Format(format));
        TestSupport::LogCapture log;
        const cv::Mat m = qImageToCvMat(image, true);
        if (matrixType < 0) {
            QVERIFY(m.empty());
            QVERIFY(log.contains(QStringLiteral("QImageToCvMat() - QImage format not handled in switch: %1").arg(format)));
            return;
        }
        QCOMPARE(m.type(), matrixType);
        QCOMPARE(m.size(), cv::Size(7, 3));
        QVERIFY(m.data != image.constBits()); // a copy
        // at takes the row first, so (2, 6) is the pixel x = 6, y = 2, whose four bytes start at 6
        // * 4 = 24.
        if (matrixType == CV_8UC4)
            QCOMPARE(m.at<cv::Vec4b>(2, 6), cv::Vec4b(image.constScanLine(2)[24], image.constScanLine(2)[25],
                                                      image.constScanLine(2)[26], image.constScanLine(2)[27]));
        if (matrixType == CV_8UC3) // B, G, R
            QCOMPARE(m.at<cv::Vec3b>(2, 6), cv::Vec3b(qBlue(image.pixel(6, 2)), qGreen(image.pixel(6, 2)), qRed(image.pixel(6, 2))));
        if (format == QImage::Format_Indexed8) // the index, not a grey of the colour
            QCOMPARE(int(m.at<uchar>(2, 6)), image.pixelIndex(6, 2));
        const QImage back = cvMatToQImage(m);
        QCOMPARE(int(back.format()), backFormat);
        QCOMPARE(back.size(), image.size());
        // A row of 7 pixels at 4 bytes is 28 bytes. Indexed8 is left out of the pixel comparison
        // after this, as its palette is gone and the indices return as greys.
        if (backFormat == QImage::Format_ARGB32) // the bytes unchanged
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(back.constScanLine(2)), 28),
                     QByteArray(reinterpret_cast<const char *>(image.constScanLine(2)), 28));
        else if (format != QImage::Format_Indexed8)
            QCOMPARE(back.pixel(6, 2), image.convertToFormat(back.format()).pixel(6, 2));
        // The image owns its pixels: it outlives the matrix.
        QVERIFY(back.constBits() != m.data);
    }

    void unsupportedMatrix()
    {
        TestSupport::LogCapture log;
        QVERIFY(cvMatToQImage(cv::Mat(4, 4, CV_16UC3, cv::Scalar(1, 2, 3))).isNull());
        QVERIFY(log.contains(QStringLiteral("cvMatToQImage() - cv::Mat image type not handled in switch: %1").arg(CV_16UC3)));
    }
};

QTEST_MAIN(TestColorizeNet)
#include "tst_colorizenet.moc"
