// A view that contains other views.
#pragma once

#include "views/CKolvoView.h"

#include <memory>
#include <vector>

/// Owns the views registered with it, links them to groupings chosen from its own, and passes
/// events to them in registration order.
class CSuperView : public CKolvoView
{
public:
    /// Chooses, from the superview's linked grouping, the grouping a child links to.
    using GroupingGetter = CDataGrouping* (*)(CDataGrouping* grouping, std::uint32_t getterArg);

    struct ViewRegisterRecord
    {
        std::unique_ptr<CKolvoView> view;
        std::uint32_t linkIndex = kLinkSelf;
        GroupingGetter groupingGetter = nullptr;
        std::uint32_t getterArg = 0;
    };

    explicit CSuperView(EViewID viewID) : CKolvoView(viewID) {}
    /// Destroys the registered views in registration order.
    ~CSuperView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 PassiveEventHandler(SEvent* event) override;
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 SetVisibility(VisibilityState state) override;

    virtual OSErr16 Init();
    virtual CSuperView* GetParentView() const { return mpParentView; }
    virtual void SetParentView(CSuperView* parent) { mpParentView = parent; }
    /// Appends a record; the superview owns view from now on. kErrMissingPointer, and nothing
    /// registered, without a view.
    virtual OSErr16 RegisterKolvoView(CKolvoView* view, std::uint32_t linkIndex = kLinkSelf,
                                      GroupingGetter getter = nullptr, std::uint32_t getterArg = 0);
    /// Gives view back to the caller without destroying it; kErrNoSuchObject if it is not
    /// registered.
    virtual OSErr16 UnRegisterKolvoView(CKolvoView* view);
    virtual CKolvoView* GetRegisteredView(EViewID viewID) const;
    virtual std::uint32_t GetRegisteredViewCount() const;
    /// The view of record index, or none past the end. (The index form of GetRegisteredView;
    /// view IDs and indexes are both 32-bit numbers, so it has a name of its own.)
    virtual CKolvoView* GetRegisteredViewAt(std::uint32_t index) const;
    virtual bool IsViewRegistered(const CKolvoView* view) const;
    /// The record index of view, or -1.
    virtual std::int32_t GetIndexOfView(const CKolvoView* view) const;

    /// Links again every child with that view ID, without the pre-link check.
    OSErr16 LinkRegisterView(EViewID viewID);
    /// Unlinks and links again to the same grouping, for when its subordinates changed.
    OSErr16 RelinkSuperview();

    CDataGrouping* LinkedGrouping() const { return mpLinkedGrouping; }

protected:
    /// The grouping a record's child links to: the linked grouping through the record's getter.
    CDataGrouping* GroupingFor(const ViewRegisterRecord& record) const;

    CSuperView* mpParentView = nullptr;
    std::vector<ViewRegisterRecord> mRegistrations;
    CDataGrouping* mpLinkedGrouping = nullptr;
};
