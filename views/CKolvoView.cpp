// Helpers shared by every view.
#include "views/CKolvoView.h"

#include "model/CDataGrouping.h"
#include "views/CEventTranslator.h"

void CKolvoView::SendUpdate(std::uint32_t update) const
{
    SendUpdateFor(mViewID, update);
}

OSErr16 CKolvoView::SendUpdateFor(EViewID viewID, std::uint32_t update)
{
    // Instance() may create the translator here on first use; with none to be had, the update is
    // dropped and kErrGeneric returned.
    CEventTranslator* translator = CEventTranslator::Instance();
    if (translator == nullptr)
        return kErrGeneric;
    return translator->EventBackToFramework(viewID, static_cast<EUpdateEvent>(update));
}

CDataGrouping* CKolvoView::ResolveLinkIndex(CDataGrouping* grouping, std::uint32_t index)
{
    // Both kLinkSelf and a null grouping pass grouping straight back; any other index asks for
    // that subordinate of the primary container.
    if (index == kLinkSelf || grouping == nullptr)
        return grouping;
    return grouping->GetSubordinate(index, kSubPrimary);
}
