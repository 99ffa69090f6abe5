// A button whose title comes from the view tree.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QPushButton>

/// A push button that shows the text of its view as its title.
class OTitleButton : public QPushButton, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit OTitleButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;
};
