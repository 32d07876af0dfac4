#pragma once
// Image algorithms of the patch tool: the lasso selection with its outline band,
// the membrane fill of a masked area from its surroundings and the patch that
// carries a source texture into a destination area.
#include <QImage>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QVector>

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>

// Fills the polygon, its outline included, into an 8-bit single-channel matrix with 255.
// Points are truncated toward zero; fewer than 3 points draw nothing.
void fillPolygonMask(cv::Mat &mask, const QPolygonF &polygon);

// Replaces every pixel of the 24-bit image whose mask value is non-zero by the mean of
// the boundary pixels (mask 0 with a non-zero 8-neighbour) weighted by one over their
// squared distance. Without a boundary pixel the image stays as it is.
void fillFromBoundary(QImage &image, const QImage &mask);

// The patch of the mask's shape with the texture of the image at (sx, sy) and the colour
// of the image's surroundings at (dx, dy): an image with the mask as alpha channel, and in
// position the image point of its top-left pixel. Null when the source lies wholly outside
// the image.
QImage makePatchImage(const QImage &image, const QImage &mask, int dx, int dy, int sx, int sy, QPoint *position);

class PatchTool : public QObject
{
    Q_OBJECT
public:
    struct ColorHistogram {
        explicit ColorHistogram(int count)
            : size(count), counts(new uint32_t[count]())
        {
        }
        int size;
        std::unique_ptr<uint32_t[]> counts;
        void clear();
    };
    using Span = QPair<int, int>;

    PatchTool();
    ~PatchTool() override;

    // Keeps the lasso clipped to an image of width x height, its runs per row and the
    // outline band (255 on the outline falling to about 15 some 8 pixels away).
    void setSelection(int width, int height, const QPolygonF &lasso);

    // The most frequent colour of the selection (coarse to fine); outputs stay when the
    // selection holds no pixel.
    void calcMaxHistogramColorInSelected(const QImage &image, const QRect &rect, int &c0, int &c1, int &c2);
    // The area inpainted (Telea) and box-blurred with blurSize when it is at least 1.
    cv::Mat inpaintImage(const cv::Mat &image, const QPolygonF &area, int radius, int blurSize);
    // A copy of the 3-channel matrix with the selected source pixels copied to the destination.
    cv::Mat copySelection(const cv::Mat &matrix, const QPolygonF &destination, const QPolygonF &source);
    // The patch made in the Lab colour space over an inpainted background.
    cv::Mat applyMy(cv::Mat image, const QPolygonF &destination, const QPolygonF &source);
    QImage bluredImage(const QImage *image, int kernel);
    QImage highPassFilter(const QImage *image);

    QPolygon selection;
    QVector<QVector<Span>> spans;
    cv::Mat outlineMask;

signals:
    void previewReady();
    void applyReady();
    void patchSimpleReady();

private:
    // The four histograms (2, 4, 6 and 8 bits per channel), made on first use.
    struct Histograms;
    Histograms &histograms();
    std::unique_ptr<Histograms> m_histograms;
};
