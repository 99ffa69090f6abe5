// Making, keeping and handing out child groupings of a parent grouping.
#pragma once

#include "link/CDataKey.h"
#include "link/ResultCodes.h"
#include "model/CDataGrouping.h"
#include "values/CDriverData.h" // a grouping's implicit members need the item type whole

#include <cstdint>
#include <map>
#include <memory>
#include <new>

/// Makes a T, initialises it with parentKey plus (parameter, selector, mode) and hands it out;
/// a child that cannot be made or whose Init fails is destroyed and none is returned, so that
/// the next request tries again.
template <typename T>
std::unique_ptr<T> MakeChildGrouping(const CDataKey& parentKey, std::uint16_t parameter,
                                     std::uint32_t selector, EAddressingMode mode)
{
    std::unique_ptr<T> child(new (std::nothrow) T);
    if (!child)
        return nullptr;
    CDataKey key(parentKey);
    key.AddKey(parameter, selector, mode);
    if (child->Init(key) != kNoErr)
        return nullptr;
    return child;
}

/// The children of one kind held by index, as an area holds its buttons, wheels or strips:
/// each made on first request at the parent's path plus (parameter, index) and kept.
template <typename T> class TChildMap
{
public:
    explicit TChildMap(std::uint16_t parameter) : mParameter(parameter) {}

    /// The child at index, made if needed; none when it cannot be made.
    T* Get(const CDataKey& parentKey, std::uint32_t index)
    {
        if (auto found = mChildren.find(index); found != mChildren.end())
            return found->second.get();
        auto child = MakeChildGrouping<T>(parentKey, mParameter, index, kAddrByIndex);
        if (!child)
            return nullptr;
        return mChildren.emplace(index, std::move(child)).first->second.get();
    }

    /// Applies every child made so far, in index order.
    void ApplyAll()
    {
        for (auto& [index, child] : mChildren)
            child->Apply();
    }
    /// Resets every child made so far, in index order.
    void ResetAll()
    {
        for (auto& [index, child] : mChildren)
            child->Reset();
    }

    std::size_t Count() const { return mChildren.size(); }

private:
    std::uint16_t mParameter;
    std::map<std::uint32_t, std::unique_ptr<T>> mChildren;
};
