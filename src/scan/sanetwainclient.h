#pragma once
// Acquisition sources backed by SANE: devices are the sources, "mode" the pixel
// type, the br-x/br-y range the bed, tl/br the frame, "resolution" the resolutions.
#include "twainclient.h"

#include <sane/sane.h>

#include <QByteArray>

#include <atomic>

class QThread;

// The program that lists the devices: ferrowsearch beside the library (or program)
// holding this code, or in its installed module folder.
QString saneSearchProgram();
// Searches run program instead; an empty one restores the default.
void setSaneSearchProgram(const QString &program);

class SaneTwainClient : public TwainClient
{
    Q_OBJECT
public:
    explicit SaneTwainClient(QObject *parent = nullptr);
    ~SaneTwainClient() override;

    bool loadSourceManager() override;
    int sourceCount() const override;
    QString sourceName(int index) const override;
    bool selectSource(int index) override;
    bool hasSelectedSource() const override;
    void openSource() override;
    bool isSourceOpen() const override;

    bool getUnits(int &current) override;
    bool getXResolution(double &current, QVector<double> &values) override;
    bool getYResolution(double &current, QVector<double> &values) override;
    bool getPhysicalWidth(double &value) override;
    bool getPhysicalHeight(double &value) override;

    bool setPixelType(int type) override;
    bool setXResolution(double dpi) override;
    bool setYResolution(double dpi) override;
    bool setImageLayout(double left, double top, double right, double bottom) override;

    bool enableSource(bool showUI) override;
    void disableSource() override;
    bool transferProgress(int &linesRead, int &linesExpected) const override;
    QString errorText(int errorCode) const override;

    struct Transfer
    {
        SANE_Status status = SANE_STATUS_GOOD;
        QImage image;
    };
    // Written by the transfer's worker, read by the dialog.
    struct Progress
    {
        std::atomic<int> linesRead{0};
        std::atomic<int> linesExpected{0};
    };

private:
    struct Device
    {
        QByteArray name;
        QString label;
    };

    int optionIndex(const char *name) const;
    const SANE_Option_Descriptor *activeDescriptor(int option) const;
    bool readNumber(const char *name, double &value) const;
    bool writeNumber(const char *name, double value);
    bool readResolution(const char *name, double &current, QVector<double> &values) const;
    bool readBedSize(const char *name, double &value) const;
    int geometryUnit() const;
    void closeSource();
    void startTransfer();
    void finishTransfer(quint64 generation, const Transfer &result);
    void stopWorker();

    bool m_initialised = false;
    QVector<Device> m_devices;
    int m_selected = -1;
    int m_openIndex = -1;
    SANE_Handle m_handle = nullptr;
    QThread *m_worker = nullptr;
    std::atomic<bool> m_stop{false};
    Progress m_progress;
    quint64 m_generation = 0;
    bool m_enabled = false;
    int m_imageIndex = 0;
};
