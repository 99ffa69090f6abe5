// The diagnostics dialog (view 3000).
#pragma once

#include "views/CDialogSuperView.h"

#include <array>
#include <cstdint>
#include <memory>

class CDataGrouping;
class CDriverVersionView;
class CItemView;
class CPromptItemView;
class CReadOnlyTabletListView;
class CToolNameItemView;

/// The dialog of live driver and tablet readings, linked to the driver root when the about box
/// asks for it: the versions and names, the list of tablets (the user picks the one to
/// inspect), whether a tool is in proximity, the tool's identity, name and type, its raw
/// position and other readings, the state of its switches, and the calibration dialogs of the
/// tablets that need them. Every reading comes with a view that greys its label when the
/// reading is unavailable. Without a tablet to read, a notice says why in place of the
/// readings, and a tablet that turns up is read at once.
class CTechDiagnosticSuperView : public CDialogSuperView
{
public:
    enum : EViewID
    {
        kViewCalibrate = 3002,
        kViewNoTablet = 3004,       ///< says why nothing is read; shown only without a tablet
        kViewTabletReadings = 3005, ///< the tablet's readings, hidden without a tablet
        kViewToolReadings = 3006,   ///< the tool's readings, hidden without a tablet
        kViewDriverVersion = 3010,
        kViewTabletList = 3020,
        kViewToolName = 3036,
        kViewToolNameLabel = 3038,
        kViewToolNameLabel2 = 3039,
        kViewToolNumber = 3040,
        kViewToolSerial = 3042,
        kViewPenParam = 3070,
        kViewPenParamLabel = 3071,
        kViewOptions = 3068,
    };

    explicit CTechDiagnosticSuperView(EViewID viewID);
    ~CTechDiagnosticSuperView() override;

    OSErr16 Init() override;
    /// Links to the root's current tablet, whatever index says.
    OSErr16 Link(CDataGrouping* root, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 EventHandler(SEvent* event) override;
    /// The owned views first, then the registered ones.
    CKolvoView* GetRegisteredView(EViewID viewID) const override;

    /// Whether a tablet of model has a calibration the dialog offers.
    static bool ModelHasCalibration(std::uint16_t model);
    /// The calibration dialog the calibration button opens for model.
    static EViewID CalibrationDialogForModel(std::uint16_t model);

    std::uint16_t TabletModel() const { return mTabletModel; }
    CReadOnlyTabletListView* TabletList() const { return mpTabletList.get(); }
    /// The calibration dialog with that view ID, if it was made.
    CSuperView* CalibrationDialog(EViewID viewID) const;

private:
    /// Links every reading to the tablet at position of root. fromLink: called by Link, which
    /// links the dialog itself afterwards.
    OSErr16 InternalLink(CDataGrouping* root, std::uint32_t position, bool fromLink);
    /// Finds the tool in proximity among the tablet's tools and links its views to it.
    void FollowToolInProximity();
    /// Opens the calibration dialog with that view ID, making it on first use.
    OSErr16 OpenCalibrationDialog(EViewID viewID);
    /// When the tablet or the tool the readings are linked to is no longer held by the root,
    /// links the readings to a tablet that is (or to none), so that no view reads the items of
    /// one that went away.
    void FollowTabletThatWentAway();
    /// The position of the tablet to read when the one read went away or none was read: the
    /// root's current tablet, else the first.
    std::uint32_t FirstPositionToRead() const;
    /// Shows the readings, or in their place the notice that says why there are none (and,
    /// withText, has the notice ask for its text).
    void ShowReadings(bool tablet, bool withText);
    /// The notice's text (table "3001"): no tablet connected, or no driver running.
    OSErr16 WriteNoTabletText(char* out);
    /// The owned views in the order events are offered to them.
    std::array<CKolvoView*, 6> OwnedViews() const;

    std::uint16_t mTabletModel = 0;
    CDataGrouping* mpRoot = nullptr;
    /// The serials of the tablet and the tool the readings are linked to.
    std::uint64_t mTabletSerial = 0;
    CDataGrouping* mpTool = nullptr;
    std::uint64_t mToolSerial = 0;
    std::unique_ptr<CDriverVersionView> mpDriverVersionView;
    std::unique_ptr<CReadOnlyTabletListView> mpTabletList;
    std::unique_ptr<CPromptItemView> mpOptionsView;
    std::unique_ptr<CToolNameItemView> mpToolNameView;
    std::unique_ptr<CPromptItemView> mpToolNumberView;
    std::unique_ptr<CItemView> mpPenParamView;
    /// 4200, 4230, 4220 and 4203, each made on first use and kept.
    std::array<std::unique_ptr<CSuperView>, 4> mCalibrationDialogs;
};
