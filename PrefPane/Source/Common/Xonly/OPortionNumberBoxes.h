// The four number boxes of a portion dialog: each typed side checked, then stored.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

class NumberTextField;
class QWidget;

/// Drives the number boxes (top, bottom, left, right) of a portion dialog, each tagged with its
/// view ID: while the user types, the number is only checked (the box shows an error state when
/// the view tree refuses it); when the edit ends it is stored. A refused number at the end of
/// an edit is still sent, so that the view tree shows its complaint and restores the box, and
/// the focus stays in the box.
class OPortionNumberBoxes : public QObject
{
    Q_OBJECT
public:
    /// Sends an event into the view tree: kind, view ID, data; the tree's result.
    using Sender = std::function<std::uint16_t(std::uint32_t, std::uint32_t, void*)>;
    /// Drives the boxes of dialog with these tags.
    OPortionNumberBoxes(QWidget* dialog, const std::vector<std::int32_t>& tags, Sender send);

    /// Whether the view tree's answer means success (0 or handled).
    static bool Succeeded(std::uint16_t result);

    void controlTextDidChange(NumberTextField* box);
    /// Whether box may lose the focus; when not, the refused number has been sent.
    bool controlTextShouldEndEditing(NumberTextField* box);
    void controlTextDidEndEditing(NumberTextField* box);

private:
    void EditingFinished(NumberTextField* box);
    static std::int32_t TypedNumber(const NumberTextField* box);
    static void ShowErrorState(NumberTextField* box, bool error);

    Sender mSend;
    std::vector<QPointer<NumberTextField>> mBoxes;
};
