// penvia-popup: shows a tablet's pop-up menu at the pointer, as the driver asks it to.
#include "driver/CTabletCtl.h"
#include "host/UDisplayEnvironment.h"
#include "host/popup/OPopupMenuWindow.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Its exit statuses are the ones main returns through Fail.
constexpr const char* kUsage =
    "Usage: penvia-popup [--port-dir DIR] [--port NAME] TABLET APPLICATION\n"
    "Shows the pop-up menu of the pen tablet TABLET (the driver's index, from 0) for the\n"
    "application APPLICATION (its identifier; 0 for all applications) at the pointer, and has\n"
    "the driver perform the entry chosen. An application without a menu of its own gets the\n"
    "menu for all applications. Escape or a click outside closes the menu doing nothing.\n"
    "The tablet driver starts it when a button with the Pop-up Menu function is pressed.\n"
    "\n"
    "  --port-dir DIR     the folder of the driver's port (default: $MESSAGE_PORT_DIR, else\n"
    "                     $XDG_RUNTIME_DIR, else /tmp/message-ports-UID)\n"
    "  --port NAME        the port's name (default: the driver's usual names)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status:\n"
    "  0    the menu closed (an entry chosen was performed)\n"
    "  1    the driver holds no such tablet or menu, or refused the entry\n"
    "  2    the command line is wrong, or there is no display\n"
    "  3    the driver does not answer, or its port is not the user's own\n";

// Prints the message and hands back status, so each failure picks its exit code from the usage
// list.
int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "penvia-popup: %s\n", message.c_str());
    return status;
}

/// A whole number from 0 to maximum that fills text.
bool ParseNumber(const char* text, unsigned long maximum, std::uint32_t& number)
{
    // The leading '-' check is needed because strtoul accepts a minus sign and wraps the value;
    // "0" is valid, "65536" fails for the tablet, and text with trailing characters fails.
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || text[0] == '-' || value > maximum)
        return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

/// What the driver's client said, as lines of this program's own.
std::string Said(const std::string& text)
{
    // Strips the 11-character "tabletctl: " prefix from each line and joins the lines with "; ":
    // "tabletctl: a" and "tabletctl: b" give "a; b".
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("tabletctl: ", 0) == 0)
            line.erase(0, 11);
        out += (out.empty() ? "" : "; ") + line;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string portDir, portName;
    std::vector<std::string> operands;
    // Options are read by hand before Qt starts; anything beginning with "--" must be one of the
    // listed options, and every other argument is an operand.
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version")
        {
            std::printf("penvia-popup %s\n", PENVIA_VERSION);
            return 0;
        }
        if (argument == "--port-dir" || argument == "--port")
        {
            if (i + 1 >= argc)
                return Fail(2, argument + " needs a value; see penvia-popup --help");
            (argument == "--port-dir" ? portDir : portName) = argv[++i];
        }
        else if (argument.rfind("--", 0) == 0)
            return Fail(2, "unknown option " + argument + "; see penvia-popup --help");
        else
            operands.push_back(argument);
    }
    std::uint32_t tablet = 0, application = 0;
    // Exactly two operands are needed, the tablet first, then the application.
    if (operands.size() != 2)
        return Fail(2, "a tablet and an application are wanted; see penvia-popup --help");
    if (!ParseNumber(operands[0].c_str(), 0xFFFF, tablet))
        return Fail(2, "the tablet is a number from 0 to 65535, not " + operands[0]);
    if (!ParseNumber(operands[1].c_str(), 0xFFFFFFFFUL, application))
        return Fail(2, "the application is an identifier (a whole number; 0 for all "
                       "applications), not " +
                           operands[1]);
    // Checked only once the command line is valid, so usage errors are reported first; both give
    // status 2.
    if (!UDisplayEnvironment::HasDisplay())
        return Fail(2, "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");

    // Both of the client's streams go into one buffer, shown only when something fails.
    std::ostringstream said;
    CTabletCtl driver(said, said);
    // The port is opened before QApplication, so a driver that does not answer ends the run with
    // status 3 without touching the display.
    if (!driver.Open(portDir, portName))
        return Fail(3, Said(said.str()));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("penvia-popup"));
    QApplication::setApplicationVersion(QStringLiteral(PENVIA_VERSION));
    OPopupMenuWindow window(driver);
    std::string error;
    if (!window.Load(tablet, application, error))
    {
        const std::string detail = Said(said.str());
        return Fail(1, error + (detail.empty() ? "" : ": " + detail));
    }
    // Finished, emitted after a chosen entry was performed, ends the event loop.
    QObject::connect(&window, &OPopupMenuWindow::Finished, &app, &QApplication::quit);
    window.Show();
    QApplication::exec();
    // When no entry was chosen PerformResult keeps kNoErr, so closing with Escape exits 0.
    if (window.PerformResult() != kNoErr)
        return Fail(1, "the driver did not perform the entry: result " +
                           std::to_string(window.PerformResult()) + ": " +
                           CTabletCtl::ResultText(window.PerformResult()));
    return 0;
}
