// A pop-up menu whose entries come from a list or function-menu view.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QComboBox>
#include <cstdint>

/// The request a list or menu view takes as event data: the row (none: the list itself), the
/// sub-data asked for, and a pointer to the value.
struct SListRequest
{
    void* row = nullptr;
    std::uintptr_t subData = 0;
    void* data = nullptr;
};

/// Sub-data of a list request: the selection, whether the menu must be rebuilt, a row's title.
enum : std::uintptr_t
{
    kSubdataSelection = 1,
    kSubdataRebuild = 2,
    kSubdataTitle = 101,
};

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
