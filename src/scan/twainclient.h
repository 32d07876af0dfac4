#pragma once
// The acquisition source interface of the scan dialog: a source manager that
// lists sources, opens one, reads and sets its capabilities and delivers one
// image per acquisition through events on the caller's thread.
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace Twain {
// Unit codes.
constexpr int UnitInches = 0;
constexpr int UnitCentimeters = 1;
constexpr int UnitPixels = 5;
// Pixel types.
constexpr int PixelBW = 0;
constexpr int PixelGray = 1;
constexpr int PixelRGB = 2;
} // namespace Twain

class TwainClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TwainClient() override = default;

    // Loads and opens the source manager; false when it is not available.
    virtual bool loadSourceManager() = 0;

    virtual int sourceCount() const = 0;
    virtual QString sourceName(int index) const = 0;
    // Makes the source of index the selected one; false (nothing selected) when there is none.
    virtual bool selectSource(int index) = 0;
    virtual bool hasSelectedSource() const = 0;
    virtual void openSource() = 0;
    virtual bool isSourceOpen() const = 0;

    // Capability reads; each answers false and leaves its outputs unchanged when
    // the source does not answer. A resolution offered neither as a list nor as
    // a range gives an empty list.
    virtual bool getUnits(int &current) = 0;
    virtual bool getXResolution(double &current, QVector<double> &values) = 0;
    virtual bool getYResolution(double &current, QVector<double> &values) = 0;
    virtual bool getPhysicalWidth(double &value) = 0;
    virtual bool getPhysicalHeight(double &value) = 0;

    virtual bool setPixelType(int type) = 0;
    virtual bool setXResolution(double dpi) = 0;
    virtual bool setYResolution(double dpi) = 0;
    // Frame in the source's current units.
    virtual bool setImageLayout(double left, double top, double right, double bottom) = 0;

    // Starts an acquisition; its outcome arrives later as one of the three signals.
    virtual bool enableSource(bool showUI) = 0;
    // Stops a running acquisition and returns the source to its idle state.
    virtual void disableSource() = 0;
    // Lines of the current page read so far and expected (0 when the source does not tell);
    // false when the source reports no progress.
    virtual bool transferProgress(int &linesRead, int &linesExpected) const
    {
        Q_UNUSED(linesRead);
        Q_UNUSED(linesExpected);
        return false;
    }

    // The source's own words for an error code of acquireError.
    virtual QString errorText(int errorCode) const { return QString::number(errorCode); }

signals:
    // One image has arrived; a handler that sets *cancel stops further transfers.
    void twainAcquire(int index, const QImage &image, bool *cancel);
    void acquireError(int index, int errorCode, int additional);
    void acquireCancel(int index);
};

// Makes the client that new scan dialogs use (SANE unless a test sets another).
using TwainClientFactory = std::function<std::unique_ptr<TwainClient>()>;
std::unique_ptr<TwainClient> createTwainClient();
void setTwainClientFactory(TwainClientFactory factory);
