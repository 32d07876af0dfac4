// Linked into the build-time generators of sanitizer builds.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
