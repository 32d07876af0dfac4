/*
 * Prepares the process for a test program and provides scoped helpers that change process-wide
 * state while they live. The start-up function registered at the end runs setUpTestEnvironment()
 * during construction of the QCoreApplication, so home, paths and identity are in place before the
 * tests run. LogCapture objects enter themselves in a shared list, and a single message handler
 * feeds them before passing the message on. g_mutex guards that list, the captured messages and
 * the previous handler.
 */
#include "testsupport.h"
#include "setupsteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <vector>

namespace TestSupport {

namespace {
QMutex g_mutex;
std::vector<LogCapture *> g_captures;
QtMessageHandler g_previous = nullptr;
std::unique_ptr<QTemporaryDir> g_home;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Called outside the lock below because it takes g_mutex itself, and a QMutex is not recursive
    // by default.
    captureMessage(message);
    // A worker's message may come as the last capture ends on another thread.
    QtMessageHandler previous;
    {
        QMutexLocker lock(&g_mutex);
        previous = g_previous;
    }
    if (previous)
        previous(type, context, message);
}

std::vector<void (*)()> &setUpSteps()
{
    // Built on first use: addSetUpStep() is called from static initialisers, which may run before
    // the globals of this file exist.
    static std::vector<void (*)()> steps;
    return steps;
}

} // namespace

namespace {
bool underAddressSanitizer();
}

void addSetUpStep(void (*step)()) { setUpSteps().push_back(step); }

void setUpTestEnvironment()
{
    // SANE unloads its backends at exit, before LeakSanitizer reports: kept loaded, their
    // leaks carry the library's name and the suppressions match them.
    if (underAddressSanitizer())
        dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    g_home.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tessaly-test-XXXXXX")));
    qputenv("HOME", QFile::encodeName(g_home->path()));
    // If set, these would take precedence over HOME and lead outside the temporary folder.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    QStandardPaths::setTestModeEnabled(true);
    // The editor's identity; a test of another program sets its own in initTestCase.
    QCoreApplication::setOrganizationName(QStringLiteral("Vek Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    if (qEnvironmentVariableIsEmpty("TESSALY_DATA_DIR"))
        qputenv("TESSALY_DATA_DIR", TESSALY_TEST_DATA_DIR);
    // Steps come after the identity because one may use QSettings(), which finds its file by
    // organisation and application name.
    for (void (*step)() : setUpSteps())
        step();
}

void captureMessage(const QString &message)
{
    QMutexLocker lock(&g_mutex);
    for (LogCapture *c : g_captures)
        c->add(message);
}

CommaDecimals::CommaDecimals()
{
    qputenv("LOCPATH", QFile::encodeName(fixture(QStringLiteral("locale"))));
    // LC_ALL would outrank LC_NUMERIC, so it has to go. The variables serve started programs;
    // setlocale() switches this process.
    qunsetenv("LC_ALL");
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',';
}

CommaDecimals::~CommaDecimals()
{
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LC_NUMERIC");
    qunsetenv("LOCPATH");
}

QString fixture(const QString &name) { return QDir(QStringLiteral(TESSALY_FIXTURES_DIR)).filePath(name); }
QString dataDir() { return QString::fromLocal8Bit(qgetenv("TESSALY_DATA_DIR")); }
QString homeDir() { return g_home ? g_home->path() : QDir::homePath(); }

// The handler is installed while a capture lives, on top of the one QtTest installs.
LogCapture::LogCapture()
{
    QMutexLocker lock(&g_mutex);
    // Only the first capture installs the handler. A second installation would return handler
    // itself as the previous one, and it would then call itself without end.
    if (g_captures.empty())
        g_previous = qInstallMessageHandler(handler);
    g_captures.push_back(this);
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&g_mutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
    if (g_captures.empty()) {
        // Kept: a message under way still goes on to it.
        qInstallMessageHandler(g_previous);
    }
}

void LogCapture::add(const QString &message) { m_messages.append(message); }

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return m_messages;
}

int LogCapture::count(const QString &text) const
{
    QMutexLocker lock(&g_mutex);
    int n = 0;
    for (const QString &m : m_messages)
        if (m.contains(text))
            ++n;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    m_messages.clear();
}

namespace {
bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

qint64 currentAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The value is in kB: "VmSize: 20480 kB" is cut after the colon, trimmed and split to 20480,
    // and times 1024 gives 20971520 bytes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
} // namespace

AddressSpaceCap::AddressSpaceCap(qint64 headroom)
{
    if (underAddressSanitizer())
        return;
    const qint64 now = currentAddressSpace();
    rlimit limit{};
    if (now <= 0 || getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    // Only the soft limit moves, since a process may raise that again up to the hard one. With 200
    // MiB in use and 100 MiB of headroom it becomes 300 MiB; a value above the hard limit leaves
    // the cap unset.
    limit.rlim_cur = rlim_t(now + headroom);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        return;
    m_active = setrlimit(RLIMIT_AS, &limit) == 0;
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (!m_active)
        return;
    rlimit limit{};
    // Read again so that the hard limit is passed back as it stands.
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace TestSupport

static void tessalyTestStartup() { TestSupport::setUpTestEnvironment(); }
Q_COREAPP_STARTUP_FUNCTION(tessalyTestStartup)
