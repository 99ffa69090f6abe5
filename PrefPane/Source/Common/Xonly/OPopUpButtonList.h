// A pop-up menu whose entries come from a list or function-menu view.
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

private:
    void Rebuild();
    void SelectCurrent();
};
