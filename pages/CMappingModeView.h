// The mapping section of the pen and mouse pages (views 1205 and 1308).
#pragma once

#include "model/EDriverDataItem.h"
#include "views/CSuperView.h"

#include <cstdint>
#include <memory>

class CMouseModeDetailsView;
class CPenModeDetailsView;

/// Links the mode choice and the two Details buttons to the tool's first mapping and opens the
/// pen-mode (2350) or mouse-mode (2300) details dialog over that mapping. The section is hidden,
/// though still linked, when the mapping answers its item 159 (the driver maps the tool itself).
class CMappingModeView : public CSuperView
{
public:
    enum : EViewID
    {
        kViewPenSection = 1205,
        kViewPuckSection = 1308,
        kViewMouseModeDialog = 2300,
        kViewPenModeDialog = 2350,
    };

    explicit CMappingModeView(EViewID viewID);
    ~CMappingModeView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    /// Makes the children of the section with this view's ID (513 for another ID) and the two
    /// details dialogs.
    OSErr16 Init() override;

    /// Mapping n of grouping taken as a tool record; none when it is not one.
    static CDataGrouping* GetTransducerMapping(CDataGrouping* grouping, std::uint32_t n);
    /// The maker of a page's table row (the row's data item is not used).
    static OSErr16 MakePageView(EViewID view, EDriverDataItem item, CSuperView* page,
                                std::uint32_t linkIndex);

    CDataGrouping* LinkedMapping() const { return mpLinkedMapping; }
    CMouseModeDetailsView* MouseModeDialog() const { return mpMouseModeDialog.get(); }
    CPenModeDetailsView* PenModeDialog() const { return mpPenModeDialog.get(); }

private:
    CDataGrouping* mpLinkedMapping = nullptr; ///< not owned
    std::unique_ptr<CMouseModeDetailsView> mpMouseModeDialog;
    std::unique_ptr<CPenModeDetailsView> mpPenModeDialog;
};
