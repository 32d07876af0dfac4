/*
 * Lists scanners through a separate search program and scans from the chosen one through SANE.
 * Loading the source manager fills the device list; a source is then selected, opened, set up
 * through its named options and enabled. Each page is read by a worker thread, which queues its
 * result back to the client's own thread; there the page is emitted and the next one started. A
 * generation number tells current results from stale ones, and the worker has to end before the
 * device handle is closed or a new transfer begins.
 */
#include "sanetwainclient.h"

#include "core/logging.h"
#include "devicelines.h"
#include "vekutils.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QThread>

#include <sane/saneopts.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Upper limit for the raw bytes of one frame, checked before each append in readFrame().
constexpr qint64 MaxImageBytes = qint64(1) << 30;
// Besides the devices, this caps the options walked and the entries read from a device's
// constraint lists, so a bad count cannot lead to an endless loop.
constexpr int MaxListLength = DeviceLines::MaxDevices;
// A network search takes some seconds; a program still searching after this is stopped.
constexpr int SearchTimeLimitMs = 60 * 1000;
constexpr qint64 MaxSearchOutput = qint64(1) << 20;
// Tried in order: the option of the one axis first, then the one both axes share.
const char *const XResolutionNames[] = {"x-resolution", "resolution"};
const char *const YResolutionNames[] = {"y-resolution", "resolution"};

double wordToDouble(SANE_Value_Type type, SANE_Word w) { return type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w); }

// Whole-number options are rounded to the nearest value, so 299.6 is written as 300 and not cut to
// 299.
SANE_Word doubleToWord(SANE_Value_Type type, double v)
{
    return type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
}

// Accepts null, so a failed descriptor lookup can be passed straight in. The size check guarantees
// at least one whole word to read.
bool isNumeric(const SANE_Option_Descriptor *d)
{
    return d && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && d->size >= int(sizeof(SANE_Word));
}

// One sample of a line as 0..255.
int sampleAt(const uchar *line, int i, int depth)
{
    if (depth == 8)
        return line[i];
    if (depth == 16) {
        quint16 v;
        std::memcpy(&v, line + 2 * i, 2);
        // Samples of 16 bits are in the machine's byte order; the high byte is kept, so 0xABCD
        // gives 0xAB.
        return v >> 8;
    }
    // Bits are packed with the leftmost pixel in the highest bit: sample 10 is in byte 1, shifted
    // down by 5.
    return ((line[i >> 3] >> (7 - (i & 7))) & 1) ? 255 : 0;
}

// Reads one frame completely into memory, then unpacks it into image. The first frame creates the
// image; the later passes of a three-pass scan fill in their colour. On false, status holds the
// reason.
bool readFrame(SANE_Handle h, const std::atomic<bool> &stop, SaneTwainClient::Progress &progress, QImage &image,
               SANE_Status &status, bool &lastFrame)
{
    status = sane_start(h);
    if (status != SANE_STATUS_GOOD)
        return false;
    // The parameters are asked for after sane_start because before it they are only an estimate.
    SANE_Parameters p;
    status = sane_get_parameters(h, &p);
    if (status != SANE_STATUS_GOOD)
        return false;
    lastFrame = p.last_frame;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    // Bits are rounded up to whole bytes: 1001 pixels of line art need 126 bytes. The 64-bit
    // product keeps a wide line from overflowing.
    const qint64 needed = (qint64(p.pixels_per_line) * channels * p.depth + 7) / 8;
    // The unpacking below relies on these checks: no sample lies beyond its line, and the format
    // is one that the switch can place in a pixel.
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixels_per_line <= 0 || p.bytes_per_line < needed
        || p.format > SANE_FRAME_BLUE) {
        status = SANE_STATUS_INVAL;
        return false;
    }
    progress.linesRead = 0;
    // SANE gives -1 lines when the length is not known in advance; this becomes 0 for the reader
    // of the progress.
    progress.linesExpected = std::max(0, int(p.lines));
    QByteArray data;
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        // Looked at between reads; a read that is already waiting is ended by the sane_cancel in
        // stopWorker().
        if (stop) {
            status = SANE_STATUS_CANCELLED;
            return false;
        }
        SANE_Int length = 0;
        status = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length);
        // End of file is the normal end of a frame, so it is turned into a good status.
        if (status == SANE_STATUS_EOF) {
            status = SANE_STATUS_GOOD;
            break;
        }
        if (status != SANE_STATUS_GOOD)
            return false;
        if (data.size() + qint64(length) > MaxImageBytes) {
            status = SANE_STATUS_NO_MEM;
            return false;
        }
        data.append(reinterpret_cast<const char *>(buffer.data()), length);
        progress.linesRead = int(std::min<qint64>(data.size() / p.bytes_per_line, INT_MAX));
    }
    // The height comes from the data received, not from the announced one, and an unfinished last
    // line is dropped: 2500 bytes at 1000 per line give 2 lines.
    const int lines = int(data.size() / p.bytes_per_line);
    if (lines <= 0) {
        status = SANE_STATUS_IO_ERROR;
        return false;
    }
    const bool colour = p.format != SANE_FRAME_GRAY;
    if (image.isNull()) {
        image = QImage(p.pixels_per_line, lines, colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
        if (image.isNull()) {
            status = SANE_STATUS_NO_MEM;
            return false;
        }
        // New image memory is not initialised; black leaves zero in the colours and rows that a
        // later, shorter pass does not reach.
        image.fill(Qt::black);
    } else if (image.width() != p.pixels_per_line || !colour) {
        // A later pass must be in colour and as wide as the first, or its pixels would not fit the
        // image already made.
        status = SANE_STATUS_INVAL;
        return false;
    }
    // A later pass can be longer than the first; its surplus rows are left out.
    const int rows = std::min(lines, image.height());
    for (int y = 0; y < rows; ++y) {
        const uchar *src = reinterpret_cast<const uchar *>(data.constData()) + qint64(y) * p.bytes_per_line;
        uchar *dst = image.scanLine(y);
        for (int x = 0; x < p.pixels_per_line; ++x) {
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                const int s = sampleAt(src, x, p.depth);
                dst[x] = uchar(p.depth == 1 ? 255 - s : s); // line art: a set bit is black
                break;
            }
            case SANE_FRAME_RGB:
                for (int c = 0; c < 3; ++c)
                    dst[3 * x + c] = uchar(sampleAt(src, 3 * x + c, p.depth));
                break;
            default: // one colour of a three-pass scan
                // Red, green and blue follow each other in the enumeration, giving offsets 0, 1
                // and 2: the green sample of pixel 5 goes to byte 16.
                dst[3 * x + (p.format - SANE_FRAME_RED)] = uchar(sampleAt(src, x, p.depth));
                break;
            }
        }
    }
    return true;
}

// Runs on the worker thread and gathers one page: a single frame for grey or RGB, up to three for
// separate colour passes. A page that is not complete comes back with a null image and a status
// other than good.
SaneTwainClient::Transfer runTransfer(SANE_Handle h, const std::atomic<bool> &stop, SaneTwainClient::Progress &progress)
{
    // Backends read through a pipe fed by a thread they start here; that thread
    // inherits this mask, so a write after the pipe was closed by a cancel gives
    // an error instead of a SIGPIPE that ends the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    SaneTwainClient::Transfer result;
    bool last = false;
    for (int frame = 0; frame < 3 && !last; ++frame) {
        if (!readFrame(h, stop, progress, result.image, result.status, last)) {
            result.image = QImage();
            return result;
        }
    }
    // Three frames are the most a page can need; a device that still announces more is refused.
    if (!last) {
        result.status = SANE_STATUS_INVAL;
        result.image = QImage();
    }
    return result;
}

// SANE is the process's, not a client's: the first client starts it and nothing ends it.
// Some backends free their device lists twice when started again after an exit, and an
// exit at the process's end would run after the libraries it needs are gone. Each client
// closes its own devices; the system takes the rest back with the process.
// It is started under the lock; its devices are listed by the search program.
QMutex saneLock;
// Read and written only under saneLock, as is the chosen program below.
bool saneStarted = false;
QString chosenSearchProgram;

enum class Search { Listed, NothingListed, Failed };

// Never negative, because the waiting calls of QProcess take -1 as no limit at all.
int remainingMs(const QDeadlineTimer &deadline) { return int(std::max<qint64>(0, deadline.remainingTime())); }

// Runs the search program, reading at most MaxSearchOutput bytes of its list;
// the reason is logged when it gives none.
Search runSearch(const QString &program, QByteArray &output)
{
    // By absolute path only: a bare name would be looked up on the command search path.
    if (!QDir::isAbsolutePath(program)) {
        TLOG_ERROR << "The scanner search program has no absolute path:" << program;
        return Search::Failed;
    }
    QProcess process;
    // The program's error text goes to this process's own error output, so it cannot mix with the
    // list read from standard output.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, QStringList(), QIODevice::ReadOnly);
    if (!process.waitForStarted(SearchTimeLimitMs)) {
        TLOG_ERROR << "The scanner search cannot be started:" << program << process.errorString();
        return Search::Failed;
    }
    // One deadline covers all rounds of the loop, so a program that sends its list in small pieces
    // does not gain a fresh limit with each piece.
    const QDeadlineTimer deadline(SearchTimeLimitMs);
    for (;;) {
        const bool more = process.waitForReadyRead(remainingMs(deadline));
        // Asking for one byte more than the limit tells a full list from one that is too long:
        // 1048576 bytes pass, 1048577 do not. The amount asked for stays at least 1, since the
        // loop ends once the limit is passed.
        output += process.read(MaxSearchOutput + 1 - output.size());
        const bool tooLong = output.size() > MaxSearchOutput;
        if (tooLong || (!more && process.state() != QProcess::NotRunning && deadline.hasExpired())) {
            TLOG_ERROR << "The scanner search stopped:"
                       << (tooLong ? "its list is too long" : "it gave no answer in time");
            process.kill();
            process.waitForFinished(5000);
            return Search::Failed;
        }
        if (more)
            continue;
        // Leaving only when nothing more arrived and the program has ended makes sure that its
        // last output was read above.
        if (process.state() == QProcess::NotRunning)
            break;
        // Its list has ended before the program: the program's end follows.
        process.waitForFinished(remainingMs(deadline));
    }
    // A crash leaves no meaningful exit code, so -1 stands in for it.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (code != DeviceLines::Listed && code != DeviceLines::NothingListed) {
        TLOG_ERROR << "The scanner search failed:" << program << code;
        return Search::Failed;
    }
    if (code == DeviceLines::NothingListed) {
        TLOG_ERROR << "SANE lists no devices";
        return Search::NothingListed;
    }
    return Search::Listed;
}

} // namespace

QString saneSearchProgram()
{
    {
        // The lock covers only the chosen name and is released before the file system is asked.
        QMutexLocker lock(&saneLock);
        if (!chosenSearchProgram.isEmpty())
            return chosenSearchProgram;
    }
    const QDir folder(QFileInfo(VekUtils::GetModuleFileNameStr()).absolutePath());
    const QString beside = folder.absoluteFilePath(QStringLiteral("ferrowsearch"));
    if (QFileInfo::exists(beside))
        return beside;
    // Returned without a check that it exists; if it does not, runSearch() logs that the program
    // cannot be started.
    return QDir::cleanPath(folder.absoluteFilePath(QStringLiteral(FERROW_LIBRARY_TO_MODULES "/ferrowsearch")));
}

void setSaneSearchProgram(const QString &program)
{
    QMutexLocker lock(&saneLock);
    chosenSearchProgram = program;
}

std::unique_ptr<TwainClient> makeSaneTwainClient() { return std::make_unique<SaneTwainClient>(); }

SaneTwainClient::SaneTwainClient(QObject *parent) : TwainClient(parent) {}

SaneTwainClient::~SaneTwainClient()
{
    closeSource();
}

// Once it has succeeded, further calls return at once. After a failed search m_initialised stays
// false, so a later call searches again; a search that finds nothing counts as success and leaves
// the list empty.
bool SaneTwainClient::loadSourceManager()
{
    if (m_initialised)
        return true;
    {
        QMutexLocker lock(&saneLock);
        SANE_Int version = 0;
        if (!saneStarted && sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
            TLOG_ERROR << "SANE cannot be initialised";
            return false;
        }
        saneStarted = true;
    }
    QByteArray output;
    // saneLock has to be free here: saneSearchProgram() takes it too, and it is not recursive.
    // Other clients are also not held up while the search runs.
    const Search search = runSearch(saneSearchProgram(), output);
    if (search == Search::Failed)
        return false;
    m_initialised = true;
    if (search == Search::NothingListed)
        return true;
    // Whole lines only: a last piece without its newline is not part of the list.
    const QList<QByteArray> lines = output.split('\n');
    std::vector<std::string> fields;
    for (int i = 0; i + 1 < lines.size() && m_devices.size() < MaxListLength; ++i) {
        if (!DeviceLines::parse(lines.at(i).toStdString(), fields)) {
            TLOG_ERROR << "The scanner search gave a line that is not a device:"
                       << VekUtils::LoggedText(lines.at(i)).toUtf8().constData();
            continue;
        }
        // The name is kept as raw bytes because sane_open() needs it exactly as listed; the label
        // is only for display.
        const QByteArray name = QByteArray::fromStdString(fields[0]);
        const QString vendor = QString::fromStdString(fields[1]);
        const QString model = QString::fromStdString(fields[2]);
        // Shown as text: no control or reordering characters, a sane length.
        const QString label = VekUtils::ShownText(
            QStringLiteral("%1 %2 (%3)")
                .arg(VekUtils::ShownText(vendor), VekUtils::ShownText(model), VekUtils::ShownText(QString::fromUtf8(name)))
                .trimmed());
        m_devices.append({name, label});
    }
    return true;
}

int SaneTwainClient::sourceCount() const { return m_devices.size(); }

QString SaneTwainClient::sourceName(int index) const
{
    return index >= 0 && index < m_devices.size() ? m_devices.at(index).label : QString();
}

bool SaneTwainClient::selectSource(int index)
{
    // A bad index also drops the earlier selection, but a device already open stays open until
    // closeSource().
    if (index < 0 || index >= m_devices.size()) {
        m_selected = -1;
        return false;
    }
    m_selected = index;
    return true;
}

bool SaneTwainClient::hasSelectedSource() const { return m_selected >= 0; }

// Reports no result: the caller asks isSourceOpen() afterwards. A device opened for an earlier
// selection is closed first, so a failed opening leaves none open.
void SaneTwainClient::openSource()
{
    if (m_selected < 0 || (m_handle && m_openIndex == m_selected))
        return;
    closeSource();
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(m_devices.at(m_selected).name.constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        TLOG_ERROR << "Scanner cannot be opened:" << m_devices.at(m_selected).label << sane_strstatus(status);
        return;
    }
    m_handle = handle;
    m_openIndex = m_selected;
}

// False as soon as another device is selected, even while the handle of the earlier one is still
// held.
bool SaneTwainClient::isSourceOpen() const { return m_handle && m_openIndex == m_selected; }

void SaneTwainClient::closeSource()
{
    // The worker reads through the handle, so it must have ended before sane_close().
    disableSource();
    if (m_handle)
        sane_close(m_handle);
    m_handle = nullptr;
    m_openIndex = -1;
}

// Finds an option by name, since its number differs between devices; -1 when no device is open or
// it lacks the option.
int SaneTwainClient::optionIndex(const char *name) const
{
    if (!m_handle)
        return -1;
    SANE_Int count = 0;
    // Option 0 of every SANE device holds the number of options, itself included, so the search
    // below starts at 1.
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    count = std::min<SANE_Int>(count, MaxListLength);
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i);
        if (d && d->name && std::strcmp(d->name, name) == 0)
            return i;
    }
    return -1;
}

// Takes the result of optionIndex() directly, -1 included. Inactive options count as absent, as
// their values cannot be used in the device's present state.
const SANE_Option_Descriptor *SaneTwainClient::activeDescriptor(int option) const
{
    if (option < 0)
        return nullptr;
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, option);
    return d && SANE_OPTION_IS_ACTIVE(d->cap) ? d : nullptr;
}

bool SaneTwainClient::readNumber(const char *name, double &value) const
{
    const int option = optionIndex(name);
    const SANE_Option_Descriptor *d = activeDescriptor(option);
    if (!isNumeric(d) || d->size > MaxListLength * int(sizeof(SANE_Word)))
        return false;
    // An option can hold several words and SANE fills all of d->size, so the buffer takes the
    // whole of it; only the first word is used.
    std::vector<SANE_Word> words(size_t(d->size) / sizeof(SANE_Word));
    if (sane_control_option(m_handle, option, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    value = wordToDouble(d->type, words.front());
    return true;
}

bool SaneTwainClient::writeNumber(const char *name, double value)
{
    const int option = optionIndex(name);
    const SANE_Option_Descriptor *d = activeDescriptor(option);
    // Only options of exactly one word are written: SANE reads d->size bytes from the address it
    // is given, and there is just one word there.
    if (!isNumeric(d) || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size != int(sizeof(SANE_Word)))
        return false;
    SANE_Word word = doubleToWord(d->type, value);
    // Success means the device accepted the value, though it may have rounded it to one it
    // supports.
    return sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

// The outputs are set only on success, so a caller can try several names in turn. An option
// without a constraint succeeds with an empty list.
bool SaneTwainClient::readResolution(const char *name, double &current, QVector<double> &values) const
{
    const SANE_Option_Descriptor *d = activeDescriptor(optionIndex(name));
    double value = 0;
    if (!isNumeric(d) || !readNumber(name, value))
        return false;
    QVector<double> list;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The first word of a SANE word list is the count of the values after it.
        const int n = std::min<int>(d->constraint.word_list[0], MaxListLength);
        for (int i = 1; i <= n; ++i)
            list.append(wordToDouble(d->type, d->constraint.word_list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        // A range offers the usual resolutions that lie on its grid.
        const SANE_Range *r = d->constraint.range;
        const double lo = wordToDouble(d->type, r->min), hi = wordToDouble(d->type, r->max);
        const double quant = wordToDouble(d->type, r->quant);
        static const double usual[] = {75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800};
        for (double v : usual) {
            // The remainder is the distance to the nearest grid point, so small errors on either
            // side pass. With a range from 50 in steps of 50, 75 is 25 off and dropped, while 100
            // is kept. A step of 0 means no grid.
            const bool onGrid = quant <= 0 || std::fabs(std::remainder(v - lo, quant)) < 1e-6;
            if (v >= lo && v <= hi && onGrid)
                list.append(v);
        }
        // A range that holds none of the usual values, such as 80 to 90, offers its two ends.
        if (list.isEmpty())
            list = {lo, hi};
    }
    current = value;
    values = list;
    return true;
}

bool SaneTwainClient::getUnits(int &current)
{
    const int unit = geometryUnit();
    if (unit < 0)
        return false;
    current = unit;
    return true;
}

// The unit of br-x is taken for the whole frame. Millimetres are reported as centimetres, so
// readBedSize() and setImageLayout() convert by 10; other units give -1.
int SaneTwainClient::geometryUnit() const
{
    const SANE_Option_Descriptor *d = activeDescriptor(optionIndex(SANE_NAME_SCAN_BR_X));
    if (!isNumeric(d))
        return -1;
    if (d->unit == SANE_UNIT_MM)
        return Twain::UnitCentimeters;
    if (d->unit == SANE_UNIT_PIXEL)
        return Twain::UnitPixels;
    return -1;
}

bool SaneTwainClient::getXResolution(double &current, QVector<double> &values)
{
    for (const char *name : XResolutionNames)
        if (readResolution(name, current, values))
            return true;
    return false;
}

bool SaneTwainClient::getYResolution(double &current, QVector<double> &values)
{
    for (const char *name : YResolutionNames)
        if (readResolution(name, current, values))
            return true;
    return false;
}

// The bed's size is the largest value its bottom or right edge may take: a maximum of 215.9 mm
// gives 21.59 cm. Without a range or list there is no limit to read, and the call fails.
bool SaneTwainClient::readBedSize(const char *name, double &value) const
{
    const SANE_Option_Descriptor *d = activeDescriptor(optionIndex(name));
    const int unit = geometryUnit();
    if (!isNumeric(d) || unit < 0)
        return false;
    double extent = 0;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        extent = wordToDouble(d->type, d->constraint.range->max);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        const int n = std::min<int>(d->constraint.word_list[0], MaxListLength);
        for (int i = 1; i <= n; ++i)
            extent = std::max(extent, wordToDouble(d->type, d->constraint.word_list[i]));
    } else {
        return false;
    }
    value = unit == Twain::UnitCentimeters ? extent / 10.0 : extent;
    return true;
}

bool SaneTwainClient::getPhysicalWidth(double &value) { return readBedSize(SANE_NAME_SCAN_BR_X, value); }
bool SaneTwainClient::getPhysicalHeight(double &value) { return readBedSize(SANE_NAME_SCAN_BR_Y, value); }

bool SaneTwainClient::setPixelType(int type)
{
    const int option = optionIndex(SANE_NAME_SCAN_MODE);
    const SANE_Option_Descriptor *d = activeDescriptor(option);
    if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST
        || !d->constraint.string_list || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size <= 0)
        return false;
    // Names in order of preference, compared without regard to case. The outer loop runs over
    // them, so the preferred mode wins whatever order the device lists its modes in.
    QList<QByteArray> wanted;
    if (type == Twain::PixelRGB)
        wanted = {SANE_VALUE_SCAN_MODE_COLOR, "RGB"};
    else if (type == Twain::PixelBW)
        wanted = {SANE_VALUE_SCAN_MODE_LINEART, "Binary", SANE_VALUE_SCAN_MODE_GRAY};
    else
        wanted = {SANE_VALUE_SCAN_MODE_GRAY, "Grey"};
    for (const QByteArray &mode : wanted) {
        for (int i = 0; i < MaxListLength && d->constraint.string_list[i]; ++i) {
            if (qstricmp(d->constraint.string_list[i], mode.constData()) != 0)
                continue;
            // The device gets its own spelling in a zeroed buffer of the full option size; copying
            // at most size - 1 bytes keeps the ending zero.
            QByteArray value(d->size, '\0');
            const QByteArray chosen(d->constraint.string_list[i]);
            std::memcpy(value.data(), chosen.constData(), size_t(std::min<int>(chosen.size(), d->size - 1)));
            if (sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
                return false;
            // Without a line-art mode, line art is grey at depth 1; grey and colour are not.
            double depth = 0;
            if (type == Twain::PixelBW && mode == SANE_VALUE_SCAN_MODE_GRAY)
                writeNumber(SANE_NAME_BIT_DEPTH, 1);
            else if (type != Twain::PixelBW && readNumber(SANE_NAME_BIT_DEPTH, depth) && depth == 1)
                writeNumber(SANE_NAME_BIT_DEPTH, 8);
            return true;
        }
    }
    return false;
}

bool SaneTwainClient::setXResolution(double dpi)
{
    // When only the shared option exists, X and Y write the same value and the later call decides
    // both.
    return writeNumber("x-resolution", dpi) || writeNumber(SANE_NAME_SCAN_RESOLUTION, dpi);
}

bool SaneTwainClient::setYResolution(double dpi)
{
    return writeNumber("y-resolution", dpi) || writeNumber(SANE_NAME_SCAN_RESOLUTION, dpi);
}

bool SaneTwainClient::setImageLayout(double left, double top, double right, double bottom)
{
    const int unit = geometryUnit();
    // A frame without area would give an empty scan: the device keeps its own.
    if (unit < 0 || !(right > left) || !(bottom > top))
        return false;
    // The device takes millimetres where the caller gives centimetres: a right edge of 21 is
    // written as 210.
    const double scale = unit == Twain::UnitCentimeters ? 10.0 : 1.0;
    bool ok = writeNumber(SANE_NAME_SCAN_TL_X, left * scale);
    // The write stands before "&& ok" so that each edge is tried even after an earlier one failed.
    ok = writeNumber(SANE_NAME_SCAN_TL_Y, top * scale) && ok;
    ok = writeNumber(SANE_NAME_SCAN_BR_X, right * scale) && ok;
    ok = writeNumber(SANE_NAME_SCAN_BR_Y, bottom * scale) && ok;
    return ok;
}

// Returns once the worker is started; pages, the end and errors arrive later as signals. It
// refuses when the selected source is not open or a scan is already enabled.
bool SaneTwainClient::enableSource(bool /*showUI: SANE sources have no window of their own*/)
{
    if (!isSourceOpen() || m_enabled)
        return false;
    m_enabled = true;
    m_imageIndex = 0;
    startTransfer();
    return true;
}

void SaneTwainClient::startTransfer()
{
    // The old worker must be gone before m_stop is cleared, or it could miss its order to stop.
    stopWorker();
    m_stop = false;
    m_progress.linesRead = 0;
    m_progress.linesExpected = 0;
    const quint64 generation = ++m_generation;
    SANE_Handle handle = m_handle;
    // The page carries the resolution it is read at.
    double xDpi = 0, yDpi = 0;
    QVector<double> listed;
    // Asked here, before the worker starts, because from then on the handle is busy with the
    // transfer.
    getXResolution(xDpi, listed);
    if (!getYResolution(yDpi, listed))
        yDpi = xDpi;
    m_worker = QThread::create([this, handle, generation, xDpi, yDpi] {
        Transfer result = runTransfer(handle, m_stop, m_progress);
        // An unknown resolution stays 0 and leaves the page's own untouched. Otherwise dots per
        // inch become dots per metre: 300 gives 11811.
        if (!result.image.isNull() && xDpi >= 1 && xDpi <= 100000 && yDpi >= 1 && yDpi <= 100000) {
            result.image.setDotsPerMeterX(int(std::lround(xDpi / 0.0254)));
            result.image.setDotsPerMeterY(int(std::lround(yDpi / 0.0254)));
        }
        // Queued, so that finishTransfer() runs on the client's thread; run on the worker, it
        // would wait for its own thread to end.
        QMetaObject::invokeMethod(this, [this, generation, result] { finishTransfer(generation, result); },
                                  Qt::QueuedConnection);
    });
    m_worker->start();
}

void SaneTwainClient::stopWorker()
{
    if (!m_worker)
        return;
    if (m_worker->isRunning()) {
        // The flag is set before the cancel, so a worker that is between two reads stops as well.
        // sane_cancel() may be called while another SANE call is running, and makes a waiting read
        // return.
        m_stop = true;
        sane_cancel(m_handle);
    }
    // Needed for a worker that seems finished too, as a QThread must not be deleted while it still
    // runs.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void SaneTwainClient::finishTransfer(quint64 generation, const Transfer &result)
{
    // A result can still be queued when its scan is disabled or replaced; its older number, or the
    // cleared flag, drops it here.
    if (generation != m_generation || !m_enabled)
        return;
    stopWorker();
    sane_cancel(m_handle);
    const int index = m_imageIndex;
    if (result.status == SANE_STATUS_GOOD) {
        bool cancel = false;
        // The cancel flag is read right after the signal, so a receiver has to be connected
        // directly to have a say.
        emit twainAcquire(index, result.image, &cancel);
        // The receiver may have called disableSource() meanwhile, hence the second test. After a
        // cancel no page follows, but the source stays enabled until disableSource().
        if (!cancel && m_enabled) {
            ++m_imageIndex;
            startTransfer();
        }
    } else if (result.status == SANE_STATUS_CANCELLED || (index > 0 && result.status == SANE_STATUS_NO_DOCS)) {
        // An empty feeder after at least one page is the normal end of a stack; with no page at
        // all it is reported as an error below. The flag is cleared first, so a receiver sees the
        // scan as ended.
        m_enabled = false;
        emit acquireCancel(index);
    } else {
        m_enabled = false;
        TLOG_ERROR << "Scan failed:" << sane_strstatus(result.status);
        emit acquireError(index, int(result.status), 0);
    }
}

void SaneTwainClient::disableSource()
{
    // Raised first, so a result the worker has already queued is ignored when it arrives.
    ++m_generation;
    stopWorker();
    if (m_enabled && m_handle)
        sane_cancel(m_handle);
    m_enabled = false;
}

QString SaneTwainClient::errorText(int errorCode) const
{
    return QString::fromLocal8Bit(sane_strstatus(SANE_Status(errorCode)));
}

// False while no scan is enabled. An expected count of 0 means that the length is not known, or
// not yet.
bool SaneTwainClient::transferProgress(int &linesRead, int &linesExpected) const
{
    if (!m_enabled)
        return false;
    linesRead = m_progress.linesRead;
    linesExpected = m_progress.linesExpected;
    return true;
}
