// Test support: a data grouping that serves settings by parameter number.
#pragma once

#include "model/CDataGrouping.h"
#include "values/CDriverData.h"

#include <map>
#include <memory>
#include <vector>

/// Serves item n as the live setting (parameter n, selector 0) of type types[n] below its own
/// path, and holds subordinates of container 0 that a test adds. Real groupings serve fixed item
/// tables; this one lets a test put items at any driver path.
class CTestGrouping : public CDataGrouping
{
public:
    std::map<EDriverDataItem, EDataType> types;
    std::vector<std::unique_ptr<CTestGrouping>> children;

    explicit CTestGrouping(const CDataKey& key) { Init(key); }
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override
    {
        if ((out = GetDriverDataItemFromMap(item)) != nullptr)
            return kNoErr;
        const auto type = types.find(item);
        if (type == types.end())
            return kErrBadRequest;
        CDriverData* made = nullptr;
        if (const OSErr16 result = BuildDDObject(
                made, Key(), static_cast<EParameterIdentifier>(item), type->second, kBehaviourLive);
            result != kNoErr)
            return result;
        out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
        return kNoErr;
    }
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override
    {
        return container == kSubPrimary && index < children.size() ? children[index].get()
                                                                   : nullptr;
    }
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override
    {
        return container == kSubPrimary ? static_cast<std::uint32_t>(children.size()) : 0;
    }
    OSErr16 Apply() override { return kNoErr; }
    OSErr16 Reset() override { return kNoErr; }
    /// The path of item n, as the driver sees it.
    CDataKey ItemKey(EDriverDataItem item) const
    {
        CDataKey key(Key());
        key.AddKey(static_cast<std::uint16_t>(item), 0);
        return key;
    }
};
