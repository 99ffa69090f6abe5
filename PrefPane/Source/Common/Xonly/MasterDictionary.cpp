// The process-wide registry of controls by tag.
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"

#include <memory>

namespace
{
// The one dictionary, made on the first masterDictionary call; a reference taken earlier dangles
// after DisposeInstance.
std::unique_ptr<MasterDictionary> sMasterDictionary;
}

MasterDictionary& MasterDictionary::masterDictionary()
{
    if (!sMasterDictionary)
        sMasterDictionary = std::make_unique<MasterDictionary>();
    return *sMasterDictionary;
}

void MasterDictionary::DisposeInstance()
{
    sMasterDictionary.reset();
}

bool MasterDictionary::addObject(QObject* object, std::int32_t tag)
{
    if (object == nullptr || tag <= kHighestUnregisteredTag)
        return false;
    // operator[] makes an empty entry for a new tag, and a destroyed object's QPointer reads as
    // null, so both cases let this object take the tag. The same object added again returns true,
    // and another object returns false.
    QPointer<QObject>& entry = mObjects[tag];
    if (!entry.isNull())
        return entry.data() == object;
    entry = object;
    return true;
}

QObject* MasterDictionary::objectForTag(std::int32_t tag) const
{
    const auto found = mObjects.find(tag);
    return found == mObjects.end() ? nullptr : found->second.data();
}

// Entries of destroyed objects stay in the map until their tag is taken again, so count and tags
// skip them.
std::size_t MasterDictionary::count() const
{
    std::size_t living = 0;
    for (const auto& [tag, object] : mObjects)
        living += object.isNull() ? 0 : 1;
    return living;
}

std::vector<std::int32_t> MasterDictionary::tags() const
{
    std::vector<std::int32_t> living;
    for (const auto& [tag, object] : mObjects)
        if (!object.isNull())
            living.push_back(tag);
    return living;
}
