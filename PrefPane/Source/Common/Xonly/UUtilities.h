// Small services of the window layer: the Option key, the host's Ink service.
#pragma once


/// Class operations the pane's windows call on.
class UUtilities
{
public:
    /// The message port of the host's handwriting (Ink) service.
    static constexpr const char* kInkPortName = "com.apple.ink";
    /// Whether the Option key (Alt here) is held now.
    static bool IsOptionKeyDown();

    /// Whether to go on with the Ink function: 1 when the Ink service answers on its port or
    /// the question cannot be put; else the user is asked whether to turn it on: No gives 0,
    /// Cancel 1, Yes tries to open its settings and gives 1.
    static int CheckForInking();
};
