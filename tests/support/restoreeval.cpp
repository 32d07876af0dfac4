/*
 * Scores a restoration model by comparing its output with the clean photo. judgeClean() restores
 * an undamaged photo and measures how much changed; judgeDamaged() first damages it through
 * PhotoDamage, then measures the damaged, restored and baseline() versions inside the mask and the
 * restored one away from it. When the restoration fails, both return with the scores still at
 * zero. The OpenCV steps read QImage pixels through Mat views, so the image has to outlive its
 * view.
 */
#include "restoreeval.h"

#include "photodamage.h"
#include "restore/photorestore.h"

#include <QFile>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <cstring>

namespace RestoreEval {

namespace {

cv::Mat matOf(const QImage &rgb) // RGB888 view
{
    // The Mat points into the image's own buffer and takes its stride, because QImage pads rows to
    // four bytes. The const_cast only satisfies the constructor: writing through the view would
    // bypass QImage's copy-on-write.
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()));
}

quint32 seedOf(const QString &name)
{
    // An FNV-1a style hash over the UTF-16 units. It depends on the name alone, so a photo gets
    // the same seed in each run.
    quint32 h = 2166136261u;
    for (const QChar c : name)
        h = (h ^ c.unicode()) * 16777619u;
    return h;
}

} // namespace

QStringList photos(const QString &listFile, bool heldOut)
{
    QFile file(listFile);
    QStringList out;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QByteArray want = heldOut ? "heldout" : "tuning";
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A path with a space in it splits into more than two parts, and its line is skipped.
        if (parts.size() == 2 && parts[0] == want)
            out << QString::fromUtf8(parts[1]);
    }
    return out;
}

QImage restored(const QImage &photo, const PhotoRestore::Model &model, int threads)
{
    const QImage source = photo.convertToFormat(QImage::Format_RGBA8888);
    QImage out(source.size(), QImage::Format_RGBA8888);
    PhotoRestore::Run run;
    run.threads = threads;
    std::string error;
    if (!PhotoRestore::restore(source.constBits(), out.bits(), source.width(), source.height(), model, run, error))
        return QImage();
    return out;
}

QImage baseline(const QImage &damaged)
{
    const QImage rgb = damaged.convertToFormat(QImage::Format_RGB888);
    const cv::Mat image = matOf(rgb);
    cv::Mat grey, top, black;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9));
    // Top-hat keeps bright details too narrow for the 9 pixel element, black-hat the dark ones; a
    // pixel enters the mask when it stands out by more than 25 levels either way.
    cv::morphologyEx(grey, top, cv::MORPH_TOPHAT, element);
    cv::morphologyEx(grey, black, cv::MORPH_BLACKHAT, element);
    cv::Mat mask = (top > 25) | (black > 25);
    cv::dilate(mask, mask, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::Mat filled;
    cv::inpaint(image, mask, filled, 3, cv::INPAINT_TELEA);
    QImage out(rgb.size(), QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(out.scanLine(y), filled.ptr(y), size_t(out.width()) * 3);
    return out;
}

QImage farFrom(const QImage &mask, int distance)
{
    const QImage m = mask.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat set(m.height(), m.width(), CV_8U, const_cast<uchar *>(m.constBits()), size_t(m.bytesPerLine()));
    cv::Mat near;
    // The element reaches distance - 1 pixels from its centre: for 4 it is 7 wide and reaches 3,
    // so a pixel 4 away stays unset. distance must be at least 1.
    cv::dilate(set, near, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * distance - 1, 2 * distance - 1)));
    QImage out(m.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < out.height(); ++y) {
        const uchar *n = near.ptr<uchar>(y);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            o[x] = n[x] ? 0 : 255;
    }
    return out;
}

double shareWithin(const QImage &a, const QImage &b, int levels)
{
    const QImage pa = a.convertToFormat(QImage::Format_RGB888), pb = b.convertToFormat(QImage::Format_RGB888);
    qint64 close = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const uchar *ra = pa.constScanLine(y), *rb = pb.constScanLine(y);
        for (int x = 0; x < pa.width(); ++x) {
            bool ok = true;
            for (int c = 0; c < 3; ++c)
                ok = ok && std::abs(int(ra[3 * x + c]) - int(rb[3 * x + c])) <= levels;
            close += ok;
        }
    }
    return double(close) / double(qint64(pa.width()) * pa.height());
}

Clean judgeClean(const QImage &clean, const PhotoRestore::Model &model)
{
    Clean c;
    const QImage result = restored(clean, model);
    if (result.isNull())
        return c;
    QImage none(clean.size(), QImage::Format_Grayscale8);
    none.fill(0);
    // An empty mask with inside false selects the whole photo. The cap keeps the score finite when
    // the restoration changed nothing and psnr() returns infinity.
    c.psnr = std::min(99.0, PhotoDamage::psnr(result, clean, none, false));
    c.within8 = shareWithin(result, clean, 8);
    return c;
}

Damaged judgeDamaged(const QImage &clean, const QString &name, double grain, const PhotoRestore::Model &model)
{
    Damaged d;
    d.grain = grain;
    const int kinds = PhotoDamage::Scratches | PhotoDamage::FilmScratches | PhotoDamage::Dust | PhotoDamage::Fold |
                      PhotoDamage::Wider;
    const PhotoDamage::Damaged damaged = PhotoDamage::damage(clean, kinds, grain, 1.0, seedOf(name));
    const QImage result = restored(damaged.photo, model);
    if (result.isNull())
        return d;
    d.inBefore = PhotoDamage::psnr(damaged.photo, clean, damaged.mask, true);
    d.inAfter = PhotoDamage::psnr(result, clean, damaged.mask, true);
    d.inBaseline = PhotoDamage::psnr(baseline(damaged.photo), clean, damaged.mask, true);
    d.far = std::min(99.0, PhotoDamage::psnr(result, clean, farFrom(damaged.mask, FarDistance), true));
    return d;
}

} // namespace RestoreEval
