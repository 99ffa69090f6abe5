// The target of the actions of an interface file's controls.
#pragma once

#include <QObject>
#include <QRect>
#include <cstdint>
#include <string>
#include <string_view>

class CEventTranslator;
class QWidget;

/// Turns a control's action into an event for the view whose ID is the control's tag: reads
/// the value from the control, pauses the refresh and the window's redrawing, passes the value
/// in through the event translator and resumes both. One lives in each interface file; it
/// connects the file's registered controls by their kind (or their "action" property).
class OEventDispatcher : public QObject
{
    Q_OBJECT
public:
    /// The longest text passed in, terminator excluded, is shorter than this.
    static constexpr std::size_t kMaxTextBytes = 255;

    explicit OEventDispatcher(QObject* parent = nullptr);

    /// Connects control's user actions to the action method of its kind; false for a kind that
    /// has none.
    bool ConnectControl(QObject* control);

    void nullAction(QObject* sender);
    void buttonAction(QObject* sender);
    /// Acts only for a click count of 2 or more.
    void doubleClickButtonAction(QObject* sender, int clickCount);
    void checkBoxAction(QObject* sender);
    void stepperAction(QObject* sender);
    void sliderAction(QObject* sender);
    void radioGroupAction(QObject* sender);
    void popupAction(QObject* sender);
    void popupListAction(QObject* sender);
    void popupTitleAction(QObject* sender);
    void textAction(QObject* sender);
    /// rect: the user rectangle (x, y, width, height).
    void dragHandlesAction(QObject* sender, const QRectF& rect);
    void listClickAction(QObject* sender);
    void listDoubleClickAction(QObject* sender);
    void defaultButtonAction(QObject* sender);
    /// The tab view's selection: the identifier of the selected tab.
    void tabViewDidSelect(QObject* sender, std::int32_t identifier);

    void disableUpdates(QObject* sender);
    void enableUpdates(QObject* sender);

    /// The first bytes of text, fewer than limit, ending before the last character that began
    /// within limit bytes (a text shorter than limit stays whole).
    static std::string CutText(std::string_view text, std::size_t limit = kMaxTextBytes);

private:
    /// The frame of every action: pause, one event into the tree, resume.
    void Send(QObject* sender, std::uint32_t eventID, std::uint32_t viewID, void* data);
    void ListAction(QObject* sender, std::uintptr_t subData);
    bool eventFilter(QObject* watched, QEvent* event) override;

    CEventTranslator* mpEventTranslator;
};
