// The one way views are made: construct, initialise and, if asked, register with a superview.
#pragma once

#include "link/ResultCodes.h"
#include "model/EDriverDataItem.h"
#include "values/EDataType.h"
#include "views/CSuperView.h"

#include <cstdint>
#include <memory>
#include <new>

/// Makes views of class T. A view that cannot be made gives 257; a view whose Init fails is
/// destroyed and not handed out (out is none), so that nothing half-made is kept or leaks.
/// The non-registering forms hand the view to the caller, which owns it from then on.
template <typename T> class TViewFactory
{
public:
    static OSErr16 CreateItemView(EViewID viewID, EDriverDataItem dataItem, T*& out,
                                  EDataType dataType)
    {
        std::unique_ptr<T> view;
        const OSErr16 result = CreateItemView(viewID, dataItem, view, dataType);
        out = view.release();
        return result;
    }
    static OSErr16 CreateItemView(EViewID viewID, EDriverDataItem dataItem, std::unique_ptr<T>& out,
                                  EDataType dataType)
    {
        out.reset(new (std::nothrow) T(viewID, dataItem, dataType));
        if (!out)
            return kErrNoMemory;
        const OSErr16 result = out->Init();
        if (result != kNoErr)
            out.reset();
        return result;
    }
    static OSErr16 CreateAndRegisterItemView(EViewID viewID, EDriverDataItem dataItem,
                                             CSuperView* parent,
                                             std::uint32_t linkIndex = CKolvoView::kLinkSelf,
                                             CSuperView::GroupingGetter getter = nullptr,
                                             std::uint32_t getterArg = 0,
                                             EDataType dataType = kTypeNone)
    {
        std::unique_ptr<T> view;
        if (const OSErr16 result = CreateItemView(viewID, dataItem, view, dataType);
            result != kNoErr)
            return result;
        return parent->RegisterKolvoView(view.release(), linkIndex, getter, getterArg);
    }

    static OSErr16 CreateSuperView(EViewID viewID, CSuperView* parent, T*& out)
    {
        std::unique_ptr<T> view;
        const OSErr16 result = CreateSuperView(viewID, parent, view);
        out = view.release();
        return result;
    }
    static OSErr16 CreateSuperView(EViewID viewID, CSuperView* parent, std::unique_ptr<T>& out)
    {
        out.reset(new (std::nothrow) T(viewID));
        if (!out)
            return kErrNoMemory;
        out->SetParentView(parent);
        const OSErr16 result = out->Init();
        if (result != kNoErr)
            out.reset();
        return result;
    }
    static OSErr16 CreateAndRegisterSuperView(EViewID viewID, CSuperView* parent,
                                              std::uint32_t linkIndex = CKolvoView::kLinkSelf,
                                              CSuperView::GroupingGetter getter = nullptr,
                                              std::uint32_t getterArg = 0)
    {
        std::unique_ptr<T> view;
        if (const OSErr16 result = CreateSuperView(viewID, parent, view); result != kNoErr)
            return result;
        return parent->RegisterKolvoView(view.release(), linkIndex, getter, getterArg);
    }
};
