// The pop-up menu of a button's functions.
#include "PrefPane/Source/Common/Xonly/OFunctionMenuButton.h"

#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/UUnlistedValue.h"
#include "link/CStringManager.h"
#include "pages/SMenuRequest.h"
#include "views/CEventTranslator.h"

#include <QSignalBlocker>

namespace
{
OSErr16 Ask(const QObject* control, std::uint32_t event, SMenuRequest& request)
{
    CEventTranslator* translator = CEventTranslator::Instance();
    if (translator == nullptr)
        return kErrGeneric;
    return translator->EventHandler(event, static_cast<std::uint32_t>(GetTagForObject(control)),
                                    &request);
}

bool Answered(OSErr16 result)
{
    return result == kNoErr || result == kErrHandled;
}
} // namespace

std::optional<std::int32_t> OFunctionMenuButton::SelectedCode() const
{
    // The entry of a function this menu does not list stands for what the button does now.
    if (currentIndex() < 0 || UUnlistedValue::IsUnlisted(this, currentIndex()))
        return std::nullopt;
    bool ok = false;
    const int code = currentData().toInt(&ok);
    return ok ? std::optional<std::int32_t>(code) : std::nullopt;
}

void OFunctionMenuButton::SendChoice() const
{
    const std::optional<std::int32_t> selected = SelectedCode();
    if (!selected)
        return;
    std::int32_t code = *selected;
    SMenuRequest request{0, kMenuRequestCode, &code};
    Ask(this, kEventSetValue, request);
}

void OFunctionMenuButton::Rebuild()
{
    // The menu is made anew whenever the view says so (it does for every update).
    SMenuRequest ask{0, kMenuRequestSeparator, nullptr};
    if (!Answered(Ask(this, kEventGetValue, ask)) || ask.word == 0)
        return;
    SMenuRequest count{};
    if (!Answered(Ask(this, kEventGetChildCount, count)))
        return; // the view keeps its entries; so do we
    const QSignalBlocker blocker(this);
    clear();
    for (std::uint32_t i = 0; i < count.kind; ++i)
    {
        std::int32_t code = 0;
        SMenuRequest entry{0, i, &code};
        if (!Answered(Ask(this, kEventGetChild, entry)))
            continue;
        char title[CStringManager::kStringBufferSize] = {};
        SMenuRequest titleRequest{static_cast<std::uint32_t>(code), kMenuRequestTitle, title};
        Ask(this, kEventGetValue, titleRequest);
        title[sizeof title - 1] = '\0';
        addItem(TitleText(title), QVariant::fromValue(static_cast<int>(code)));
    }
}

void OFunctionMenuButton::SelectCurrent()
{
    std::int32_t code = 0;
    SMenuRequest request{0, kMenuRequestCode, &code};
    if (!Answered(Ask(this, kEventGetValue, request)))
        return;
    // Codes are unsigned on the wire: a function no entry lists shows as its driver number.
    UUnlistedValue::Select(this, static_cast<std::uint32_t>(code));
}
