// Sanitizer builds only: shared objects are never unloaded, so leak reports
// from a closed driver (Mesa's DRI module) still name their module and the
// suppressions apply.
extern "C" int dlclose(void *)
{
    return 0;
}
