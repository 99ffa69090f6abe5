// A pop-up menu whose entries come from a list view.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"
#include "views/SListRequest.h"

#include <QComboBox>
#include <cstdint>

/// A pop-up button that rebuilds its items from its view when the view asks for it (each item's
/// tag is its entry) and selects the entry the view holds.
class OPopUpButtonList : public QComboBox, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit OPopUpButtonList(QWidget* parent = nullptr) : QComboBox(parent) {}

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

    /// A title as UTF-8; text that is not valid UTF-8 is read in the Mac Japanese encoding
    /// (Shift JIS) when Qt knows it, else with replacement characters.
    static QString TitleText(const char* text);

protected:
    /// Makes the items anew when the view asks for it.
    virtual void Rebuild();
    /// Selects the item of the view's current entry.
    virtual void SelectCurrent();
};
