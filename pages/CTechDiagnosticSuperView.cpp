// The diagnostics dialog: live readings of the tablet chosen in its list.
#include "pages/CTechDiagnosticSuperView.h"

#include "link/CStringManager.h"
#include "link/FileVersion.h"
#include "model/CDataGrouping.h"
#include "model/EDriverDataItem.h"
#include "model/ESubordinateContainer.h"
#include "model/UItemAccess.h"
#include "pages/CCalibrateTabletPhaseSuperView.h"
#include "pages/CCalibrateTabletSizeSuperView.h"
#include "pages/CChooseCalModeSuperView.h"
#include "pages/CDriverVersionView.h"
#include "pages/CProximityItemView.h"
#include "pages/CReadOnlyTabletListView.h"
#include "pages/CSwitchStateItemView.h"
#include "pages/CTabletTechNameItemView.h"
#include "pages/CTabletVersionView.h"
#include "pages/CToolNameItemView.h"
#include "values/CDriverData.h"
#include "views/CDisableItemView.h"
#include "views/CPromptItemView.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"
#include "views/TViewFactory.h"

#include <new>

namespace
{
/// The class of a reading's view.
enum class EReadingView
{
    kItem,
    kPrompt,
    kDisable,
    kSwitches,
    kProximity,
    kTabletVersion,
    kTechName,
};

/// One registered view of the dialog.
struct SReadingRow
{
    EViewID view;
    // Chooses the view class that MakeReadingView makes for the row.
    EReadingView kind;
    EDriverDataItem item;
    EDataType type;
    // Only kPrompt rows use style and minCharacters; every other kind ignores them.
    EPromptDisplayStyle style = kPromptUnsigned;
    std::uint32_t minCharacters = 0;
};

// Item 0, used by the calibrate button's row, which reads no item.
constexpr EDriverDataItem kNoItem{0};

/// The registered views in the order they are made; a reading comes with the view that greys
/// its label.
constexpr SReadingRow kReadingRows[] = {
    {3024, EReadingView::kTabletVersion, kItemTabletVersion, kTypeNone},
    {3022, EReadingView::kTechName, kItemTabletModel, kTypeShort},
    {3034, EReadingView::kPrompt, kItemTabletParam165, kTypeShort},
    {3030, EReadingView::kPrompt, kItemRawExtraRecord, kTypeShort},
    {3031, EReadingView::kDisable, kItemRawExtraRecord, kTypeShort},
    {3032, EReadingView::kPrompt, kItemRawExtraToolType, kTypeShort},
    {3033, EReadingView::kDisable, kItemRawExtraToolType, kTypeShort},
    {3026, EReadingView::kSwitches, kItemSwitch0, kTypeShort},
    {3027, EReadingView::kDisable, kItemSwitch0, kTypeShort},
    {3028, EReadingView::kSwitches, kItemSwitch1, kTypeShort},
    {3029, EReadingView::kDisable, kItemSwitch1, kTypeShort},
    {3044, EReadingView::kPrompt, kItemSwitches2And3, kTypeByte, kPromptSigned},
    {3045, EReadingView::kDisable, kItemSwitches2And3, kTypeByte},
    {3050, EReadingView::kProximity, kItemRawProximity, kTypeShort},
    {3037, EReadingView::kDisable, kItemToolName, kTypeShort},
    {3041, EReadingView::kDisable, kItemToolSerialID, kTypeLong},
    {3071, EReadingView::kDisable, kItemToolSerialID, kTypeLong},
    {3056, EReadingView::kSwitches, kItemReadingSwitches, kTypeLong},
    {3057, EReadingView::kDisable, kItemReadingSwitches, kTypeLong},
    {3058, EReadingView::kPrompt, kItemPenReading168, kTypeShort},
    {3059, EReadingView::kDisable, kItemPenReading168, kTypeShort},
    {3066, EReadingView::kPrompt, kItemRawRotation, kTypeShort},
    {3067, EReadingView::kDisable, kItemRawRotation, kTypeShort},
    {3042, EReadingView::kPrompt, kItemToolSerialID, kTypeLong, kPromptHex, 8},
    {3043, EReadingView::kDisable, kItemToolSerialID, kTypeLong},
    {3064, EReadingView::kPrompt, kItemRawZ, kTypeShort, kPromptSigned},
    {3065, EReadingView::kDisable, kItemRawZ, kTypeShort},
    {3052, EReadingView::kPrompt, kItemRawReading6, kTypeLong},
    {3053, EReadingView::kDisable, kItemRawReading6, kTypeLong},
    {3054, EReadingView::kPrompt, kItemRawReading7, kTypeLong},
    {3055, EReadingView::kDisable, kItemRawReading7, kTypeLong},
    {3060, EReadingView::kPrompt, kItemRawTiltX, kTypeShort, kPromptSigned},
    {3061, EReadingView::kDisable, kItemRawTiltX, kTypeShort},
    {3062, EReadingView::kPrompt, kItemRawTiltY, kTypeShort, kPromptSigned},
    {3063, EReadingView::kDisable, kItemRawTiltY, kTypeShort},
    {CTechDiagnosticSuperView::kViewCalibrate, EReadingView::kItem, kNoItem, kTypeNone},
};

// Makes a view of class T for the row and registers it with the dialog, using kLinkSelf as its
// link index and the row's item and type.
template <typename T> OSErr16 Register(const SReadingRow& row, CSuperView* dialog)
{
    return TViewFactory<T>::CreateAndRegisterItemView(row.view, row.item, dialog,
                                                      CKolvoView::kLinkSelf, nullptr, 0, row.type);
}

// Each kind except kPrompt is registered directly. A prompt view is created unregistered first so
// that its display style and minimum width can be set, and then release hands its pointer to
// RegisterKolvoView.
OSErr16 MakeReadingView(const SReadingRow& row, CSuperView* dialog)
{
    switch (row.kind)
    {
    case EReadingView::kItem:
        return Register<CItemView>(row, dialog);
    case EReadingView::kDisable:
        return Register<CDisableItemView>(row, dialog);
    case EReadingView::kSwitches:
        return Register<CBinarySwitchStateItemView>(row, dialog);
    case EReadingView::kProximity:
        return Register<CProximityItemView>(row, dialog);
    case EReadingView::kTabletVersion:
        return Register<CTabletVersionView>(row, dialog);
    case EReadingView::kTechName:
        return Register<CTabletTechNameItemView>(row, dialog);
    case EReadingView::kPrompt:
    {
        std::unique_ptr<CPromptItemView> view;
        if (const OSErr16 err =
                TViewFactory<CPromptItemView>::CreateItemView(row.view, row.item, view, row.type);
            err != kNoErr)
            return err;
        view->SetDisplayStyle(row.style);
        view->SetMinDisplayCharacters(row.minCharacters);
        return dialog->RegisterKolvoView(view.release());
    }
    }
    // Reached only for a kind value outside the enumerators.
    return kErrBadRequest;
}

/// The notice's texts in the string table of the diagnostics.
constexpr const char* kTextTable = "3001";
// String indexes in table kTextTable: 8 when a driver answers but no tablet is read, 9 when no
// driver answers.
constexpr unsigned short kTextNoTablet = 8;
constexpr unsigned short kTextNoDriver = 9;

/// The calibration dialogs, in the order the dialog keeps them.
constexpr EViewID kCalibrationDialogs[] = {4200, 4230, 4220, 4203};

/// The buttons of the calibration dialogs' own chooser, and the dialog each opens.
constexpr struct
{
    // EventHandler compares a SetValue event's view against each button and opens the paired
    // dialog.
    EViewID button;
    EViewID dialog;
} kCalibrationChoices[] = {{4221, 4200}, {4222, 4230}, {4223, 4220}, {4224, 4203}};

/// The type of the tool in proximity, by its top four bits: a pen's tip or its eraser.
constexpr std::uint16_t kToolKindMask = 0xF000;
// A tool type whose top four bits are 0x4 is a tip and 0xC an eraser; for example 0x4812 & 0xF000
// gives 0x4000, a tip.
constexpr std::uint16_t kToolKindTip = 0x4000;
constexpr std::uint16_t kToolKindEraser = 0xC000;
/// The parts of a tool record the pen readings come from.
constexpr std::uint32_t kTipPart = 1;
// The link index the pen reading view uses on the tool's record: 1 for the tip, 4 for the eraser.
constexpr std::uint32_t kEraserPart = 4;

/// Makes the calibration dialog of viewID, of its own class, with parent as its parent.
template <typename T>
OSErr16 MakeDialog(EViewID viewID, CSuperView* parent, std::unique_ptr<CSuperView>& out)
{
    // out receives whatever the factory left in made, even on error; MakeCalibrationDialog's
    // caller stores the dialog only when the result is kNoErr.
    std::unique_ptr<T> made;
    const OSErr16 err = TViewFactory<T>::CreateSuperView(viewID, parent, made);
    out = std::move(made);
    return err;
}

OSErr16 MakeCalibrationDialog(EViewID viewID, CSuperView* parent,
                              std::unique_ptr<CSuperView>& out)
{
    // 4230 is the phase dialog and 4220 the mode chooser. Every other ID, which in practice means
    // 4200 and 4203, gets the size dialog.
    switch (viewID)
    {
    case 4230:
        return MakeDialog<CCalibrateTabletPhaseSuperView>(viewID, parent, out);
    case 4220:
        return MakeDialog<CChooseCalModeSuperView>(viewID, parent, out);
    default:
        return MakeDialog<CCalibrateTabletSizeSuperView>(viewID, parent, out);
    }
}

// Both ends are inclusive, so In(219, 210, 219) is true.
bool In(std::uint16_t model, std::uint16_t first, std::uint16_t last)
{
    return model >= first && model <= last;
}
} // namespace

CTechDiagnosticSuperView::CTechDiagnosticSuperView(EViewID viewID) : CDialogSuperView(viewID)
{
}

CTechDiagnosticSuperView::~CTechDiagnosticSuperView() = default;

bool CTechDiagnosticSuperView::ModelHasCalibration(std::uint16_t model)
{
    // Models 200–219, 260–269 and 300–319. For any other model the calibrate button is hidden.
    return In(model, 200, 219) || In(model, 260, 269) || In(model, 300, 319);
}

EViewID CTechDiagnosticSuperView::CalibrationDialogForModel(std::uint16_t model)
{
    // For example, model 265 gets 4203, model 215 gets 4220 and model 205 gets 4200. Models that
    // have no calibration also fall through to 4200, but their button is hidden.
    if (In(model, 260, 269) || In(model, 300, 319))
        return 4203;
    if (In(model, 210, 219))
        return 4220;
    return 4200;
}

OSErr16 CTechDiagnosticSuperView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    OSErr16 err = kNoErr;
    // Each assignment sits inside the || chain, so the chain stops at the first nonzero result and
    // returns it. Views made before that result stay owned by their members.
    if ((err = TViewFactory<CDriverVersionView>::CreateItemView(
             kViewDriverVersion, kItemDriverVersion, mpDriverVersionView, kTypeNone)) ||
        (err = TViewFactory<CPromptItemView>::CreateItemView(kViewOptions, kItemOptionsParam214,
                                                             mpOptionsView, kTypeShort)) ||
        (err = TViewFactory<CToolNameItemView>::CreateItemView(
             kViewToolName, kItemToolDisplayName, mpToolNameView, kTypeFlatString)) ||
        (err = TViewFactory<CPromptItemView>::CreateItemView(kViewToolNumber, kItemToolNumber,
                                                             mpToolNumberView, kTypeShort)) ||
        (err = TViewFactory<CItemView>::CreateItemView(kViewPenParam, kItemPenParam111,
                                                       mpPenParamView, kTypeShort)))
        return err;
    // Tool numbers show in hex, padded to at least 4 characters.
    mpToolNumberView->SetDisplayStyle(kPromptHex);
    mpToolNumberView->SetMinDisplayCharacters(4);

    // The list is owned directly, not registered. A failed allocation yields null under nothrow.
    // The parent must be set before Init.
    mpTabletList.reset(new (std::nothrow) CReadOnlyTabletListView(kViewTabletList));
    if (!mpTabletList)
        return kErrNoMemory;
    mpTabletList->SetParentView(this);
    if ((err = mpTabletList->Init()))
        return err;

    // Views are made in table order, and the first failure ends Init with the earlier views left
    // registered.
    for (const SReadingRow& row : kReadingRows)
        if ((err = MakeReadingView(row, this)))
            return err;
    return kNoErr;
}

// EventHandler offers events in this order, and GetRegisteredView searches in this order. Before
// Init the entries are null.
std::array<CKolvoView*, 6> CTechDiagnosticSuperView::OwnedViews() const
{
    return {mpToolNameView.get(), mpToolNumberView.get(), mpPenParamView.get(),
            mpDriverVersionView.get(), mpOptionsView.get(), mpTabletList.get()};
}

CKolvoView* CTechDiagnosticSuperView::GetRegisteredView(EViewID viewID) const
{
    // Owned views are searched before the registered ones. Null entries are skipped, so this also
    // works before Init has made them.
    for (CKolvoView* view : OwnedViews())
        if (view != nullptr && view->ViewID() == viewID)
            return view;
    return CDialogSuperView::GetRegisteredView(viewID);
}

CSuperView* CTechDiagnosticSuperView::CalibrationDialog(EViewID viewID) const
{
    // Slot i of mCalibrationDialogs belongs to kCalibrationDialogs[i]. A slot not yet made yields
    // null, as does an ID not in the table.
    for (std::size_t i = 0; i < mCalibrationDialogs.size(); ++i)
        if (kCalibrationDialogs[i] == viewID)
            return mCalibrationDialogs[i].get();
    return nullptr;
}

OSErr16 CTechDiagnosticSuperView::Link(CDataGrouping* root, std::uint32_t /*index*/)
{
    // The index argument is ignored. The position is the root's selected row, and it stays 0 when
    // root is null.
    std::uint16_t position = 0;
    if (root != nullptr)
        UItemAccess::Read(*root, kItemSelectedRow, position);
    // fromLink is true, so InternalLink leaves the base unlinked, and CDialogSuperView::Link below
    // links it. A null root makes InternalLink fail with kErrNoSuchObject, so Link returns before
    // the base is linked.
    if (const OSErr16 err = InternalLink(root, position, true); err != kNoErr)
        return err;
    // The list's control asks for its rows again at the dialog's first refresh, when its
    // questions reach the dialog.
    mpTabletList->MarkChanged();
    if (const OSErr16 err = CDialogSuperView::Link(root, position); err != kNoErr)
        return err;
    // With no grouping linked there is no tablet to read, so the notice asks for its text now that
    // the dialog is linked.
    if (mpLinkedGrouping == nullptr)
        SendUpdateFor(kViewNoTablet, kUpdateValue);
    return kNoErr;
}

OSErr16 CTechDiagnosticSuperView::InternalLink(CDataGrouping* root, std::uint32_t position,
                                               bool fromLink)
{
    // mpRoot and the model are reset before the null check, so a null root leaves no model behind
    // and no calibration offered.
    mpRoot = root;
    mTabletModel = 0;
    if (root == nullptr)
        return kErrNoSuchObject;
    // If no tablet is at that position, mTabletModel stays 0, which ModelHasCalibration rejects.
    if (CDataGrouping* tablet = root->GetSubordinate(position, kSubPrimary))
        UItemAccess::Read(*tablet, kItemTabletModel, mTabletModel);

    // The list shows every tablet, the one of position chosen.
    mpTabletList->Link(root, kLinkSelf);
    // An update for all views makes the list rebuild its rows before one of them is selected.
    SEvent update{kEventUpdate, kViewAll, nullptr};
    mpTabletList->EventHandler(&update);
    if (CListSuperView* row = mpTabletList->RowOfPosition(position))
    {
        // The selection is sent as a SetValue whose request carries the chosen row's pointer as a
        // word.
        std::uintptr_t word = SListRequest::Word(row);
        SListRequest select = SListRequest::ChildData(nullptr, kSubdataSelection, &word);
        SEvent choose{kEventSetValue, kViewTabletList, &select};
        mpTabletList->EventHandler(&choose);
    }

    SendUpdateFor(kViewTabletList, kUpdateValue);
    // The tool name labels stay hidden while the dialog is linked; Unlink shows them again.
    SendUpdateFor(kViewToolNameLabel, kUpdateHide);
    SendUpdateFor(kViewToolNameLabel2, kUpdateHide);
    SendUpdateFor(kViewCalibrate, ModelHasCalibration(mTabletModel) ? kUpdateShow : kUpdateHide);

    mpDriverVersionView->Link(root, kLinkSelf);
    mpOptionsView->Link(root, kLinkSelf);
    // Calls that come from events pass false, so the base is linked here; Link passes true and
    // links the base itself.
    if (!fromLink)
        CSuperView::Link(root, position);
    CDataGrouping* tablet = root->GetHeldSubordinate(position, kSubPrimary);
    // A serial of 0 marks no held tablet. FollowTabletThatWentAway compares the linked tablet's
    // serial against this value.
    mTabletSerial = tablet != nullptr ? tablet->Serial() : 0;
    // Linking the dialog shows or hides the readings before its window opens, so that the
    // window fits what it shows; the notice's text follows once the dialog takes the events
    // (the notice asks it for its text).
    ShowReadings(tablet != nullptr, !fromLink);
    return kNoErr;
}

// The two reading groups and the notice always take opposite states: a tablet shows the readings
// and hides the notice, and no tablet does the reverse.
void CTechDiagnosticSuperView::ShowReadings(bool tablet, bool withText)
{
    SendUpdateFor(kViewTabletReadings, tablet ? kUpdateShow : kUpdateHide);
    SendUpdateFor(kViewToolReadings, tablet ? kUpdateShow : kUpdateHide);
    SendUpdateFor(kViewNoTablet, tablet ? kUpdateHide : kUpdateShow);
    if (!tablet && withText)
        SendUpdateFor(kViewNoTablet, kUpdateValue);
}

OSErr16 CTechDiagnosticSuperView::WriteNoTabletText(char* out)
{
    // No driver, no tablets: the notice says which of the two the user has to see to.
    FileVersion version;
    // A driver counts as present when there is a root and reading its version does not give a
    // no-driver answer. Without a root, the no-driver text is chosen.
    const bool driver = mpRoot != nullptr &&
                        !NoDriverAnswered(UItemAccess::Read(*mpRoot, kItemDriverVersion, version));
    out[0] = '\0';
    CStringManager* strings = CStringManager::Instance();
    // If no string manager exists or the lookup fails, the text is left empty. kErrHandled is
    // returned in every case, so the notice's GetValue is always taken here.
    if (strings == nullptr ||
        strings->GetStringCopy(kTextTable, driver ? kTextNoTablet : kTextNoDriver, out) != kNoErr)
        out[0] = '\0';
    return kErrHandled;
}

void CTechDiagnosticSuperView::FollowTabletThatWentAway()
{
    // EventHandler calls this before and after dispatching each event, so no view reads a tablet
    // or tool that the root has dropped.
    if (mpRoot == nullptr)
        return;
    CDataGrouping* linked = mpLinkedGrouping;
    // With no tablet linked, a tablet held at position 0 means one has appeared, and it is linked
    // at the selected row or at 0.
    if (linked == nullptr)
    {
        // Nothing was there to read: a tablet the list has found since is read at once.
        if (mpRoot->GetHeldSubordinate(0, kSubPrimary) != nullptr)
            InternalLink(mpRoot, FirstPositionToRead(), false);
        return;
    }
    // linked is non-null here, so tabletHeld starts false and the search runs. toolHeld starts
    // true when no tool is linked, which skips the tool search.
    bool tabletHeld = linked == nullptr;
    bool toolHeld = mpTool == nullptr;
    // Scans held tablets from position 0 up to the first gap. A match needs both the same pointer
    // and the same Serial(), so a grouping reused at the same address for another tablet does not
    // count as held.
    for (std::uint32_t i = 0; !tabletHeld; ++i)
    {
        CDataGrouping* tablet = mpRoot->GetHeldSubordinate(i, kSubPrimary);
        if (tablet == nullptr)
            break;
        tabletHeld = tablet == linked && tablet->Serial() == mTabletSerial;
    }
    // Tools are searched from position 1, as in FollowToolInProximity, and the same
    // pointer-and-serial test is applied.
    for (std::uint32_t i = 1; linked != nullptr && tabletHeld && !toolHeld; ++i)
    {
        CDataGrouping* tool = linked->GetHeldSubordinate(i, kSubPrimary);
        if (tool == nullptr)
            break;
        toolHeld = tool == mpTool && tool->Serial() == mToolSerial;
    }
    // A tool that has gone, or the loss of its tablet, unlinks the three tool views so they stop
    // reading it.
    if (!toolHeld || !tabletHeld)
    {
        mpToolNameView->Unlink();
        mpToolNumberView->Unlink();
        mpPenParamView->Unlink();
        mpTool = nullptr;
        mToolSerial = 0;
    }
    if (tabletHeld)
        return;
    // The tablet went away: the readings follow the root's current tablet, or the first.
    CSuperView::Unlink();
    const std::uint32_t position = FirstPositionToRead();
    // With no held tablet at that position either, the state is cleared, calibration is hidden,
    // and the notice is shown with its text.
    if (mpRoot->GetHeldSubordinate(position, kSubPrimary) == nullptr)
    {
        mTabletSerial = 0;
        mTabletModel = 0;
        SendUpdateFor(kViewCalibrate, kUpdateHide);
        ShowReadings(false, true);
        return;
    }
    InternalLink(mpRoot, position, false);
}

// Requires mpRoot to be non-null. Returns the selected row when a tablet is held there, and 0
// otherwise.
std::uint32_t CTechDiagnosticSuperView::FirstPositionToRead() const
{
    std::uint16_t position = 0;
    UItemAccess::Read(*mpRoot, kItemSelectedRow, position);
    if (mpRoot->GetHeldSubordinate(position, kSubPrimary) == nullptr)
        position = 0;
    return position;
}

// Every registered view, both labels and the reading groups are shown before unlinking, so the
// next Link starts from everything visible. withText is false, so the notice is not asked for its
// text. mTabletSerial and mTabletModel are left as they were.
OSErr16 CTechDiagnosticSuperView::Unlink()
{
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
        SendUpdateFor(mRegistrations[i].view->ViewID(), kUpdateShow);
    SendUpdateFor(kViewToolNameLabel, kUpdateShow);
    SendUpdateFor(kViewToolNameLabel2, kUpdateShow);
    ShowReadings(true, false);
    CDialogSuperView::Unlink();
    mpToolNameView->Unlink();
    mpToolNumberView->Unlink();
    mpPenParamView->Unlink();
    mpDriverVersionView->Unlink();
    mpOptionsView->Unlink();
    mpTabletList->Unlink();
    mpRoot = nullptr;
    mpTool = nullptr;
    mToolSerial = 0;
    return kNoErr;
}

void CTechDiagnosticSuperView::FollowToolInProximity()
{
    CDataGrouping* tablet = mpLinkedGrouping;
    if (tablet == nullptr)
        return;
    std::uint32_t serial = 0;
    // The tool views are unlinked whatever the result. If the tablet has no readable tool serial
    // ID, that is treated as no tool in proximity, and they stay unlinked.
    const OSErr16 read = UItemAccess::Read(*tablet, kItemToolSerialID, serial);
    mpToolNameView->Unlink();
    mpToolNumberView->Unlink();
    mpPenParamView->Unlink();
    mpTool = nullptr;
    mToolSerial = 0;
    if (read != kNoErr)
        return;
    const std::uint32_t count = tablet->GetNumberSubordinate(kSubPrimary);
    // The first tool from position 1 whose serial ID matches the tablet's is taken; the search
    // stops there.
    for (std::uint32_t position = 1; position < count; ++position)
    {
        CDataGrouping* tool = tablet->GetSubordinate(position, kSubPrimary);
        std::uint32_t toolSerial = 0;
        if (tool == nullptr || UItemAccess::Read(*tool, kItemToolSerialID, toolSerial) != kNoErr ||
            toolSerial != serial)
            continue;
        mpTool = tool;
        // mToolSerial holds the grouping's Serial(), which FollowTabletThatWentAway checks, not
        // the tool serial ID just compared.
        mToolSerial = tool->Serial();
        mpToolNameView->Link(tool, kLinkSelf);
        mpToolNumberView->Link(tool, kLinkSelf);
        mpToolNameView->SetVisibility(kVisibilityShown);
        mpToolNumberView->SetVisibility(kVisibilityShown);
        std::uint16_t type = 0;
        // The tool type is read fresh from the tablet, and its top four bits decide the part. For
        // example, 0x8000 is neither a tip nor an eraser, so the pen reading is hidden.
        UItemAccess::ReadFresh(*tablet, kItemToolType, type);
        const std::uint16_t kind = type & kToolKindMask;
        CDataGrouping* record = tool->GetSubordinate(0, kSubPrimary);
        if ((kind == kToolKindTip || kind == kToolKindEraser) && record != nullptr)
        {
            // The tool's subordinate 0 is its record, and the pen reading is linked to the tip or
            // eraser part of it.
            mpPenParamView->Link(record, kind == kToolKindTip ? kTipPart : kEraserPart);
            mpPenParamView->SetVisibility(kVisibilityShown);
        }
        else
        {
            // The pen reading is hidden and its label disabled. The label is looked up through the
            // base only, since it is not an owned view.
            mpPenParamView->SetVisibility(kVisibilityHidden);
            if (CKolvoView* label = CDialogSuperView::GetRegisteredView(kViewPenParamLabel))
                label->SetVisibility(kVisibilityDisabled);
        }
        return;
    }
}

OSErr16 CTechDiagnosticSuperView::OpenCalibrationDialog(EViewID viewID)
{
    // A dialog is made once, kept, and relinked to the current tablet grouping on each open; that
    // grouping may be null. An ID not in kCalibrationDialogs gives kErrBadRequest.
    for (std::size_t i = 0; i < mCalibrationDialogs.size(); ++i)
    {
        if (kCalibrationDialogs[i] != viewID)
            continue;
        if (!mCalibrationDialogs[i])
        {
            std::unique_ptr<CSuperView> dialog;
            if (const OSErr16 err = MakeCalibrationDialog(viewID, this, dialog); err != kNoErr)
                return err;
            mCalibrationDialogs[i] = std::move(dialog);
        }
        mCalibrationDialogs[i]->Link(mpLinkedGrouping, kLinkSelf);
        return kNoErr;
    }
    return kErrBadRequest;
}

OSErr16 CTechDiagnosticSuperView::EventHandler(SEvent* event)
{
    // Revert events are taken with kNoErr and reach no view.
    if (event->eventID == kEventSetRevert)
        return kNoErr;
    FollowTabletThatWentAway();
    if (event->eventID == kEventGetValue && event->viewID == kViewNoTablet &&
        event->eventData != nullptr)
        return WriteNoTabletText(static_cast<char*>(event->eventData));
    // Asking for the tool serial's value first relinks the tool views. The event then continues to
    // the base, so the serial view itself still answers.
    if (event->eventID == kEventGetValue && event->viewID == kViewToolSerial)
        FollowToolInProximity();
    else if (event->eventID == kEventSetValue)
    {
        // The calibrate button opens the dialog for the current tablet's model. The four chooser
        // buttons open their own dialogs directly.
        if (event->viewID == kViewCalibrate)
            return OpenCalibrationDialog(CalibrationDialogForModel(mTabletModel));
        for (const auto& choice : kCalibrationChoices)
            if (event->viewID == choice.button)
                return OpenCalibrationDialog(choice.dialog);
    }

    // The base answers first. Owned views see the event only when the base did not take it and a
    // root is linked.
    OSErr16 result = CDialogSuperView::EventHandler(event);
    bool taken = result == kErrHandled;
    CKolvoView* takenBy = nullptr;
    // The driver's version, its options and the tablet list answer without a tablet too.
    if (!taken && mpRoot != nullptr)
        for (CKolvoView* view : OwnedViews())
        {
            result = view->EventHandler(event);
            if (result == kErrHandled)
            {
                taken = true;
                takenBy = view;
                break;
            }
        }
    // The caller sees kNoErr for a taken event. An untaken event passes on the last view's result.
    if (taken)
        result = kNoErr;
    // The list's refresh asks the driver for its tablets, and the root drops those gone.
    FollowTabletThatWentAway();

    // A SetValue taken by the list means the user chose a tablet. The index is read before
    // unlinking, then the base and the tool views are unlinked, InternalLink relinks everything,
    // and an update refreshes all views.
    if (takenBy == mpTabletList.get() && event->eventID == kEventSetValue)
    {
        // The user chose a tablet: every reading follows it.
        const std::uint32_t position = mpTabletList->SelectedIndex();
        CDataGrouping* root = mpRoot;
        CSuperView::Unlink();
        mpToolNameView->Unlink();
        mpToolNumberView->Unlink();
        mpPenParamView->Unlink();
        InternalLink(root, position, false);
        SEvent update{kEventUpdate, kViewAll, nullptr};
        // The nested update is not a SetValue, so it cannot trigger another relink.
        EventHandler(&update);
    }
    if (!taken && event->eventID == kEventUpdate)
    {
        // A hidden tool serial view means no tool reading is shown, so the tool name, number and
        // pen reading are hidden too after an untaken update.
        CKolvoView* serial = CDialogSuperView::GetRegisteredView(kViewToolSerial);
        if (serial != nullptr && serial->Visibility() == kVisibilityHidden)
            for (CKolvoView* view : {static_cast<CKolvoView*>(mpToolNameView.get()),
                                     static_cast<CKolvoView*>(mpToolNumberView.get()),
                                     static_cast<CKolvoView*>(mpPenParamView.get())})
                view->SetVisibility(kVisibilityHidden);
    }
    // This is the base's result, the last owned view's result, or kNoErr when the event was taken.
    return result;
}
