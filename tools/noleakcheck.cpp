// Linked into the build-time generators of sanitizer builds.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

// Race reports inside a generator are read from the log; they do not fail the build.
extern "C" const char *__tsan_default_options()
{
    return "exitcode=0";
}
