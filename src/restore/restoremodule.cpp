// The restoration module the editor loads: initModule, executeImage, getLastError and
// stopImage of the shared module header, over the restoration shared with the restore program.
#include "algorithms/colorize/moduleexports.h"
#include "restore/photorestore.h"
#include "restore/restorebudget.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

// C linkage keeps the plain function names for lookup in the loaded library, and default
// visibility exports them even in a build that hides symbols.
#define RESTORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Guards the plain variables below, up to lastError. It isn't held while an image is restored.
std::mutex stateMutex;
// Set by a failed initModule as well, so that executeImage then reports the model's problem and
// not a missing initialisation.
bool initialised = false;
bool modelUsable = false;
// Why the last load failed; executeImage copies it into lastError while no usable model is there.
std::string modelProblem;
PhotoRestore::Model model;
int scratchesSize = 512;
std::string lastError;
// Set by stopImage; cleared when an image starts.
std::atomic<bool> stopAsked{false};

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD. Bounded to a sane path length.
std::string utf8(const char16_t *text)
{
    std::string out;
    for (size_t i = 0; text[i] && i < 32768; ++i) {
        char32_t c = text[i];
        // Looking at text[i + 1] stays inside the string: text[i] is not zero, so the next unit is
        // at worst the terminator.
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
            // 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Takes the mutex itself, so it must not be called with the lock held; executeImage assigns
// lastError directly inside its locked block for that reason.
void setError(const std::string &message)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    lastError = message;
}

} // namespace

// Reads the file before taking the lock, so other calls don't wait for the disk. It can be called
// again; a failed load leaves the old model in place but marks it unusable.
RESTORE_EXPORT int initModule(const char16_t *modelPath, int scratches, int maxImageSize)
{
    (void)maxImageSize;
    PhotoRestore::Model loaded;
    std::string problem;
    const bool usable = modelPath && PhotoRestore::loadModel(utf8(modelPath), loaded, problem);
    if (!modelPath)
        problem = "no model path";
    std::lock_guard<std::mutex> lock(stateMutex);
    initialised = true;
    modelUsable = usable;
    modelProblem = problem;
    if (usable)
        model = loaded;
    // Applied whether or not the model loaded; 0 becomes 8, for example.
    scratchesSize = std::clamp(scratches, 8, 1 << 16);
    return usable ? 1 : 0;
}

// Copies the model and size under the lock, then works on the copies, so a later initModule can't
// change an image in progress and getLastError isn't held up by it.
RESTORE_EXPORT int executeImage(const unsigned char *source, int width, int height, int mode,
                                unsigned char *destination, ModuleProgressFn progress)
{
    PhotoRestore::Run run;
    PhotoRestore::Model current;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!initialised) {
            lastError = "the module was not initialised";
            return 0;
        }
        if (!modelUsable) {
            lastError = modelProblem;
            return 0;
        }
        current = model;
        run.scratchesSize = scratchesSize;
    }
    if (mode != 1) {
        setError("unknown mode " + std::to_string(mode));
        return 0;
    }
    // A stop asked before this image concerned an earlier one.
    stopAsked = false;
    // Without a callback the guard gets an empty function, not a lambda that would call a null
    // pointer.
    PhotoRestore::RunGuard guard(width, height, &stopAsked,
                                 progress ? PhotoRestore::ProgressFn([progress](int percent) { progress(percent); })
                                          : PhotoRestore::ProgressFn());
    guard.attach(run);
    std::string error;
    if (!PhotoRestore::restore(source, destination, width, height, current, run, error)) {
        setError(guard.reason(error));
        return 0;
    }
    // Clears the message of an earlier failure, so getLastError returns 0 after a success.
    setError(std::string());
    return 1;
}

// Only sets the atomic flag and takes no lock, so another thread can call it while executeImage
// runs.
RESTORE_EXPORT void stopImage(void)
{
    stopAsked = true;
}

// Returns 1 if there is an error text, even when it had to be cut, and 0 if there is none or no
// room for a terminator.
RESTORE_EXPORT int getLastError(char *buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(stateMutex);
    // One byte is kept for the terminator. For "aé", three bytes, and a capacity of 3, n starts at
    // 2, inside the é, and steps back to 1, so "a" is copied.
    size_t n = std::min(lastError.size(), size_t(capacity - 1));
    // Never cut a UTF-8 sequence.
    while (n > 0 && n < lastError.size() && (static_cast<unsigned char>(lastError[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, lastError.data(), n);
    buffer[n] = '\0';
    return lastError.empty() ? 0 : 1;
}

// The exports have exactly the types the editor resolves them as.
static_assert(std::is_same_v<decltype(&initModule), RestoreInitModuleFn>);
// A signature that drifts from the shared header stops the build here instead of failing in a call
// through the wrong pointer type.
static_assert(std::is_same_v<decltype(&executeImage), ExecuteImageFn>);
static_assert(std::is_same_v<decltype(&getLastError), GetLastErrorFn>);
static_assert(std::is_same_v<decltype(&stopImage), StopImageFn>);
