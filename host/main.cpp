// penvia: shows the tablet settings pane in a window of its own.
#include "host/OPaneHost.h"
#include "host/UDisplayEnvironment.h"

#include <QApplication>
#include <QStringList>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Printed by --help before QApplication is made, so it needs no display; the tab identifiers it
// lists are the values --tab hands to SelectTab.
constexpr const char* kUsage =
    "Usage: penvia [--bundle PATH] [--screenshot FILE [--tab ID] [--click TAG[=N]|NAME]...]\n"
    "Shows the pen tablet settings pane of the bundle Penvia.prefPane.\n"
    "\n"
    "  --bundle PATH      load the pane bundle at PATH instead of the one found\n"
    "  --screenshot FILE  render the window after its first full refresh into the PNG\n"
    "                     FILE and exit (needs no display)\n"
    "  --tab ID           with --screenshot: show the tab ID first (1151 pen, 1153 mouse,\n"
    "                     1155 tablet, 1161 calibration, 1162 tablet controls, 1168 pop-up)\n"
    "  --click TAG[=N]    with --screenshot, after the tab: press the button whose tag is\n"
    "                     TAG, or choose entry N of the pop-up whose tag is TAG, as the user\n"
    "                     would (repeatable, in order); the picture then shows the dialog\n"
    "                     that is open, if any. The picture is taken with the dialog\n"
    "                     still open: a choice that waits for its dialog's OK is not\n"
    "                     written to the driver\n"
    "  --click NAME       with --screenshot: press the button named NAME (mAboutButton,\n"
    "                     mDiagnoseButton), in the open dialog or else in the window\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Qt's own options go to Qt, as in every Qt program: -style NAME (such as Fusion),\n"
    "-platform NAME (xcb, wayland, offscreen), -reverse (right to left), -stylesheet FILE,\n"
    "-qwindowgeometry GEOMETRY and the others of QApplication.\n"
    "\n"
    "The bundle is looked for in the folders of $PENVIA_BUNDLE_PATH, then beside the program\n"
    "(BIN/../lib/penvia, BIN/.. and BIN, where BIN is the folder of penvia), then in the\n"
    "folder it was installed to.\n";

// The program's own options, read after QApplication is made; an empty screenshot means the window
// is shown for the user instead of rendered.
struct SOptions
{
    QString bundle;
    QString screenshot;
    // 0 means no tab was asked for; ParsePositive never yields 0, so a given --tab cannot be
    // mistaken for none.
    int tab = 0;
    // Kept in command-line order, since a click may open the dialog that the next one acts on.
    std::vector<OPaneHost::SClick> clicks;
};

/// Reads a positive number that fills text; false when text is anything else.
bool ParsePositive(const char* text, int& number)
{
    // Accepts only when strtol used the whole text and stayed in range: "1151" gives 1151, while
    // "", "12x", "0", "-3" and values above the int maximum return false and leave number
    // unchanged. errno is cleared first so that an earlier ERANGE is not taken for this call's.
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value <= 0 || value > 0x7FFFFFFF)
        return false;
    number = static_cast<int>(value);
    return true;
}

/// Reads TAG, TAG=N (N may be 0: the first entry) or the object name of a button.
bool ParseClick(const std::string& text, OPaneHost::SClick& click)
{
    // A leading letter or underscore marks a button name, so "mAboutButton" becomes a named click
    // with tag 0; anything else must be a tag.
    if (!text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
    {
        click = OPaneHost::SClick::Named(QString::fromStdString(text));
        return true;
    }
    const std::size_t equals = text.find('=');
    // Without '=', substr up to npos takes the whole text, so "1204" gives tag 1204 and entry
    // stays -1, a press.
    if (!ParsePositive(text.substr(0, equals).c_str(), click.tag))
        return false;
    if (equals == std::string::npos)
        return true;
    const std::string entry = text.substr(equals + 1);
    // ParsePositive refuses 0, so the first entry is matched here by hand; "1202=0" gives entry 0,
    // "1202=3" entry 3, and "1202=" fails.
    if (entry == "0")
    {
        click.entry = 0;
        return true;
    }
    return ParsePositive(entry.c_str(), click.entry);
}

// Returns exit status 1 so that callers can write return Fail(...).
int Fail(const std::string& message)
{
    std::fprintf(stderr, "penvia: %s\n", message.c_str());
    return 1;
}

} // namespace

/// Whether the command line names an option, before Qt has taken its own.
bool Names(int argc, char** argv, std::initializer_list<const char*> names)
{
    // Each argument is compared with each name exactly, so "--help=x" does not count.
    for (int i = 1; i < argc; ++i)
        for (const char* name : names)
            if (std::strcmp(argv[i], name) == 0)
                return true;
    return false;
}

int main(int argc, char** argv)
{
    // Help and version need no display; Qt's own options are taken out of argv by
    // QApplication, and the rest are read after it.
    if (Names(argc, argv, {"--help", "-h"}))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (Names(argc, argv, {"--version"}))
    {
        std::printf("penvia %s\n", PENVIA_VERSION);
        return 0;
    }
    // Without a display and without a platform named, Qt would end the program when QApplication
    // opens; a screenshot run instead gets the offscreen platform set before QApplication reads
    // it, and any other run fails here.
    if (!UDisplayEnvironment::HasDisplay() && !Names(argc, argv, {"-platform", "--platform"}))
    {
        if (!Names(argc, argv, {"--screenshot"}))
            return Fail("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                        "use penvia --screenshot FILE to render the pane into a picture");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);

    SOptions options;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
    {
        const std::string argument = arguments[i].toStdString();
        // Checked before the value is used, so an option given as the last argument fails with a
        // message instead of reading past the list.
        const bool hasValue = i + 1 < arguments.size();
        if ((argument == "--bundle" || argument == "--screenshot" || argument == "--tab" ||
             argument == "--click") &&
            !hasValue)
            return Fail(argument + " needs a value; see penvia --help");
        // Read ahead for every argument; only the branches that take a value use it, and each of
        // them moves i past it.
        const std::string value = hasValue ? arguments[i + 1].toStdString() : std::string();
        if (argument == "--bundle")
            options.bundle = arguments[++i];
        else if (argument == "--screenshot")
            options.screenshot = arguments[++i];
        else if (argument == "--tab")
        {
            ++i;
            if (!ParsePositive(value.c_str(), options.tab))
                return Fail("--tab takes a tab identifier such as 1151, not " + value);
        }
        else if (argument == "--click")
        {
            ++i;
            OPaneHost::SClick click;
            if (!ParseClick(value, click))
                return Fail("--click takes a tag such as 1204, a tag and an entry such as "
                            "1202=3, or a button name such as mAboutButton, not " +
                            value);
            options.clicks.push_back(click);
        }
        else
            return Fail("unknown option " + argument + "; see penvia --help");
    }
    // Tab and clicks only act before a picture is taken; a run without --screenshot would ignore
    // them, so it is refused.
    if ((options.tab != 0 || !options.clicks.empty()) && options.screenshot.isEmpty())
        return Fail("--tab and --click work with --screenshot only");

    QApplication::setApplicationName(QStringLiteral("penvia"));
    QApplication::setApplicationVersion(QStringLiteral(PENVIA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("penvia"));

    QString error;
    // An empty options.bundle makes FindBundle search its folders; an empty result carries the
    // reason in error.
    const QString bundle = OPaneHost::FindBundle(options.bundle, error);
    if (bundle.isEmpty())
        return Fail(error.toStdString());
    OPaneHost host;
    // Start runs only after Load succeeded, and both report through the same error.
    if (!host.Load(bundle, error) || !host.Start(error))
        return Fail(error.toStdString());

    if (!options.screenshot.isEmpty())
    {
        // Controls take clicks only on a window that is shown.
        host.Window()->show();
        // Order matters: the tab first, then each click in order, then the picture; the first
        // failing step ends the run with status 1, and the event loop never runs.
        if (options.tab != 0 && !host.SelectTab(options.tab))
            return Fail("the pane shows no tab " + std::to_string(options.tab));
        for (const OPaneHost::SClick& click : options.clicks)
            if (!host.Click(click, error))
                return Fail(error.toStdString());
        if (!host.Screenshot(options.screenshot, error))
            return Fail(error.toStdString());
        return 0;
    }
    // The interactive path: the window stays up until the application's event loop ends.
    host.Window()->show();
    return QApplication::exec();
}
