// The active displays in global display coordinates, and word of their changes.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <functional>
#include <vector>

/// One active display: its bounds in global display coordinates (pixels, y downward, the main
/// display's top-left corner at the origin) and its screen, none for a display the platform
/// does not give (tests).
struct SActiveDisplay
{
    QRect bounds;
    QPointer<QScreen> screen;
};

/// The platform's active displays, main display first, from QGuiApplication::screens(). Every
/// arrangement change (a screen added, removed, moved or made the main one) is announced by
/// Notifier()'s displaysChanged, after Qt has taken it in.
class UActiveDisplays : public QObject
{
    Q_OBJECT
public:
    using Source = std::function<std::vector<SActiveDisplay>()>;

    /// The displays, main display first.
    static std::vector<SActiveDisplay> List();
    /// The screens' own list; the displays List() gives unless a source replaces it.
    static std::vector<SActiveDisplay> FromScreens();
    /// The union of the displays' bounds; empty without displays.
    static QRect DesktopRect(const std::vector<SActiveDisplay>& displays);

    /// A point of Qt's virtual desktop in global display coordinates, and back.
    static QPoint GlobalFromVirtual(QPoint point);
    static QPoint VirtualFromGlobal(QPoint point);

    /// The one object that announces changes; it follows the application's screens.
    static UActiveDisplays* Notifier();

    /// Replaces the platform's list (none puts it back) and announces the change: for tests
    /// of arrangements that the platform at hand cannot be made to show, such as unplugging.
    static void SetSourceForTesting(Source source);

signals:
    void displaysChanged();

private:
    UActiveDisplays();
    void Follow(QScreen* screen);
};
