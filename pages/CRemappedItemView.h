// An item view that translates values between its control and the driver.
#pragma once

#include "views/CItemView.h"

#include <cstdint>
#include <span>
#include <vector>

/// A value as the control shows it and as the driver stores it.
struct TKeyPair
{
    std::uint32_t uiValue;
    std::uint32_t driverValue;
};

/// Gets and sets its item through a table of pairs: a value with no pair passes unchanged.
class CRemappedItemView : public CItemView
{
public:
    using CItemView::CItemView;
    using CItemView::Init;

    /// Keeps a copy of the pairs, then initialises as an item view. The flag is kept unread.
    OSErr16 Init(std::span<const TKeyPair> pairs, std::uint8_t flag);

    OSErr16 PassiveEventHandler(SEvent* event) override;

    std::uint32_t MapToDriver(std::uint32_t uiValue) const;
    std::uint32_t MapToUI(std::uint32_t driverValue) const;

private:
    std::vector<TKeyPair> mPairs;
    std::uint8_t mFlag = 0;
};
