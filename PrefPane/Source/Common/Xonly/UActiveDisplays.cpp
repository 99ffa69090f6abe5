// The active displays in global display coordinates, and word of their changes.
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"

#include <QGuiApplication>
#include <QTimer>

namespace
{
// A function-local static, empty until SetSourceForTesting assigns a source; List() tests it with
// std::function's bool conversion, so assigning an empty Source puts the platform list back.
UActiveDisplays::Source& ReplacedSource()
{
    static UActiveDisplays::Source source;
    return source;
}

/// The main display's top-left corner in Qt's virtual desktop.
QPoint MainOrigin()
{
    const QScreen* main = QGuiApplication::primaryScreen();
    return main != nullptr ? main->geometry().topLeft() : QPoint();
}
} // namespace

// The primary screen comes first, then every other screen in screens() order, each moved by minus
// the primary's origin. Example: primary at (1920,0) and a screen at (0,0) sized 1920x1080 give
// bounds (0,0) and (-1920,0). There are no displays when Qt has no primary screen.
std::vector<SActiveDisplay> UActiveDisplays::FromScreens()
{
    std::vector<SActiveDisplay> displays;
    QScreen* main = QGuiApplication::primaryScreen();
    if (main == nullptr)
        return displays;
    const QPoint origin = MainOrigin();
    displays.push_back({main->geometry().translated(-origin), main});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != main)
            displays.push_back({screen->geometry().translated(-origin), screen});
    return displays;
}

std::vector<SActiveDisplay> UActiveDisplays::List()
{
    if (ReplacedSource())
        return ReplacedSource()();
    return FromScreens();
}

// A default QRect is null, and uniting a null rect gives the other one, so the first display sets
// the start and an empty list stays null.
QRect UActiveDisplays::DesktopRect(const std::vector<SActiveDisplay>& displays)
{
    QRect desktop;
    for (const SActiveDisplay& display : displays)
        desktop = desktop.united(display.bounds);
    return desktop;
}

// Example: main origin (1920,0) turns virtual (2000,10) into global (80,10).
QPoint UActiveDisplays::GlobalFromVirtual(QPoint point)
{
    return point - MainOrigin();
}

QPoint UActiveDisplays::VirtualFromGlobal(QPoint point)
{
    return point + MainOrigin();
}

UActiveDisplays::UActiveDisplays()
{
    // Without a QGuiApplication the object has no parent, follows no screens and only announces
    // through SetSourceForTesting.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    setParent(application);
    // Each change is announced once Qt has settled it: a removal is reported while the screen
    // is still in the list.
    const auto announce = [this]
    { QTimer::singleShot(0, this, &UActiveDisplays::displaysChanged); };
    connect(application, &QGuiApplication::screenAdded, this,
            [this, announce](QScreen* screen)
            {
                // A new screen is followed so that its later moves are announced too.
                Follow(screen);
                announce();
            });
    connect(application, &QGuiApplication::screenRemoved, this, announce);
    connect(application, &QGuiApplication::primaryScreenChanged, this, announce);
    // Screens present now are followed here; later ones are followed through screenAdded.
    for (QScreen* screen : QGuiApplication::screens())
        Follow(screen);
}

void UActiveDisplays::Follow(QScreen* screen)
{
    // With this as context, the connection ends when either object is destroyed.
    connect(screen, &QScreen::geometryChanged, this,
            [this] { QTimer::singleShot(0, this, &UActiveDisplays::displaysChanged); });
}

UActiveDisplays* UActiveDisplays::Notifier()
{
    // The QPointer turns null once the application deletes its child, so a later call builds a
    // fresh notifier.
    static QPointer<UActiveDisplays> notifier;
    if (notifier.isNull())
        notifier = new UActiveDisplays();
    return notifier.data();
}

void UActiveDisplays::SetSourceForTesting(Source source)
{
    // Emitted directly, not deferred, so listeners hear the replaced list before this returns.
    ReplacedSource() = std::move(source);
    emit Notifier()->displaysChanged();
}
