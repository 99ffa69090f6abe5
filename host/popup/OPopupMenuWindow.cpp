// A tablet's pop-up menu shown at the pointer; the entry chosen is performed by the driver.
#include "host/popup/OPopupMenuWindow.h"

#include "driver/CParameterSchema.h"
#include "driver/CPopupMenuCopy.h"
#include "driver/CTabletCtl.h"
#include "driver/UKeyPathText.h"
#include "driver/UValueText.h"
#include "host/OPaneHost.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"
#include "platform/bundle/CBundle.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <optional>

namespace
{
/// The kinds of entries.
constexpr std::int64_t kKindKeystroke = 0;
// Values of an entry's "kind" field; AddEntries and TitleOf dispatch on them, and a missing kind
// counts as empty.
constexpr std::int64_t kKindApplication = 5;
constexpr std::int64_t kKindEmpty = 6;
constexpr std::int64_t kKindSubMenu = 7;
/// An entry's title, a meta string.
constexpr std::uint16_t kParamEntryTitle = 189;

// Every key this file builds comes from here, addressed by index, with selector 0 unless one is
// given.
OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0)
{
    return UKeyPathText::Key(parameter, selector, kAddrByIndex);
}

// Takes path by value, so each entry gets its own copy extended by one key and the caller's list
// stays as it was.
std::vector<OBJECT_KEY> Below(std::vector<OBJECT_KEY> path, OBJECT_KEY key)
{
    path.push_back(key);
    return path;
}

/// The plain characters of a meta string value as the menu copy writes it ("text:..." or a
/// keystroke's form): each meta character carries one byte of the text.
QString MetaText(const std::string& written)
{
    // The title's wire form, as the driver's schema gives it.
    const auto* title = CParameterSchema::Find(ENodeKind::kPopupEntry, kParamEntryTitle);
    // Falls back to the written text unchanged when the schema has no title format or the text
    // does not parse. Otherwise reads the bytes four at a time, stops at the first all-zero group
    // and keeps the last byte of each: groups 0,0,0,'H' then 0,0,0,'i' then 0,0,0,0 give "Hi". A
    // trailing group shorter than four bytes is dropped, and the bytes kept are read as UTF-8.
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (title == nullptr || !UValueText::Parse(title->format, title->size, written, bytes, problem))
        return QString::fromStdString(written);
    std::string text;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
    {
        if (bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 0 && bytes[at + 3] == 0)
            break;
        text.push_back(static_cast<char>(bytes[at + 3]));
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Empty when the field is missing or not a string, so callers treat both like an empty value.
std::string Field(const nlohmann::ordered_json& entry, const char* name)
{
    const auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

OPopupMenuWindow::OPopupMenuWindow(CTabletCtl& driver) : mDriver(driver) {}

OPopupMenuWindow::~OPopupMenuWindow() = default;

bool OPopupMenuWindow::Load(std::uint32_t tablet, std::uint32_t application, std::string& error)
{
    std::uint64_t present = 0;
    // The tablet must be present before its menu is read; a failed read and a zero presence give
    // the same message.
    if (!mDriver.ReadNumber({K(kParamTablet, tablet), K(kParamPresence)}, 1, present) ||
        present == 0)
    {
        error = "the driver holds no tablet " + std::to_string(tablet);
        return false;
    }
    nlohmann::ordered_json menus;
    if (CPopupMenuCopy(mDriver).Read(tablet, menus) != 0)
    {
        error = "cannot read the pop-up menu of tablet " + std::to_string(tablet);
        return false;
    }
    // The application's own menu, else the one for all applications.
    std::size_t chosen = menus.size();
    // chosen == menus.size() means not found yet. The first pass looks for the application's own
    // menu, the second for application 0: asking for 42 with menus for 0 and 42 picks the second
    // and shows 42, asking for 7 picks the one for 0 and shows 0. A menu without an "application"
    // field counts as 0.
    for (std::uint32_t wanted : {application, 0U})
    {
        // The loop condition stops at the first match, so of two menus for one application the
        // earlier wins.
        for (std::size_t m = 0; m < menus.size() && chosen == menus.size(); ++m)
            if (menus[m].value("application", std::uint64_t{0}) == wanted)
                chosen = m;
        if (chosen != menus.size())
        {
            mShownApplication = wanted;
            break;
        }
    }
    if (chosen == menus.size())
    {
        error = "tablet " + std::to_string(tablet) + " has no pop-up menu";
        return false;
    }
    // A new menu replaces any built by an earlier Load.
    mpMenu = std::make_unique<QMenu>();
    mpMenu->setObjectName(QStringLiteral("mPopupMenu"));
    // The entries' key paths start at the tablet and the chosen menu's position in the list, not
    // its application identifier.
    AddEntries(*mpMenu, menus[chosen]["entries"],
               {K(kParamTablet, tablet), K(kParamPopup, static_cast<std::uint32_t>(chosen))});
    // A menu with no shown entries still opens, with one disabled line saying so.
    if (mpMenu->actions().isEmpty())
        mpMenu->addAction(Text("Popup program no entries", "No Entries"))->setEnabled(false);
    // Closing, whichever way, ends the menu once a choice (which comes after the menu hides)
    // has been performed.
    connect(mpMenu.get(), &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, &OPopupMenuWindow::Finished); });
    return true;
}

void OPopupMenuWindow::AddEntries(QMenu& menu, const nlohmann::ordered_json& entries,
                                  const std::vector<OBJECT_KEY>& list)
{
    // i counts every entry, empty ones too, so each path names the entry's index in the driver's
    // list even after entries are left out.
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const nlohmann::ordered_json& entry = entries[i];
        const std::int64_t kind = entry.value("kind", kKindEmpty);
        const std::vector<OBJECT_KEY> path = Below(list, K(kParamEntry, static_cast<std::uint32_t>(i)));
        if (kind == kKindEmpty)
            continue;
        if (kind == kKindSubMenu)
        {
            QMenu* sub = menu.addMenu(TitleOf(entry));
            if (const auto inner = entry.find("entries"); inner != entry.end())
                AddEntries(*sub, *inner, path);
            // A sub-menu whose entries were all empty is shown greyed out.
            sub->setEnabled(!sub->actions().isEmpty());
            continue;
        }
        QAction* action = menu.addAction(TitleOf(entry));
        // The path is captured by value so it outlives this call; choosing the action performs
        // exactly that entry.
        connect(action, &QAction::triggered, this, [this, path] { Perform(path); });
    }
}

// The bundle is looked for and opened once per process by the function-local static, and stays
// empty when none is found; each key is then looked up in its "Localizable" table.
QString OPopupMenuWindow::Text(const char* key, const char* english)
{
    // The pane bundle's tables, in the user's language; English where there are none.
    static const std::optional<CBundle> bundle = []() -> std::optional<CBundle>
    {
        QString error;
        const QString path = OPaneHost::FindBundle(QString(), error);
        return path.isEmpty() ? std::nullopt : CBundle::Open(path.toStdString());
    }();
    const std::optional<std::string> text =
        bundle ? bundle->LocalizedString(key, "Localizable") : std::nullopt;
    return text ? QString::fromStdString(*text) : QString::fromUtf8(english);
}

QString OPopupMenuWindow::TitleOf(const nlohmann::ordered_json& entry)
{
    // A non-empty title wins; otherwise the text depends on the kind.
    if (const std::string title = Field(entry, "title"); !title.empty())
        return MetaText(title);
    switch (entry.value("kind", kKindEmpty))
    {
    case kKindKeystroke:
        // The keystroke as written, without the key codes it carries ("ctrl+#8:c": ctrl+c).
        return QString::fromStdString(Field(entry, "keys"))
            .remove(QRegularExpression(QStringLiteral("#[0-9]+:")));
    case kKindApplication:
        // Only the file name of the application's path is shown: "/usr/bin/app" shows "app".
        return QFileInfo(QString::fromStdString(Field(entry, "application"))).fileName();
    case kKindSubMenu:
        return Text("Popup program sub-menu", "Menu");
    // The kinds without parameters.
    case 2:
        return Text("Popup program pen mode", "Pen Mode");
    case 3:
        return Text("Popup program mouse mode", "Mouse Mode");
    case 4:
        return Text("Popup program mode toggle", "Mode Toggle");
    case 8:
        return Text("Popup program previous display", "Previous Display");
    case 9:
        return Text("Popup program next display", "Next Display");
    default:
        return Text("Popup program entry", "Entry");
    }
}

void OPopupMenuWindow::Perform(const std::vector<OBJECT_KEY>& entry)
{
    // Slots past the path stay reset, and the path plus the perform key must fit the segment
    // limit; a longer path sends nothing and records kErrMalformed.
    OBJECT_KEY keys[kKeySlots];
    ResetObjectKey(keys, kKeySlots);
    if (entry.size() + 1 > kMaxKeySegments)
    {
        mPerformResult = kErrMalformed;
        return;
    }
    std::copy(entry.begin(), entry.end(), keys);
    // The perform key goes right after the entry's path, and the set request carries no data; each
    // entry performed overwrites the stored result.
    keys[entry.size()] = K(kParamPerformEntry);
    std::vector<std::uint8_t> none;
    mPerformResult = mDriver.Request(kCmdSet, keys, none);
}

bool OPopupMenuWindow::CanPlaceAtPointer()
{
    // Also matches any platform name that merely begins with "wayland".
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QPoint OPopupMenuWindow::Placement(bool placeable, const QPoint& pointer, const QSize& size)
{
    if (placeable)
        return pointer;
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return pointer;
    // With a 1920 by 1080 screen at the origin and a 200 by 300 menu, QRect::center gives (959,
    // 539), and subtracting (100, 150) puts the corner at (859, 389).
    const QRect area = screen->geometry();
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

void OPopupMenuWindow::Show()
{
    // Does nothing until a Load has succeeded.
    if (!mpMenu)
        return;
    // The size hint is taken before the menu is shown, so it can be centred where the pointer
    // cannot be used.
    const QPoint at = Placement(CanPlaceAtPointer(), QCursor::pos(), mpMenu->sizeHint());
    mpMenu->popup(at);
}
