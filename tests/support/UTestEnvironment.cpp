// Test helper, linked into every test program: the environment every test starts from.
#include <cstdlib>
#include <initializer_list>

namespace
{
/// Before any test runs: what tests (or Qt, or a driver they start) keep in a home folder goes
/// into one of the build tree's, never the user's own; and the pane speaks English whatever the
/// user's language (a test of another language sets its own).
const bool kTestEnvironment = []
{
    ::setenv("HOME", PENVIA_TEST_HOME, 1);
    ::setenv("XDG_CONFIG_HOME", PENVIA_TEST_HOME "/.config", 1);
    ::setenv("XDG_CACHE_HOME", PENVIA_TEST_HOME "/.cache", 1);
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        ::unsetenv(variable);
    ::setenv("LANG", "C.UTF-8", 1);
    return true;
}();
} // namespace
