/*
 * Stands in for a scanner so that dialog code can run without hardware. The caller describes the
 * devices and picks an outcome; selecting and opening a device makes its answers available, and
 * the setters write what they are given to a shared log. Enabling the source queues the outcome,
 * which then arrives as signals from the event loop.
 */
#pragma once
// A scripted acquisition source for the scan dialog tests.
#include "twainclient.h"

#include <QMetaObject>
#include <QRectF>

#include <functional>
#include <vector>

// The defaults describe a device that opens and answers everything. Clearing an answers flag makes
// the matching getter return false and leave its output argument untouched.
struct FakeDevice
{
    QString name;
    bool opens = true;
    int units = Twain::UnitInches;
    bool answersUnits = true;
    double xCurrent = 300, yCurrent = 300;
    QVector<double> xList{100, 200, 300, 600}, yList{100, 200, 300, 600};
    bool answersSize = true;
    double physicalWidth = 8.5, physicalHeight = 11.7;
};

// Each list keeps its own call order, but the order between different lists is not recorded.
struct FakeLog
{
    std::vector<int> pixelTypes;
    std::vector<QRectF> frames;
    std::vector<double> xResolutions, yResolutions;
    std::vector<bool> enables;
    int disables = 0;
};

class FakeScanSource : public TwainClient
{
public:
    // Nothing accepts the enable call and then stays silent; Refuse makes the call itself fail.
    enum class Outcome { Image, TwoImages, Error, Cancel, Nothing, Refuse };

    // The log is borrowed and used unchecked, so it must be non-null and outlive the source.
    FakeScanSource(QVector<FakeDevice> devices, FakeLog *log, Outcome outcome, QSize imageSize = QSize(40, 30))
        : m_devices(std::move(devices)), m_log(log), m_outcome(outcome), m_imageSize(imageSize)
    {
    }

    // Runs on the thread that looks for the sources; none means the manager loads at once.
    std::function<bool()> load;

    bool loadSourceManager() override { return load ? load() : true; }
    int sourceCount() const override { return m_devices.size(); }
    QString sourceName(int i) const override { return m_devices.value(i).name; }
    bool selectSource(int i) override
    {
        // An invalid index also drops the earlier selection.
        m_selected = i >= 0 && i < m_devices.size() ? i : -1;
        return m_selected >= 0;
    }
    bool hasSelectedSource() const override { return m_selected >= 0; }
    void openSource() override
    {
        // A device that will not open gives no error here; callers find out from isSourceOpen().
        if (m_selected >= 0 && m_devices.at(m_selected).opens)
            m_open = m_selected;
    }
    // Selecting another device makes this false, as the open index must match the selected one.
    bool isSourceOpen() const override { return m_selected >= 0 && m_open == m_selected; }
    bool getUnits(int &u) override
    {
        if (!dev().answersUnits)
            return false;
        u = dev().units;
        return true;
    }
    bool getXResolution(double &c, QVector<double> &l) override
    {
        c = dev().xCurrent;
        l = dev().xList;
        return true;
    }
    bool getYResolution(double &c, QVector<double> &l) override
    {
        c = dev().yCurrent;
        l = dev().yList;
        return true;
    }
    bool getPhysicalWidth(double &v) override
    {
        if (dev().answersSize)
            v = dev().physicalWidth;
        return dev().answersSize;
    }
    bool getPhysicalHeight(double &v) override
    {
        if (dev().answersSize)
            v = dev().physicalHeight;
        return dev().answersSize;
    }
    bool setPixelType(int t) override { return m_log->pixelTypes.push_back(t), true; }
    bool setXResolution(double d) override { return m_log->xResolutions.push_back(d), true; }
    bool setYResolution(double d) override { return m_log->yResolutions.push_back(d), true; }
    bool setImageLayout(double l, double t, double r, double b) override
    {
        // The arguments are edges, not sizes: 1, 2, 5, 8 is logged as a frame 4 wide and 6 high.
        m_log->frames.push_back(QRectF(QPointF(l, t), QPointF(r, b)));
        return true;
    }
    bool enableSource(bool showUI) override
    {
        // Logged before the refusal check, so refused attempts count too.
        m_log->enables.push_back(showUI);
        if (m_outcome == Outcome::Refuse)
            return false;
        // Events arrive later, through the caller's event loop.
        QMetaObject::invokeMethod(this, [this] { deliver(0); }, Qt::QueuedConnection);
        return true;
    }
    void disableSource() override { ++m_log->disables; }

private:
    // Needs a valid selection, and so do the getters that use it.
    const FakeDevice &dev() const { return m_devices.at(m_selected); }
    void deliver(int index)
    {
        switch (m_outcome) {
        case Outcome::Image:
        case Outcome::TwoImages: {
            QImage image(m_imageSize, QImage::Format_RGB888);
            image.fill(index == 0 ? Qt::red : Qt::blue);
            bool cancel = false;
            // The receiver sets the flag through a pointer to a local, so it must be connected
            // directly. Setting it after the red image holds back the blue one.
            emit twainAcquire(index, image, &cancel);
            if (!cancel && m_outcome == Outcome::TwoImages && index == 0)
                deliver(1);
            break;
        }
        case Outcome::Error:
            emit acquireError(0, 9, 0);
            break;
        case Outcome::Cancel:
            emit acquireCancel(0);
            break;
        default:
            break;
        }
    }

    QVector<FakeDevice> m_devices;
    FakeLog *m_log;
    Outcome m_outcome;
    QSize m_imageSize;
    int m_selected = -1;
    int m_open = -1;
};
