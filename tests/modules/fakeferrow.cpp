// A stand-in for the scan library. Its model file (named by FAKE_FERROW_MODEL)
// drives it: first line "accept" or "cancel", second line the path it hands
// back, written as it is (trailing spaces included). Every call appends a line
// to the model file's ".calls" companion.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int32_t startScan(int32_t capacity, char16_t *buffer)
{
    if (!buffer || capacity < 1)
        return 0;
    for (int32_t i = 0; i < capacity; ++i)
        buffer[i] = 0;
    const char *model = std::getenv("FAKE_FERROW_MODEL");
    if (!model)
        return 0;
    if (FILE *calls = std::fopen((std::string(model) + ".calls").c_str(), "a")) {
        std::fputs("startScan\n", calls);
        std::fclose(calls);
    }
    FILE *file = std::fopen(model, "r");
    if (!file)
        return 0;
    char answer[64] = {};
    char path[1024] = {};
    const bool read = std::fgets(answer, sizeof answer, file) && std::fgets(path, sizeof path, file);
    std::fclose(file);
    if (!read || std::strncmp(answer, "accept", 6) != 0)
        return 0;
    std::size_t length = std::strcspn(path, "\n");
    if (length >= std::size_t(capacity))
        return 0;
    // Latin-1 paths are enough here.
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = char16_t(static_cast<unsigned char>(path[i]));
    return -1;
}
