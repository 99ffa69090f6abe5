// The connected tablets by name, for choosing the one the diagnostics show.
#include "pages/CReadOnlyTabletListView.h"

#include "link/CStringManager.h"
#include "model/EDriverDataItem.h"
#include "views/CItemView.h"

#include <cstring>
#include <new>

// The most recently initialised list, or null once that list is destroyed.
CReadOnlyTabletListView* CReadOnlyTabletListView::msTabletList = nullptr;

CReadOnlyTabletListView::CReadOnlyTabletListView(EViewID viewID) : CListSuperView(viewID)
{
    // Rows are made by CreateListView with this ID.
    mRowViewID = kRowView;
}

CReadOnlyTabletListView::~CReadOnlyTabletListView()
{
    // Cleared only when it still points here, since a later list may have taken it.
    if (msTabletList == this)
        msTabletList = nullptr;
}

OSErr16 CReadOnlyTabletListView::Init()
{
    if (const OSErr16 err = CListSuperView::Init(); err != kNoErr)
        return err;
    // Set only after the base Init succeeds.
    msTabletList = this;
    return kNoErr;
}

CListSuperView* CReadOnlyTabletListView::CreateListView()
{
    // nullptr when memory runs out.
    return new (std::nothrow) CReadOnlyTabletListView(kRowView);
}

OSErr16 CReadOnlyTabletListView::InitDataItems()
{
    // The base result is not checked; the two views below decide the answer.
    CListSuperView::InitDataItems();
    const struct
    {
        EViewID view;
        EDriverDataItem item;
        EDataType type;
    } views[] = {{kNameView, kItemTabletName, kTypeFlatString},
                 {kModelView, kItemTabletModel, kTypeLong}};
    for (const auto& row : views)
    {
        auto* view = new (std::nothrow) CItemView(row.view, row.item, row.type);
        if (view == nullptr)
            return kErrNoMemory;
        if (const OSErr16 err = view->Init(); err != kNoErr)
        {
            // Deleted when its Init fails; views registered before the failure stay registered.
            delete view;
            return err;
        }
        RegisterKolvoView(view);
    }
    return kNoErr;
}

OSErr16 CReadOnlyTabletListView::Read(EViewID view, void* out)
{
    SEvent get{kEventGetValue, view, out};
    const OSErr16 result = CListSuperView::EventHandler(&get);
    // The base's kErrHandled means the value was read, so it becomes kNoErr here.
    return result == kErrHandled ? kNoErr : result;
}

OSErr16 CReadOnlyTabletListView::GetItemData(EItemSubdata subdata, void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    switch (subdata)
    {
    case kSubdataSelection:
    {
        // The list answers the chosen row, so that its control can select it.
        CListSuperView* row = IsRow() ? nullptr : RowAt(mSelectedIndex);
        if (!IsRow() && row == nullptr)
            row = RowAt(0);
        const std::uintptr_t word = IsRow() ? mSelectedIndex : SListRequest::Word(row);
        std::memcpy(out, &word, sizeof word);
        return kErrHandled;
    }
    case kSubdataRebuild:
    {
        const std::uint32_t rebuild = 1;
        std::memcpy(out, &rebuild, sizeof rebuild);
        return kErrHandled;
    }
    case kSubdataTitle:
    {
        std::uint32_t model = 0;
        if (const OSErr16 err = Read(kModelView, &model); err != kNoErr)
            return err;
        auto* text = static_cast<char*>(out);
        text[0] = '\0';
        CStringManager* strings = CStringManager::Instance();
        // The name table is looked up by model number; when it holds that model, its text wins
        // over the driver's name.
        if (strings != nullptr &&
            strings->GetStringCopyIfAny(kNameTable, static_cast<unsigned short>(model), text) ==
                kNoErr)
            return kErrHandled;
        // A model without a name of its own: the name the driver gives the tablet.
        char name[kListTextSize] = {};
        // If this read fails the title stays empty but the request still counts as handled.
        if (Read(kNameView, name) == kNoErr)
        {
            // Terminated in case the driver's name fills the buffer.
            name[kListTextSize - 1] = '\0';
            std::memcpy(text, name, kListTextSize);
        }
        return kErrHandled;
    }
    case kSubdataValue:
    {
        std::uint32_t model = 0;
        if (const OSErr16 err = Read(kModelView, &model); err != kNoErr)
            return err;
        std::memcpy(out, &model, sizeof model);
        return kErrHandled;
    }
    default:
        return kErrMalformed;
    }
}

OSErr16 CReadOnlyTabletListView::SetItemData(EItemSubdata subdata, void* in)
{
    switch (subdata)
    {
    case kSubdataSelection:
    {
        if (in == nullptr)
            return kErrMissingPointer;
        std::uintptr_t word = 0;
        std::memcpy(&word, in, sizeof word);
        if (IsRow())
        {
            // A row stores the word as an index, cut to 32 bits.
            mSelectedIndex = static_cast<std::uint32_t>(word);
            return kErrHandled;
        }
        CListSuperView* found = nullptr;
        CListSuperView* parent = nullptr;
        // On a list the word is a row pointer; a row not found below the list returns FindChild's
        // error.
        if (const OSErr16 err = FindChild(SListRequest::Pointer(word), found, parent);
            err != kNoErr)
            return err;
        const std::int32_t position = GetIndexOfView(found);
        // A negative index falls back to the first row.
        mSelectedIndex = position >= 0 ? static_cast<std::uint32_t>(position) : 0;
        return kErrHandled;
    }
    case kSubdataTitle:
    case kSubdataValue:
        // Title and value are read-only here.
        return kErrNoSuchObject;
    default:
        return kErrMalformed;
    }
}
