// Helpers shared by every view.
#include "views/CKolvoView.h"

#include "model/CDataGrouping.h"
#include "views/CEventTranslator.h"

void CKolvoView::SendUpdate(std::uint32_t update) const
{
    if (CEventTranslator* translator = CEventTranslator::Instance())
        translator->EventBackToFramework(mViewID, static_cast<EUpdateEvent>(update));
}

CDataGrouping* CKolvoView::ResolveLinkIndex(CDataGrouping* grouping, std::uint32_t index)
{
    if (index == kLinkSelf || grouping == nullptr)
        return grouping;
    return grouping->GetSubordinate(index, kSubPrimary);
}
