// How each kind of control shows a view's updates.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class OTabletPrefPaneBase;
class QWidget;

/// The window layer's half of the pairing of controls with views: what a control of each kind
/// does with an update (EUpdateEvent) for its tag, and how it asks the view tree for its value.
class OControlAdapters
{
public:
    /// Hands update to control by its kind; false when no kind of the table takes it.
    static bool HandleEventFromTranslator(QObject* control, std::int32_t update,
                                          OTabletPrefPaneBase* sender);

    /// Asks the view tree for the 32-bit value of control's tag (event 0); 0 when nothing is
    /// written. result, when given, receives the tree's result.
    static std::int32_t AskForInt(const QObject* control, std::uint16_t* result = nullptr);
    /// Asks for a text (256-byte buffer, UTF-8); empty when nothing is written.
    static QString AskForText(const QObject* control);
    /// Asks for a rectangle: top, left, bottom, right.
    static std::array<std::int32_t, 4> AskForRect(const QObject* control);

    /// Sends control's action as a user's change would (the signal the dispatcher listens to).
    static void SendAction(QObject* control);

    /// Hide, show (and enable) and disable, the same for every kind of control that has them;
    /// false for any other update. canDisable false: a disable update is taken and ignored.
    static bool HandleVisibility(QWidget* widget, std::int32_t update, bool canDisable = true);

    /// Hides or shows widget, or its hiding target when it has one.
    static void SetShown(QWidget* widget, bool shown);
    /// The widget that hides and shows for widget: its "hidingTarget" when set, else itself.
    static QWidget* HidingTargetOf(QWidget* widget);
};
