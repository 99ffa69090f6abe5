// A tablet's pop-up menu shown at the pointer; the entry chosen is performed by the driver.
#pragma once

#include "link/OBJECT_KEY.h"
#include "link/ResultCodes.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class CTabletCtl;
class QMenu;

/// Reads one tablet's pop-up menu for an application from the driver (its own menu, else the
/// menu for all applications) and shows it as a menu: the entries in order, sub-menus as
/// sub-menus, empty entries left out. Choosing an entry asks the driver to perform it on the
/// tablet (it owns the virtual keyboard); the menu closing, by a choice, Escape or a click
/// outside, emits Finished.
class OPopupMenuWindow : public QObject
{
    Q_OBJECT
public:
    /// driver: connected to the driver's port; it outlives this object.
    explicit OPopupMenuWindow(CTabletCtl& driver);
    ~OPopupMenuWindow() override;

    /// Reads the menu and builds it. False with a message when the driver holds no such tablet
    /// or the menu cannot be read.
    bool Load(std::uint32_t tablet, std::uint32_t application, std::string& error);
    /// The menu as built by Load.
    QMenu* Menu() const { return mpMenu.get(); }
    /// The application whose menu Load found: the one asked for, or 0 for the fallback.
    std::uint32_t ShownApplication() const { return mShownApplication; }

    /// Shows the menu at the pointer, or, where a client cannot place its window there,
    /// centred on the screen under the pointer.
    void Show();
    /// Where a menu of size goes: its top-left corner at the pointer when it can be placed, else
    /// centred on the screen holding the pointer (the primary screen when none does).
    static QPoint Placement(bool placeable, const QPoint& pointer, const QSize& size);
    /// Whether this platform lets a client place a window at the pointer: all but Wayland.
    static bool CanPlaceAtPointer();

    /// The driver's answer to the last entry performed: 0, or what failed (kErrGeneric also
    /// when nothing answered).
    OSErr16 PerformResult() const { return mPerformResult; }

signals:
    /// The menu has closed; an entry chosen has been performed (PerformResult says how).
    void Finished();

private:
    void AddEntries(QMenu& menu, const nlohmann::ordered_json& entries,
                    const std::vector<OBJECT_KEY>& list);
    void Perform(const std::vector<OBJECT_KEY>& entry);
    /// The text an entry shows: its title, else what it does.
    static QString TitleOf(const nlohmann::ordered_json& entry);
    /// A text of the program's own from the pane bundle's table, else the English given.
    static QString Text(const char* key, const char* english);

    CTabletCtl& mDriver;
    std::unique_ptr<QMenu> mpMenu;
    std::uint32_t mShownApplication = 0;
    OSErr16 mPerformResult = kNoErr;
};
