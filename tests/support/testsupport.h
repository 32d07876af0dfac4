#pragma once
// Shared helpers of the test programs. Linking them in also gives every test
// a fresh temporary HOME, test-mode standard paths and the editor's identity.
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace TestSupport {

// Absolute path of a fixture prepared by scripts/setup.sh (the folder .fixtures).
QString fixture(const QString &name);
// Folder of the shipped data in the build tree.
QString dataDir();
// The temporary HOME of this test program.
QString homeDir();

// While it lives, this process and the programs it starts read and write numbers as a German
// user's do (decimal comma, from the locale scripts/setup.sh compiles into the fixtures).
// active() is false when that locale is missing.
class CommaDecimals
{
public:
    CommaDecimals();
    ~CommaDecimals();
    CommaDecimals(const CommaDecimals &) = delete;
    CommaDecimals &operator=(const CommaDecimals &) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
};

void captureMessage(const QString &message);
void setUpTestEnvironment();

// Collects the Qt log messages written while it lives (from any thread).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    // Number of messages that contain text.
    int count(const QString &text) const;
    bool contains(const QString &text) const { return count(text) > 0; }
    void clear();

private:
    friend void captureMessage(const QString &);
    void add(const QString &message);
    QStringList m_messages;
};

// Caps the address space of this process at its present size plus headroom while it lives,
// so a test that would allocate beyond that fails instead of taking the machine's memory.
// Under AddressSanitizer (which reserves terabytes) the cap is not set: active() is false.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(qint64 headroom);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap &) = delete;
    AddressSpaceCap &operator=(const AddressSpaceCap &) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
    quint64 m_previous = 0;
};

// Runs call(0) … call(count - 1) on several threads at once and waits for them.
// Plain threads: their start and join are known to the thread sanitizer.
template <typename Call>
void runOnThreads(int count, Call call)
{
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = std::max(2, std::min(8, QThread::idealThreadCount())); t > 0; --t)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                call(i);
        });
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace TestSupport
