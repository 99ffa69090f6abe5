// A tablet's joystick and its button.
#include "model/CJoystick.h"

#include "model/CButton.h"
#include "model/TOwnedChild.h"
#include "values/CDriverData.h"

CJoystick::CJoystick() = default;

CJoystick::~CJoystick()
{
    // Item storage is disposed first, then the button is released explicitly, so the button goes
    // away before the rest of the grouping's teardown rather than at member destruction.
    DisposeDriverDataItems();
    mpButton.reset();
}

OSErr16 CJoystick::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    // Only the joystick's one setting, parameter 108 as a long at the joystick's own path, can be
    // built; any other item not already in the map is a bad request.
    if (item != kItemJoystickParam108)
        return kErrBadRequest;
    CDriverData* made = nullptr;
    if (const OSErr16 err = BuildDDObject(made, Key(), 108, kTypeLong, kBehaviourLive);
        err != kNoErr)
        return err;
    // The map takes ownership of the new value; out points at the stored object, so later calls
    // find it in the map.
    out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
    return kNoErr;
}

CDataGrouping* CJoystick::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary || index != 0)
        return nullptr;
    // Made lazily. If MakeChildGrouping yields nothing, mpButton stays empty, this call returns
    // null and the next request tries again.
    if (!mpButton)
        mpButton = MakeChildGrouping<CButton>(Key(), 11, 0, kAddrByIndex);
    return mpButton.get();
}

std::uint32_t CJoystick::GetNumberSubordinate(ESubordinateContainer container)
{
    return container == kSubPrimary ? 1 : 0;
}

OSErr16 CJoystick::Apply()
{
    ApplyDriverDataItem(kItemJoystickParam108);
    if (mpButton)
        mpButton->Apply();
    return kNoErr;
}

OSErr16 CJoystick::Reset()
{
    ResetDriverDataItem(kItemJoystickParam108);
    // Unlike Apply, Reset goes through GetSubordinate, so a button that was never requested is
    // created just to be reset.
    if (CDataGrouping* button = GetSubordinate(0, kSubPrimary))
        button->Reset();
    return kNoErr;
}
