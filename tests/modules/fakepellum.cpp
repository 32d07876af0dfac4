// Stands in for the print program: appends its arguments, one per line and an
// empty line after them, to the file named by FAKE_PELLUM_RECORD, then ends.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const char *record = std::getenv("FAKE_PELLUM_RECORD");
    if (!record)
        return 1;
    std::FILE *file = std::fopen(record, "a");
    if (!file)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fprintf(file, "\n");
    std::fclose(file);
    return 0;
}
