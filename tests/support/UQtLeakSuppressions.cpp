// Leak reports that belong to the system libraries under Qt, not to the code under test.
// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
