/*
 * Reads a colour lookup table from cube text, writes it back, and resamples a 3D table onto the
 * unit domain. Loading finds the line separator, takes header lines until one starts like a
 * number, then reads the table rows; TextReader supplies the lines and LineReader the values
 * within one. The member status carries the first error and stops each later stage, and
 * StoreCubeFile refuses to write while it is not OK. Parsing and writing both avoid the global
 * locale, so the decimal point is a dot everywhere.
 */
#include "imagefiles/cubelut.h"

#include "core/logging.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <string_view>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parameters of one line, read the way formatted stream extraction reads them.
class LineReader
{
public:
    explicit LineReader(std::string_view line) : m_p(line.data()), m_end(line.data() + line.size()) {}

    bool failed() const { return m_failed; }

    // The returned view points into the source text, which must outlive it. A line with nothing
    // left gives an empty view and sets the failure flag.
    std::string_view token()
    {
        skipBlanks();
        const char *start = m_p;
        while (m_p < m_end && !isBlank(*m_p))
            ++m_p;
        if (start == m_p)
            m_failed = true;
        return std::string_view(start, size_t(m_p - start));
    }

    // The next non-blank character, or 0 after a failure.
    char nonBlank()
    {
        skipBlanks();
        if (m_p == m_end) {
            m_failed = true;
            return 0;
        }
        return *m_p++;
    }

    // Everything up to the delimiter (which is consumed) or the end; fails when nothing is left.
    std::string_view until(char delimiter)
    {
        // Blanks are not skipped, so a title keeps its inner spacing. An empty quoted title
        // succeeds, because the closing quote is still there to consume; an opening quote that
        // ends the line fails.
        if (m_p == m_end) {
            m_failed = true;
            return {};
        }
        const char *start = m_p;
        while (m_p < m_end && *m_p != delimiter)
            ++m_p;
        std::string_view text(start, size_t(m_p - start));
        if (m_p < m_end)
            ++m_p;
        return text;
    }

    bool number(float &out)
    {
        skipBlanks();
        const char *start = m_p;
        const char *q = m_p;
        // The extent of the number is found by hand first, so that from_chars can be required to
        // consume exactly that much.
        if (q < m_end && (*q == '+' || *q == '-'))
            ++q;
        const char *mantissa = q;
        int digits = 0;
        while (q < m_end && isDigit(*q)) {
            ++q;
            ++digits;
        }
        if (q < m_end && *q == '.') {
            ++q;
            while (q < m_end && isDigit(*q)) {
                ++q;
                ++digits;
            }
        }
        // Digits on either side of the dot are enough: "5." and ".5" pass, while a lone "." or
        // sign fails.
        if (digits == 0)
            return fail();
        if (q < m_end && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < m_end && (*q == '+' || *q == '-'))
                ++q;
            // An exponent mark without digits fails the whole number; "1e" is not read as 1.
            if (q == m_end || !isDigit(*q))
                return fail();
            while (q < m_end && isDigit(*q))
                ++q;
        }
        // from_chars takes no leading plus.
        const char *first = (*start == '+') ? mantissa : start;
        double value = 0;
        const auto result = std::from_chars(first, q, value, std::chars_format::general);
        // A value that fits a double may still be too large for a float: "1e39" parses but is
        // rejected here. On failure neither out nor the read position changes.
        if (result.ec != std::errc() || result.ptr != q || !(std::fabs(value) <= std::numeric_limits<float>::max()))
            return fail();
        out = float(value);
        m_p = q;
        return true;
    }

    // A decimal integer; 0 when there is none or it does not fit.
    int integer()
    {
        // Failure is reported only by the result 0, without setting m_failed; the caller's lower
        // limit of 2 turns it into a size error. Reading stops at the first non-digit, so "33.5"
        // gives 33.
        skipBlanks();
        const char *q = m_p;
        bool negative = false;
        if (q < m_end && (*q == '+' || *q == '-'))
            negative = *q++ == '-';
        long long value = 0;
        const char *digits = q;
        while (q < m_end && isDigit(*q)) {
            value = value * 10 + (*q++ - '0');
            // Checked after each digit, so value stays far below the limit of long long however
            // many digits follow.
            if (value > std::numeric_limits<int>::max())
                return 0;
        }
        if (q == digits)
            return 0;
        m_p = q;
        return int(negative ? -value : value);
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }
    bool fail()
    {
        m_failed = true;
        return false;
    }

    const char *m_p;
    const char *m_end;
    // Sticky: once set it is not cleared, so a caller may read several values and test once at the
    // end.
    bool m_failed = false;
};

// Reads the text line by line with the separator found at its start.
class TextReader
{
public:
    TextReader(const char *data, size_t size) : m_p(data), m_end(data + size) {}

    void setSeparator(char separator) { m_separator = separator; }
    size_t remaining() const { return size_t(m_end - m_p); }

    struct Position
    {
        // Both fields are needed: reading an unterminated last line also sets the end flag, and
        // restoring the pointer alone would make that line unreadable.
        const char *p;
        bool eof;
    };
    Position position() const { return {m_p, m_eof}; }
    void restore(Position pos)
    {
        m_p = pos.p;
        m_eof = pos.eof;
    }

    // The next line that is neither empty nor a comment; sets status on failure.
    bool nextLine(std::string_view &line, int &status)
    {
        for (;;) {
            // There are two kinds of end. After a last line without a separator the flag is
            // already set and the next call gives PrematureEndOfFile; when the text ends with a
            // separator, the next call finds no bytes, gives ReadError and sets the flag.
            if (m_eof) {
                status = CubeLUT::PrematureEndOfFile;
                return false;
            }
            if (m_p == m_end) {
                m_eof = true;
                status = CubeLUT::ReadError;
                return false;
            }
            const char *start = m_p;
            const void *sep = std::memchr(m_p, m_separator, size_t(m_end - m_p));
            if (sep) {
                m_p = static_cast<const char *>(sep);
                line = std::string_view(start, size_t(m_p - start));
                ++m_p;
            } else {
                line = std::string_view(start, size_t(m_end - start));
                m_p = m_end;
                m_eof = true;
            }
            if (!line.empty() && line.front() != '#')
                return true;
        }
    }

private:
    const char *m_p;
    const char *m_end;
    char m_separator = '\n';
    bool m_eof = false;
};

// Reads one table row of three numbers into row; sets status 24 when they do not parse.
bool readRow(std::string_view line, float *row, int &status)
{
    LineReader reader(line);
    // Anything after the third number in the line is left unread.
    for (int c = 0; c < 3; ++c) {
        if (!reader.number(row[c])) {
            status = CubeLUT::CouldNotParseTableData;
            return false;
        }
    }
    return true;
}

// Shortest row: three one-digit numbers, two blanks and the separator.
constexpr size_t MinRowBytes = 6;

} // namespace

int CubeLUT::LoadCubeFile(const char *data, size_t size)
{
    // Everything is reset first, so one object can load several texts. The domain stays 0 to 1
    // when the header does not set it.
    status = OK;
    title.clear();
    domainMin = {{0, 0, 0}};
    domainMax = {{1, 1, 1}};
    size1D = size3D = 0;
    LUT1D.clear();
    LUT3D.clear();

    // Line separator: LF (also after CR), or a lone CR.
    char separator = 0;
    // Only the start is searched, so a first line longer than the probe ends in LineError, as does
    // empty input.
    const size_t probe = std::min<size_t>(size, 252);
    for (size_t i = 0; i < probe && !separator; ++i) {
        if (data[i] == '\n') {
            separator = '\n';
        } else if (data[i] == '\r') {
            // Compared with size, not probe, so a CR LF pair across the end of the probe is still
            // recognised.
            if (i + 1 < size && data[i + 1] == '\n') {
                separator = '\n';
            } else {
                separator = '\r';
                qDebug() << LogTag::Plain << "INFO: This file uses non-compliant line separator \\r (0x0D)";
            }
        }
    }
    if (!separator)
        return status = LineError;

    TextReader text(data, size);
    text.setSeparator(separator);
    bool titleSeen = false, domainMinSeen = false, domainMaxSeen = false;
    long long rows1D = 0, rows3D = 0;
    std::string_view line;
    while (status == OK) {
        // Remembered before the line is read, because the first table row is recognised only after
        // it has been consumed.
        const TextReader::Position linePos = text.position();
        if (!text.nextLine(line, status))
            break;
        LineReader params(line);
        const std::string_view keyword = params.token();
        // A line of blanks only, such as the lone CR left from an empty CR LF line, is skipped
        // before the failure test below can see it.
        if (keyword.empty())
            continue;
        // A text comparison that catches tokens starting with a digit, a minus or a dot, or with a
        // plus and more after it. That line is the first table row, so it is handed back for the
        // table loop.
        if (keyword > "+" && keyword < ":") {
            text.restore(linePos);
            break;
        }
        if (keyword == "TITLE" && !titleSeen) {
            titleSeen = true;
            if (params.nonBlank() != '"') {
                status = TitleMissingQuote;
                break;
            }
            title = std::string(params.until('"'));
        } else if (keyword == "DOMAIN_MIN" && !domainMinSeen) {
            domainMinSeen = true;
            for (float &v : domainMin)
                params.number(v);
        } else if (keyword == "DOMAIN_MAX" && !domainMaxSeen) {
            domainMaxSeen = true;
            for (float &v : domainMax)
                params.number(v);
        } else if ((keyword == "LUT_1D_SIZE" || keyword == "LUT_3D_SIZE") && !size1D && !size3D) {
            const bool is3D = keyword == "LUT_3D_SIZE";
            const int n = params.integer();
            if (n < 2 || n > (is3D ? Max3DSize : Max1DSize)) {
                status = LUTSizeOutOfRange;
                break;
            }
            const long long rows = is3D ? (long long)n * n * n : n;
            // The rest of the text must be able to hold the rows (the last may lack its separator).
            if ((unsigned long long)rows * MinRowBytes - 1 > text.remaining()) {
                status = PrematureEndOfFile;
                break;
            }
            if (is3D) {
                size3D = n;
                rows3D = rows;
                LUT3D.assign(size_t(rows) * 3, 0.0f);
            } else {
                size1D = n;
                rows1D = rows;
                LUT1D.assign(size_t(rows) * 3, 0.0f);
            }
        } else {
            // nextLine drops comments that start in the first column; this one catches those
            // indented by blanks.
            if (keyword.front() == '#')
                continue;
            status = UnknownOrRepeatedKeyword;
            break;
        }
        // Collects failures from the title and domain branches, which do not test their reads
        // themselves.
        if (params.failed())
            status = ReadError;
    }

    // Reached when a table row comes before any size line.
    if (status == OK && !size1D && !size3D)
        status = LUTSizeOutOfRange;
    for (int c = 0; c < 3 && status == OK; ++c) {
        // Equal bounds are rejected as well, which keeps the divisor in domainToGrid above zero.
        if (!(domainMin[c] < domainMax[c]))
            status = DomainBoundsReversed;
    }
    if (status == OK) {
        const long long rows = size1D ? rows1D : rows3D;
        float *table = size1D ? LUT1D.data() : LUT3D.data();
        for (long long i = 0; i < rows; ++i) {
            // An error leaves the remaining rows at the zeros they were assigned, so the table is
            // complete only when status is OK. Text after the last row is not read.
            if (!text.nextLine(line, status) || !readRow(line, table + i * 3, status))
                break;
        }
    }
    return status;
}

int CubeLUT::StoreCubeFile(std::ostream &out)
{
    if (status != OK)
        return status;
    // The classic locale gives a dot as decimal point and no digit grouping; the caller's locale
    // is put back before returning.
    const std::locale previous = out.imbue(std::locale::classic());
    auto writeRow = [&out](const float *row) {
        out << double(row[0]) << ' ' << double(row[1]) << ' ' << double(row[2]) << '\n';
    };
    if (!title.empty())
        out << "TITLE \"" << title << "\"\n";
    out << "# Created by CubeLUT\n";
    out << "DOMAIN_MIN " << double(domainMin[0]) << ' ' << double(domainMin[1]) << ' ' << double(domainMin[2]) << '\n';
    out << "DOMAIN_MAX " << double(domainMax[0]) << ' ' << double(domainMax[1]) << ' ' << double(domainMax[2]) << '\n';
    // The 1D table takes precedence. With neither table present, a 3D size of 0 and no rows are
    // written.
    const bool is1D = size1D > 0 && !LUT1D.empty();
    const size_t rows = is1D ? size_t(size1D) : (LUT3D.empty() ? 0 : size_t(size3D) * size3D * size3D);
    const float *table = is1D ? LUT1D.data() : LUT3D.data();
    out << (is1D ? "LUT_1D_SIZE " : "LUT_3D_SIZE ") << (is1D ? size1D : (LUT3D.empty() ? 0 : size3D)) << '\n';
    for (size_t i = 0; i < rows && out.good(); ++i)
        writeRow(table + i * 3);
    out.flush();
    out.imbue(previous);
    // A failed write is only returned; status keeps describing the loaded table.
    return out.good() ? OK : WriteError;
}

double CubeLUT::domainToGrid(double input, double lo, double hi, int n)
{
    // Maps an input to a fractional grid position: 0.5 in a domain of 0 to 2 with 33 points gives
    // 0.25 * 32 = 8. Inputs outside the domain land on its edge. Requires lo < hi, and the outer
    // clamp holds back rounding.
    return std::clamp((std::clamp(input, lo, hi) - lo) / (hi - lo) * (n - 1), 0.0, double(n - 1));
}

void CubeLUT::normalizeDomain()
{
    const bool unit = domainMin == std::array<float, 3>{{0, 0, 0}} && domainMax == std::array<float, 3>{{1, 1, 1}};
    // Only a complete 3D table is resampled; a 1D table keeps its domain. The domain bounds must
    // be in order, as a successful load ensures.
    if (unit || size3D < 2 || LUT3D.size() != size_t(size3D) * size3D * size3D * 3)
        return;
    const int n = size3D;
    // Per axis and grid point: the source grid cell and the weight of its upper corner.
    struct Sample
    {
        int lo, hi;
        double f;
    };
    // The position on one axis does not depend on the other two, so n samples per axis serve all n
    // * n * n grid points.
    std::vector<Sample> axes[3];
    for (int c = 0; c < 3; ++c) {
        axes[c].resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const double x = domainToGrid(double(i) / (n - 1), domainMin[c], domainMax[c], n);
            // Limited to n - 2 so that the upper corner exists: with 33 points, x = 32 gives cell
            // 31 with weight 1, which is exactly the last grid point.
            const int x0 = std::min(int(x), n - 2);
            axes[c][size_t(i)] = {x0, x0 + 1, x - x0};
        }
    }
    // A separate table is needed because each result reads up to eight old entries, which writing
    // in place would already have changed.
    std::vector<float> resampled(LUT3D.size());
    for (int b = 0; b < n; ++b) {
        const Sample &sb = axes[2][size_t(b)];
        for (int g = 0; g < n; ++g) {
            const Sample &sg = axes[1][size_t(g)];
            for (int r = 0; r < n; ++r) {
                const Sample &sr = axes[0][size_t(r)];
                float *dst = resampled.data() + index3D(r, g, b);
                for (int k = 0; k < 3; ++k) {
                    // Trilinear interpolation for one colour component: four blends along red, two
                    // along green and one along blue, each weighting the upper corner by f and the
                    // lower by 1 - f.
                    auto at = [&](int ri, int gi, int bi) { return double(LUT3D[index3D(ri, gi, bi) + size_t(k)]); };
                    auto alongR = [&](int gi, int bi) { return (1 - sr.f) * at(sr.lo, gi, bi) + sr.f * at(sr.hi, gi, bi); };
                    auto alongG = [&](int bi) { return (1 - sg.f) * alongR(sg.lo, bi) + sg.f * alongR(sg.hi, bi); };
                    dst[k] = float((1 - sb.f) * alongG(sb.lo) + sb.f * alongG(sb.hi));
                }
            }
        }
    }
    LUT3D.swap(resampled);
    // The table now covers the unit domain, so a second call returns at once instead of resampling
    // again.
    domainMin = {{0, 0, 0}};
    domainMax = {{1, 1, 1}};
}
