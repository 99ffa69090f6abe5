// The root of the view tree: the shown tablet, its pages and the dialogs open over them.
#pragma once

#include "model/ESubordinateContainer.h"
#include "views/CSuperView.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAboutSuperView;
class CAdvancedSuperView;
class CCalibrateTabView;
class CDriverObject;
class CHelpItemView;
class CMOTabletView;
class COnOffView;
class CPanScrollSpeedSuperView;
class CPopupView;
class CPuckView;
class CStylusView;
class CTabletView;
class CTechDiagnosticSuperView;

/// Chooses the tablet the pane shows, finds its pen and mouse, decides which tabs exist for its
/// model, keeps the page of the selected tab linked, owns the dialogs that open from anywhere,
/// and keeps the stack of event targets that makes open dialogs modal. One process-wide
/// instance, view 1100, which every event of the translator enters.
class CUpperView : public CSuperView
{
public:
    /// View IDs of the tab view, of the tabs and of the windows the upper view talks to.
    enum : EViewID
    {
        kViewTabs = 1150, ///< carries tab selections; the event data is the tab identifier
        kTabPen = 1151,
        kTabMouse = 1153,
        kTabTablet = 1155,
        kTabCalibration = 1161,
        kTabModel95Tablet = 1162,
        kTabPopup = 1168,
        kViewNoCompatibleTablet = 2900,
        kViewSelectTablet = 2901,
    };
    /// A tool position of mStylusIndex or mPuckIndex: not yet searched for, or none found.
    static constexpr std::int32_t kToolNotKnown = -1;
    static constexpr std::int32_t kToolNone = -2;

    explicit CUpperView(EViewID viewID = kViewUpper);
    /// Destroys the owned pages and dialogs, empties the stack, then the registered children;
    /// clears the singleton and, if it is the translator's top view, that too.
    ~CUpperView() override;

    /// The instance, made and initialised on first call; none if that fails (nothing is kept).
    static CUpperView* Instance();
    /// The instance if there is one; never makes one.
    static CUpperView* ExistingInstance() { return sInstance; }
    static void DisposeInstance();

    OSErr16 Init() override;
    OSErr16 Link(CDataGrouping* root, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 EventHandler(SEvent* event) override;

    OSErr16 PushNewEventTarget(CKolvoView* view);
    /// Removes the top entry, whatever view is given; nothing happens on an empty stack.
    OSErr16 PopEventTarget(CKolvoView* view);
    std::size_t EventTargetCount() const { return mEventTargets.size(); }
    /// The view that now receives every event (an open dialog), or none.
    CKolvoView* TopEventTarget() const
    {
        return mEventTargets.empty() ? nullptr : mEventTargets.back();
    }

    /// The tablet's model number (its item 20); 0 when it cannot be read.
    static std::uint16_t GetTabletModel(CDataGrouping* tablet);
    static bool TabletModelHasTabletTab(CDataGrouping* tablet);
    static bool TabletModelHasMOTabletTab(CDataGrouping* tablet);
    static bool TabletModelHasPopupTab(CDataGrouping* tablet);
    static bool IsTabletISD(CDataGrouping* tablet);
    static bool IsTabletPeripheralISD(CDataGrouping* tablet);
    static bool IsTabletCompatible(CDataGrouping* tablet);
    /// The same tests on a model number.
    static bool ModelHasTabletTab(std::uint16_t model);
    static bool ModelHasPopupTab(std::uint16_t model);
    static bool ModelIsScreenTablet(std::uint16_t model);
    static bool ModelIsCompatible(std::uint16_t model);

    /// Whether the tablet has a pen whose first mapping exists and answers its item 159.
    bool IsTabletCalibratable(CDataGrouping* tablet);
    /// Whether the shown tablet is a peripheral screen tablet (model 228).
    bool IsShownTabletPeripheralISD() const { return IsTabletPeripheralISD(Tablet()); }
    /// The position of the driver's current tablet among the root's tablets, read fresh; -1 when
    /// the driver names none or a tablet the root does not hold.
    static std::int32_t GetLastTablet(CDataGrouping* root);
    /// Chooses the tablet to show (see the notice and select-tablet windows 2900 and 2901):
    /// 0 with index set, or 4097 with index -1.
    static OSErr16 GetFirstCompatibleTablet(CDataGrouping* root, std::int32_t& index);
    /// Looks for the pen and the mouse among the tools not yet examined, showing their tabs
    /// (unless quiet) when they turn up and hiding those of tools still missing; always 0.
    OSErr16 SearchForTransducers(std::int8_t quiet);
    /// Takes the view with viewID out of superview, destroys it and hides its control: the
    /// result of sending the hide, or 0 when the superview has no such view.
    static OSErr16 RemoveAndHideViewIDFromSuperView(EViewID viewID, CSuperView* superview);

    /// What is shown now.
    std::int32_t TabletIndex() const { return mTabletIndex; }
    std::int32_t StylusIndex() const { return mStylusIndex; }
    std::int32_t PuckIndex() const { return mPuckIndex; }
    CSuperView* CurrentPage() const { return mpCurrentPage; }
    CDataGrouping* PageGrouping() const { return mpPageGrouping; }
    /// The page or dialog with that view ID among those the upper view owns, or none.
    CSuperView* OwnedView(EViewID viewID) const;

private:
    /// The child at position of a grouping's list as the grouping holds it now: the root, a
    /// tablet and a tool hand out what their last count brought up to date, so that one count
    /// serves a whole choice; any other grouping is asked.
    static CDataGrouping* HeldSubordinate(CDataGrouping* grouping, std::int32_t position,
                                          ESubordinateContainer container = kSubPrimary);
    static CDataGrouping* TabletAt(CDataGrouping* root, std::int32_t position);
    /// The root of the link (the root, or its subordinate chosen by the link index).
    CDataGrouping* Root() const { return mpLinkedGrouping; }
    /// What the about box and the diagnostics show: the root of the link, or, when no tablet
    /// could be shown or the driver did not answer or fit, the driver root as start-up left it.
    CDataGrouping* InformationRoot() const;
    /// The shown tablet, or none.
    CDataGrouping* Tablet() const;
    /// The page of a tab and the grouping it links to; false for an unknown tab.
    bool PageForTab(std::uint32_t tab, CSuperView*& page, CDataGrouping*& grouping);
    /// The grouping of a tool's record for all applications: tablet, tool position, record 0.
    CDataGrouping* ToolGrouping(std::int32_t toolIndex) const;
    CDataGrouping* CalibrationGrouping() const;
    CDataGrouping* FunctionSetGrouping() const;
    OSErr16 HandleTabSelection(const SEvent& event);

    std::uint32_t mSearchedUpTo = 0;
    std::int32_t mTabletIndex = -1;
    std::int32_t mStylusIndex = kToolNotKnown;
    std::int32_t mPuckIndex = kToolNotKnown;
    CSuperView* mpCurrentPage = nullptr;
    CDataGrouping* mpPageGrouping = nullptr;
    std::vector<CKolvoView*> mEventTargets; ///< not owned; the top is the back
    std::unique_ptr<CStylusView> mpStylusPage;
    std::unique_ptr<CPuckView> mpPuckPage;
    std::unique_ptr<CPopupView> mpPopupPage;
    std::unique_ptr<CTabletView> mpTabletPage;
    std::unique_ptr<CMOTabletView> mpMOTabletPage;
    std::unique_ptr<CTechDiagnosticSuperView> mpTechDiagnosticView;
    std::unique_ptr<CAboutSuperView> mpAboutView;
    std::unique_ptr<CCalibrateTabView> mpCalibrateTabView;
    std::unique_ptr<CAdvancedSuperView> mpAdvancedView;
    std::unique_ptr<COnOffView> mpOnOffView;
    std::unique_ptr<CHelpItemView> mpHelpItemView;
    std::unique_ptr<CPanScrollSpeedSuperView> mpPanScrollView;

    static CUpperView* sInstance;
};
