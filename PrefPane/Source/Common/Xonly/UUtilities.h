// Small services of the window layer: the Option key, the host's Ink service.
#pragma once

#include <functional>

class QWidget;


/// Class operations the pane's windows call on.
class UUtilities
{
public:
    /// The message port of the host's handwriting (Ink) service.
    static constexpr const char* kInkPortName = "com.apple.ink";
    /// Whether the Option key (Alt here) is held now.
    static bool IsOptionKeyDown();

    /// Whether the host's Ink service runs: 1 when it answers on its port. Otherwise the user
    /// is asked, window-modally on parent without waiting for the answer, whether to turn it
    /// on, and 0 is returned; answered, when given, then hears 0 for No, 1 for Cancel, and 1
    /// for Yes after an attempt to open the service's settings. When the question cannot be
    /// put (a text is missing), 1 is returned and nothing is asked.
    static int CheckForInking(QWidget* parent = nullptr,
                              std::function<void(int answer)> answered = {});
};
