// A driver data item that writes its value even when it did not change.
#pragma once

#include "values/CDriverData.h"

/// An item whose every write reaches the driver, changed or not: for settings the driver acts
/// upon each time they are written.
class CForceDriverData : public CDriverData
{
public:
    explicit CForceDriverData(EDataType type = kTypeDefault) : CDriverData(type, 1) {}
};
