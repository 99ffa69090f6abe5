// Desktop application entries over real files: parsing, the folders' order, what is offered.
#include "platform/desktop/CDesktopEntry.h"
#include "platform/desktop/UDesktopApplications.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // Binary mode writes the text exactly as given, with no line-ending conversion.
    std::ofstream(file, std::ios::binary) << text;
}

/// A scratch pair of XDG data folders (the user's and one system folder) and a program folder.
class DesktopEntries : public ::testing::Test
{
protected:
    fs::path Home() const { return fs::path(root.Path()) / "home"; }
    fs::path System() const { return fs::path(root.Path()) / "system"; }
    fs::path Bin() const { return fs::path(root.Path()) / "bin"; }

    void Entry(const fs::path& dataFolder, const std::string& name, const std::string& body)
    {
        // Every entry gets the group header and Type=Application, so a body only adds keys; the
        // Link entry is written with Write to use another type.
        Write(dataFolder / "applications" / name, "[Desktop Entry]\nType=Application\n" + body);
    }
    fs::path Program(const std::string& name)
    {
        const fs::path file = Bin() / name;
        Write(file, "#!/bin/sh\n");
        // The owner may execute the script, so a lookup through PATH finds it as a program.
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const CDesktopEntry& entry : UDesktopApplications::Installed())
            names.push_back(entry.Name());
        return names;
    }

    // Declared before the environment variables, so the temp folder exists when their initialisers
    // call Home(), System() and Bin().
    CTempFolder root;
    StEnvironmentVariable home{"XDG_DATA_HOME", Home().string()};
    StEnvironmentVariable dirs{"XDG_DATA_DIRS", System().string()};
    StEnvironmentVariable path{"PATH", Bin().string()};
    StEnvironmentVariable desktop{"XDG_CURRENT_DESKTOP", std::string("KDE")};
    // A German locale, so Name[de] is the name the entries are offered under.
    StEnvironmentVariable locale{"LC_ALL", std::string("de_DE.UTF-8")};
};

TEST(DesktopEntry, ReadsTheKeysOfItsOwnGroupWithTheUsersLanguage)
{
    const std::string text = "# a comment\n"
                             "[Desktop Entry]\n"
                             "Type = Application\n"
                             "Name=Image Editor\n"
                             "Name[de]=Bildbearbeitung\n"
                             "Name[de_AT]=Bildbearbeitung (AT)\n"
                             "Name[fr]=Retouche\n"
                             "Exec=\"/opt/My Editor/editor\" --new-window %U\n"
                             "Icon=editor\\sicon\n"
                             "NoDisplay=false\n"
                             "[Desktop Action New]\n"
                             "Name=New Window\n"
                             "Exec=other\n";
    struct SRow
    {
        const char* locale;
        const char* name;
    };
    const SRow rows[] = {{"", "Image Editor"},
                         {"C", "Image Editor"},
                         {"de_DE.UTF-8", "Bildbearbeitung"},
                         {"de_AT.UTF-8@euro", "Bildbearbeitung (AT)"},
                         {"fr", "Retouche"},
                         {"sv_SE", "Image Editor"}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.locale);
        const std::optional<CDesktopEntry> entry = CDesktopEntry::Parse(text, row.locale);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Name(), row.name);
        EXPECT_EQ(entry->Type(), "Application");
        // The \s escape in Icon reads as a space.
        EXPECT_EQ(entry->Icon(), "editor icon");
        EXPECT_EQ(entry->Program(), "/opt/My Editor/editor");
        // The quoted program stays one argument, and the %U field code is dropped.
        EXPECT_EQ(entry->Arguments(), (std::vector<std::string>{"/opt/My Editor/editor",
                                                                "--new-window"}));
        EXPECT_FALSE(entry->NoDisplay());
        EXPECT_FALSE(entry->Hidden());
    }
    // Keys before any group header do not make an entry.
    EXPECT_FALSE(CDesktopEntry::Parse("Name=No group\n")) << "not an entry at all";
}

TEST(DesktopEntry, ExecQuotingAndFieldCodes)
{
    struct SRow
    {
        const char* exec;
        bool ok;
        std::vector<std::string> arguments;
    };
    const SRow rows[] = {
        {"gimp %U", true, {"gimp"}},
        {"krita %f --nosplash", true, {"krita", "--nosplash"}},
        {"app --percent=100%%", true, {"app", "--percent=100%"}},
        {"\"/a b/c\" \"x \\\"y\\\"\"", true, {"/a b/c", "x \"y\""}},
        {"sh -c \"echo \\$HOME\"", true, {"sh", "-c", "echo $HOME"}},
        {"  spaced   out  ", true, {"spaced", "out"}},
        {"\"unclosed", false, {}},
        {"", true, {}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.exec);
        std::vector<std::string> arguments;
        EXPECT_EQ(CDesktopEntry::SplitExec(row.exec, arguments), row.ok);
        EXPECT_EQ(arguments, row.arguments);
    }
}

TEST_F(DesktopEntries, TheUsersFolderComesFirstThenEachSystemFolder)
{
    // Relative and empty elements are skipped, and each remaining folder gets "applications"
    // added.
    StEnvironmentVariable twoDirs{"XDG_DATA_DIRS", "/first:relative/ignored::/second"};
    const std::vector<fs::path> folders = UDesktopApplications::Folders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], Home() / "applications");
    EXPECT_EQ(folders[1], fs::path("/first/applications"));
    EXPECT_EQ(folders[2], fs::path("/second/applications"));

    // With the variables unset, the user's folder is taken from HOME, and the system folders fall
    // back to /usr/local/share and /usr/share.
    StEnvironmentVariable noHome{"XDG_DATA_HOME", std::nullopt};
    StEnvironmentVariable user{"HOME", "/home/someone"};
    StEnvironmentVariable noDirs{"XDG_DATA_DIRS", std::nullopt};
    EXPECT_EQ(UDesktopApplications::Folders(),
              (std::vector<fs::path>{"/home/someone/.local/share/applications",
                                     "/usr/local/share/applications",
                                     "/usr/share/applications"}));
}

TEST_F(DesktopEntries, OffersVisibleApplicationsByNameWithTheUsersEntriesWinning)
{
    Program("painter");
    Program("viewer");
    Entry(System(), "painter.desktop", "Name=Painter\nName[de]=Maler\nExec=painter %F\n");
    Entry(System(), "viewer.desktop", "Name=viewer\nExec=viewer\n");
    // An entry in a subfolder gets an ID with the folder joined by '-', as checked at 866.
    Entry(System(), "kde/sketch.desktop", "Name=Sketch\nExec=painter --sketch\n");
    // The user's copy of an ID replaces the system's; a Hidden one removes it.
    Entry(Home(), "viewer.desktop", "Name=Viewer (mine)\nExec=viewer --mine\n");
    Entry(System(), "gone.desktop", "Name=Gone\nExec=painter\n");
    Entry(Home(), "gone.desktop", "Hidden=true\n");
    // Left out: not for menus, not an application, no program, missing TryExec, other desktop.
    Entry(System(), "helper.desktop", "Name=Helper\nExec=painter\nNoDisplay=true\n");
    Write(System() / "applications" / "link.desktop",
          "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
    Entry(System(), "noexec.desktop", "Name=No Exec\n");
    Entry(System(), "tryexec.desktop", "Name=Try\nExec=painter\nTryExec=not-installed\n");
    Entry(System(), "gnome.desktop", "Name=Gnome only\nExec=painter\nOnlyShowIn=GNOME;\n");
    Entry(System(), "notkde.desktop", "Name=Not KDE\nExec=painter\nNotShowIn=KDE;XFCE;\n");
    // A file that does not parse and a file without the .desktop extension are both passed over.
    Write(System() / "applications" / "broken.desktop", "\x01\x02 not an entry");
    Write(System() / "applications" / "readme.txt", "[Desktop Entry]\nName=Text\nExec=painter\n");

    // Sorted by the name shown: the German name of the painter entry, then the entry from the
    // subfolder, then the user's replacement of the viewer entry.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Maler", "Sketch", "Viewer (mine)"}));
    const std::vector<CDesktopEntry> entries = UDesktopApplications::Installed();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Id(), "kde-sketch.desktop");
    EXPECT_EQ(entries[2].Path(), Home() / "applications" / "viewer.desktop");
    EXPECT_EQ(entries[2].Arguments(), (std::vector<std::string>{"viewer", "--mine"}));
}

TEST_F(DesktopEntries, NoFoldersAndUnreadableFilesGiveAnEmptyList)
{
    EXPECT_TRUE(Names().empty());
    Entry(System(), "locked.desktop", "Name=Locked\nExec=painter\n");
    fs::permissions(System() / "applications" / "locked.desktop", fs::perms::none);
    // The check comes after the file is locked, because a process running as root can still read
    // it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    EXPECT_TRUE(Names().empty());
}

TEST_F(DesktopEntries, TheDisplayNameOfAPathIsTheEntrysNameElseTheFileName)
{
    Entry(System(), "painter.desktop", "Name=Painter\nName[de]=Maler\nExec=painter\n");
    const fs::path program = Program("painter");
    // A desktop entry is shown by its name in the current locale.
    EXPECT_EQ(UDesktopApplications::DisplayName(System() / "applications" / "painter.desktop"),
              "Maler");
    // A program that has no entry is shown by its file name, as is a path that does not exist.
    EXPECT_EQ(UDesktopApplications::DisplayName(program), "painter");
    EXPECT_EQ(UDesktopApplications::DisplayName("/no/such/thing.desktop"), "thing.desktop");
    // A bare name is looked up on PATH, which holds only the test's bin folder; an absolute path
    // is checked directly.
    EXPECT_TRUE(UDesktopApplications::ProgramExists("painter"));
    EXPECT_TRUE(UDesktopApplications::ProgramExists(program.string()));
    EXPECT_FALSE(UDesktopApplications::ProgramExists("absent"));
    EXPECT_FALSE(UDesktopApplications::ProgramExists(Bin().string())) << "a folder is no program";
}
} // namespace
