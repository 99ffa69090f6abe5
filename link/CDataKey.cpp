// Key paths and the request sent along them.
#include "link/CDataKey.h"

#include "link/CDriverInterface.h"
#include "link/CUndoJournal.h"

#include <algorithm>
#include <iterator>
#include <vector>

CDataKey::CDataKey(const CDataKey& other)
{
    // Only the segments are copied, and mpInterfaceCache keeps its default null.
    std::copy(std::begin(other.mSegments), std::end(other.mSegments), mSegments);
}

CDataKey& CDataKey::operator=(const CDataKey& other)
{
    if (this != &other)
    {
        std::copy(std::begin(other.mSegments), std::end(other.mSegments), mSegments);
        // The cache is cleared so that the assigned key looks up the interface afresh, not with
        // one found for its old value.
        mpInterfaceCache = nullptr;
    }
    return *this;
}

std::uint16_t CDataKey::UsedSegments() const
{
    const std::uint16_t used = CountObjectKeys(mSegments);
    if (used > kMaxKeySegments)
        throw static_cast<int>(kErrKeyPathFull); // a corrupted key; callers respect the limit
    return used;
}

std::uint16_t CDataKey::Depth() const
{
    return CountObjectKeys(mSegments);
}

CDataKey& CDataKey::AddKey(std::uint16_t parameter, std::uint32_t selector, EAddressingMode mode)
{
    const std::uint16_t used = UsedSegments();
    if (used >= kMaxKeySegments)
        throw static_cast<int>(kErrKeyPathFull);
    // The new segment goes at index used, the first empty slot. padding is zeroed so that no
    // leftover value stays in the slot.
    mSegments[used].mode = mode;
    mSegments[used].parameter = parameter;
    mSegments[used].padding = 0;
    mSegments[used].selector = selector;
    return *this;
}

CDataKey& CDataKey::RemoveKey()
{
    const std::uint16_t used = UsedSegments();
    // Example: with 3 used, slot 2 is reset to an empty segment. With 0 used, slot 0 is reset
    // instead of indexing below the array.
    mSegments[used == 0 ? 0 : used - 1] = OBJECT_KEY{};
    return *this;
}

void CDataKey::GetLastKey(OBJECT_KEY& out) const
{
    const std::uint16_t used = UsedSegments();
    out = mSegments[used == 0 ? 0 : used - 1];
}

bool CDataKey::operator==(const CDataKey& other) const
{
    // Every slot is compared, used or not, and the interface cache plays no part.
    return std::equal(std::begin(mSegments), std::end(mSegments), other.mSegments);
}

OSErr16 CDataKey::Execute(ECommand command, std::uint16_t size, void* data) const
{
    // The cache is filled on first use, which is why it is mutable in a const method. A null
    // Instance is asked again on the next call.
    if (mpInterfaceCache == nullptr)
        mpInterfaceCache = CDriverInterface::Instance();
    if (mpInterfaceCache == nullptr)
        return kErrNoDriverInterface;
    // While a reset runs, what each setting held before is noted, so that it can be undone.
    if (CUndoJournal* journal = CUndoJournal::ExistingInstance();
        journal != nullptr && journal->Recording() && command == kCmdSet && size != 0 &&
        data != nullptr)
    {
        // The old value is read with a Get of the same size before the Set and noted only when
        // that read succeeds. The Set is sent either way.
        std::vector<std::uint8_t> old(size);
        if (mpInterfaceCache->SendToDriver(kCmdGet, mSegments, size, old.data()) == kNoErr)
            journal->NoteWrite(mSegments, old.data(), data, size);
    }
    return mpInterfaceCache->SendToDriver(command, mSegments, size, data);
}
