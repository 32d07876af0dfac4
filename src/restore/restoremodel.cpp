/*
 * Turns the text of a model file into a checked set of restoration parameters. loadModel reads a
 * regular file of bounded size into memory and hands its text to parseModel, which checks the
 * header, collects the values and builds a Model from them. The Fields table drives both the range
 * check of each value and the search for missing keys, so one row there makes a parameter known
 * and required. The caller's model is assigned only after the last check, so on failure it keeps
 * its contents and error holds the reason.
 */
#include "restore/restoremodel.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PhotoRestore {

namespace {

// Inclusive: a file of exactly 65536 bytes is accepted, and loadModel tries to read one byte more
// to recognise a longer one.
constexpr long long MaxModelBytes = 64 * 1024;
constexpr const char *Magic = "tessaly-restore";
constexpr int Version = 1;

// One row of the table: the key as written in the file, its limits, both inclusive, and the way
// into the Model.
struct Field
{
    const char *key;
    double low;
    double high;
    // Refuses fractions by value, not by spelling: "5.0" passes for such a key, "5.5" does not.
    bool integer;
    // A plain function pointer, so the lambdas in the table must capture nothing. The cast to int
    // inside them loses nothing, because the range and whole-number checks come first.
    void (*store)(Model &, double);
};

// The ranges keep what a model can cost within a few tens of times the shipped model's work;
// the work a tile does around itself grows with line_length x scratch_width_max, bounded below.
constexpr double MaxLineReach = 512;

// A row added here makes its key mandatory, so model files without it are refused. The order of
// the rows only decides which missing key is reported first.
const Field Fields[] = {
    {"scratch_width", 3, 12, true, [](Model &m, double v) { m.scratchWidth = int(v); }},
    {"scratch_width_max", 3, 31, true, [](Model &m, double v) { m.scratchWidthMax = int(v); }},
    {"contrast_min", 1, 255, true, [](Model &m, double v) { m.contrastMin = int(v); }},
    {"contrast_factor", 0, 50, false, [](Model &m, double v) { m.contrastFactor = float(v); }},
    {"noise_factor", 0, 50, false, [](Model &m, double v) { m.noiseFactor = float(v); }},
    {"background_factor", 0, 50, false, [](Model &m, double v) { m.backgroundFactor = float(v); }},
    {"bright_floor", 0, 255, true, [](Model &m, double v) { m.brightFloor = int(v); }},
    {"dark_ceiling", 0, 255, true, [](Model &m, double v) { m.darkCeiling = int(v); }},
    {"chroma_max", 0, 255, true, [](Model &m, double v) { m.chromaMax = int(v); }},
    {"grow_share", 0.1, 1, false, [](Model &m, double v) { m.growShare = float(v); }},
    {"line_length", 2, 64, true, [](Model &m, double v) { m.lineLength = int(v); }},
    {"line_cover", 0.1, 1, false, [](Model &m, double v) { m.lineCover = float(v); }},
    {"line_directions", 4, 24, true, [](Model &m, double v) { m.lineDirections = int(v); }},
    {"edge_step", 0, 10, false, [](Model &m, double v) { m.edgeStep = float(v); }},
    {"dust_size", 0.5, 8, false, [](Model &m, double v) { m.dustSize = float(v); }},
    {"dust_calm", 0, 100, false, [](Model &m, double v) { m.dustCalm = float(v); }},
    {"mask_grow", 0, 8, true, [](Model &m, double v) { m.maskGrow = int(v); }},
    {"inpaint_radius", 1, 8, true, [](Model &m, double v) { m.inpaintRadius = int(v); }},
    {"inpaint_method", 0, 2, true, [](Model &m, double v) { m.inpaintMethod = int(v); }},
    {"denoise_strength", 0, 4, false, [](Model &m, double v) { m.denoiseStrength = float(v); }},
    {"denoise_max", 0, 40, false, [](Model &m, double v) { m.denoiseMax = float(v); }},
    {"denoise_template", 3, 7, true, [](Model &m, double v) { m.denoiseTemplate = int(v); }},
    {"denoise_search", 5, 21, true, [](Model &m, double v) { m.denoiseSearch = int(v); }},
    {"tone_clip", 0, 0.05, false, [](Model &m, double v) { m.toneClip = float(v); }},
    {"tone_strength", 0, 1, false, [](Model &m, double v) { m.toneStrength = float(v); }},
    {"tone_tolerance", 0, 128, true, [](Model &m, double v) { m.toneTolerance = int(v); }},
    {"tone_gain_max", 1, 4, false, [](Model &m, double v) { m.toneGainMax = float(v); }},
    {"cast_strength", 0, 1, false, [](Model &m, double v) { m.castStrength = float(v); }},
    {"cast_tolerance", 0, 128, true, [](Model &m, double v) { m.castTolerance = int(v); }},
};

// Always a decimal point, whatever the process's locale (the editor runs in the user's).
bool readNumber(const std::string &word, double &value)
{
    // The terminator behind the word lets first[1] be read even for a lone "+". For "+-5" the plus
    // stays in place, so from_chars fails instead of reading -5.
    const char *first = word.c_str();
    const char *last = first + word.size();
    // A leading '+', as strtod took it (from_chars takes none).
    if (*first == '+' && first[1] != '-')
        ++first;
    const std::from_chars_result read = std::from_chars(first, last, value);
    // from_chars stops at the first character it can't use, so "1,5" or "5px" ends before last and
    // is refused. It also accepts "inf" and "nan", which isfinite turns away.
    return read.ec == std::errc() && read.ptr == last && std::isfinite(value);
}

} // namespace

// Gathers the values in a map before a Model is built, so keys may come in any order while
// duplicates and gaps are still noticed.
bool parseModel(const std::string &text, Model &model, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    bool headerSeen = false;
    std::map<std::string, double> values;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in a message matches the line in the
        // file.
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // Splitting on white space also drops the carriage return of a CRLF line ending.
        std::istringstream words(line);
        std::string key, value, extra;
        if (!(words >> key))
            continue;
        words >> value;
        // Both "dust_size" alone and "dust_size 1.5 2" fail here. The header line goes through the
        // same check, as it too is a key and a value.
        if (words >> extra || value.empty()) {
            error = "line " + std::to_string(number) + ": expected a key and one value";
            return false;
        }
        // The header is the first line with a word on it, so comments and blank lines may stand
        // above it.
        if (!headerSeen) {
            double version = 0;
            if (key != Magic || !readNumber(value, version)) {
                error = "not a restoration model file";
                return false;
            }
            if (version != Version) {
                error = "unknown model version " + value;
                return false;
            }
            headerSeen = true;
            continue;
        }
        const Field *field = nullptr;
        for (const Field &f : Fields)
            if (key == f.key)
                field = &f;
        if (!field) {
            error = "line " + std::to_string(number) + ": unknown key " + key;
            return false;
        }
        double v = 0;
        // The limits are tested before the value is kept, so nothing out of range reaches a store
        // function.
        if (!readNumber(value, v) || v < field->low || v > field->high || (field->integer && v != std::floor(v))) {
            error = "line " + std::to_string(number) + ": bad value for " + key;
            return false;
        }
        // emplace leaves an existing entry alone and returns false, which is how a repeated key
        // shows, even one with the same value.
        if (!values.emplace(key, v).second) {
            error = "line " + std::to_string(number) + ": " + key + " given twice";
            return false;
        }
    }
    // Reached without a header when the text is empty or holds nothing but comments.
    if (!headerSeen) {
        error = "not a restoration model file";
        return false;
    }
    // Each default of the Model is overwritten below, since a missing key ends the parse.
    Model parsed;
    for (const Field &f : Fields) {
        const auto it = values.find(f.key);
        if (it == values.end()) {
            error = std::string("missing ") + f.key;
            return false;
        }
        f.store(parsed, it->second);
    }
    // Rules between two keys have to wait until both are known; equal widths are allowed.
    if (parsed.scratchWidthMax < parsed.scratchWidth) {
        error = "scratch_width_max is below scratch_width";
        return false;
    }
    // Both values can be within their own limits and still be too much together: 64 x 8 = 512
    // passes, 64 x 9 = 576 does not.
    if (double(parsed.lineLength) * parsed.scratchWidthMax > MaxLineReach) {
        error = "line_length x scratch_width_max is above " + std::to_string(int(MaxLineReach));
        return false;
    }
    model = parsed;
    return true;
}

bool loadModel(const std::string &path, Model &model, std::string &error)
{
    // Opened without waiting (a FIFO or a device would block the read) and read only when it
    // is a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the model file " + path;
        return false;
    }
    // Asks about the open descriptor, not the path, so the file checked is the one that is read
    // even if the path is replaced meanwhile.
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "the model file is not a regular file: " + path;
        return false;
    }
    // Refuses by the reported size before the buffer is allocated; the count after the read
    // catches a file that has grown since.
    if (info.st_size > MaxModelBytes) {
        ::close(fd);
        error = "the model file is too large: " + path;
        return false;
    }
    std::string text(size_t(MaxModelBytes) + 1, '\0');
    size_t got = 0;
    // read may deliver less than asked, so it repeats until the end of the file or a full buffer.
    // A call interrupted by a signal is simply tried again.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            error = "cannot read the model file " + path;
            return false;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    if (got > size_t(MaxModelBytes)) {
        error = "the model file is too large: " + path;
        return false;
    }
    // Drops the unused zero bytes of the buffer, which would otherwise trip the next check.
    text.resize(size_t(got));
    if (text.find('\0') != std::string::npos) {
        error = "the model file is damaged: " + path;
        return false;
    }
    std::string why;
    if (!parseModel(text, model, why)) {
        error = "the model file is damaged (" + why + "): " + path;
        return false;
    }
    return true;
}

} // namespace PhotoRestore
