// Control adapters with real Qt widgets: registration by tag, what each control kind does with
// each update, pop-ups, tab items, number fields, image views and the battery gauge.
#include "PrefPane/Source/Common/Xonly/NumberTextField.h"
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OEventDispatcher.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OImageView.h"
#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OTabViewItem.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OTitleButton.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/ZelImageProgressIndicator.h"
#include "PrefPane/Source/Common/Xonly/ZelMatrix.h"
#include "PrefPane/Source/Common/Xonly/ZelSlider.h"
#include "tests/PrefPane/WindowTestSupport.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace
{
/// Sends update for tag the way the pane routes it: through the translator's notification to
/// the control the master dictionary holds.
class ControlAdapters : public ::testing::Test
{
public:
    ControlAdapters()
    {
        // The observer does the pane's routing. The notification's tag is looked up in the master
        // dictionary (0 when it has none), and its update kind (−1 when missing) goes with that
        // control to OControlAdapters.
        CNotificationCenter::Instance().AddObserver(
            kDriverEventNotification,
            [](const SNotification& notification)
            {
                QObject* control = MasterDictionary::masterDictionary().objectForTag(
                    notification.Value(kControlTagKey).value_or(0));
                OControlAdapters::HandleEventFromTranslator(
                    control, notification.Value(kEUpdateEventKey).value_or(-1), nullptr);
            });
    }

    // Updates go through the translator and the notification, not straight to the adapters, so
    // each test uses the full route.
    void Update(EViewID tag, EUpdateEvent update)
    {
        env.Translator()->EventBackToFramework(tag, update);
    }

    // The widget is parented to window, so window frees any widget not deleted earlier. It is
    // tagged and registered, and the registration result is not checked here.
    template <typename T> T* Tagged(std::int32_t tag, QWidget* parent = nullptr)
    {
        T* widget = new T(parent != nullptr ? parent : &window);
        SetTagForObject(widget, tag);
        MasterDictionary::masterDictionary().addObject(widget, tag);
        return widget;
    }

    StWindowTestEnvironment env;
    QWidget window;
};

// The second slider on tag 1230 is refused while the first lives, and tag 1000 is refused
// outright. The tree answers 42 and 17. Only the first slider takes its value, and the refused
// ones keep their default 0.
TEST_F(ControlAdapters, RegistersTheFirstControlOfATagAndNoneAtOrBelow1000)
{
    auto* first = Tagged<QSlider>(1230);
    auto* second = new QSlider(&window);
    SetTagForObject(second, 1230);
    EXPECT_FALSE(MasterDictionary::masterDictionary().addObject(second, 1230));
    auto* low = new QSlider(&window);
    SetTagForObject(low, 1000);
    EXPECT_FALSE(MasterDictionary::masterDictionary().addObject(low, 1000));
    env.top.numbers = {{1230, 42}, {1000, 17}};
    Update(1230, kUpdateValue);
    Update(1000, kUpdateValue);
    EXPECT_EQ(first->value(), 42);
    EXPECT_EQ(second->value(), 0) << "only the first control of a tag is updated";
    EXPECT_EQ(low->value(), 0) << "tags of 1000 and below are never registered";
    // A control that goes frees its tag for the next one.
    delete first;
    // Deleting first must free 1230, so the dictionary has to follow the control's destruction.
    EXPECT_TRUE(MasterDictionary::masterDictionary().addObject(second, 1230));
    Update(1230, kUpdateValue);
    EXPECT_EQ(second->value(), 42);
}

TEST_F(ControlAdapters, EachKindShowsValueHideShowAndDisable)
{
    struct Row
    {
        const char* kind;
        std::function<QWidget*(ControlAdapters&)> make;
        std::function<void(CFixtureTopView&)> value;
        std::function<bool(QWidget*)> showsValue;
        bool disables;
    };
    // Each row builds one control kind under tag 1240 and gives the tree a value it must show. The
    // progress bar is the only kind that stays enabled on disable.
    const Row rows[] = {
        {"check box", [](ControlAdapters& t) { return t.Tagged<QCheckBox>(1240); },
         [](CFixtureTopView& top) { top.numbers[1240] = 1; },
         [](QWidget* w) { return static_cast<QCheckBox*>(w)->isChecked(); }, true},
        {"slider", [](ControlAdapters& t) { return t.Tagged<ZelSlider>(1240); },
         [](CFixtureTopView& top) { top.numbers[1240] = 7; },
         [](QWidget* w) { return static_cast<QSlider*>(w)->value() == 7; }, true},
        {"title button", [](ControlAdapters& t) { return t.Tagged<OTitleButton>(1240); },
         [](CFixtureTopView& top) { top.texts[1240] = "Pen 1"; },
         [](QWidget* w) { return static_cast<OTitleButton*>(w)->text() == "Pen 1"; }, true},
        {"text field", [](ControlAdapters& t) { return t.Tagged<QLineEdit>(1240); },
         [](CFixtureTopView& top) { top.texts[1240] = "Grip Pen"; },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text() == "Grip Pen"; }, true},
        {"label", [](ControlAdapters& t) { return t.Tagged<QLabel>(1240); },
         [](CFixtureTopView& top) { top.texts[1240] = "6.3.0"; },
         [](QWidget* w) { return static_cast<QLabel*>(w)->text() == "6.3.0"; }, true},
        {"progress bar", [](ControlAdapters& t) { return t.Tagged<QProgressBar>(1240); },
         [](CFixtureTopView& top) { top.numbers[1240] = 60; },
         [](QWidget* w) { return static_cast<QProgressBar*>(w)->value() == 60; }, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // Each row starts from an empty dictionary and fresh tree values. Otherwise the previous
        // row's registration or value for 1240 would carry over.
        MasterDictionary::DisposeInstance();
        env.top.numbers.clear();
        env.top.texts.clear();
        std::unique_ptr<QWidget> widget(row.make(*this));
        window.show();
        widget->show();
        row.value(env.top);
        Update(1240, kUpdateValue);
        EXPECT_TRUE(row.showsValue(widget.get()));
        Update(1240, kUpdateDisable);
        EXPECT_EQ(widget->isEnabled(), !row.disables);
        EXPECT_TRUE(widget->isVisible()) << "disabled controls stay visible";
        Update(1240, kUpdateHide);
        EXPECT_FALSE(widget->isVisible());
        Update(1240, kUpdateShow);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(widget->isEnabled()) << "show enables";
        // 4 is an update kind the adapters leave alone.
        Update(1240, static_cast<EUpdateEvent>(4));
        EXPECT_TRUE(widget->isVisible() && widget->isEnabled()) << "4 is ignored";
    }
}

TEST_F(ControlAdapters, AProgressBarWhoseRequestFailsTurnsIndeterminate)
{
    // When the tree's get fails, the range becomes 0..0, which QProgressBar draws as busy. The
    // next successful read brings back the 0..100 range along with the value.
    auto* bar = Tagged<QProgressBar>(1402);
    env.top.numbers[1402] = 30;
    env.top.getResult = kErrGeneric;
    Update(1402, kUpdateValue);
    EXPECT_EQ(bar->maximum(), 0);
    env.top.getResult = kErrHandled;
    Update(1402, kUpdateValue);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 30);
}

TEST_F(ControlAdapters, ASliderWithAHidingTargetHidesTheTarget)
{
    auto* box = new QWidget(&window);
    auto* slider = Tagged<ZelSlider>(1231, box);
    // With a hiding target, hide and show act on box rather than the slider. The slider, inside
    // box, is visible again after show.
    slider->setHidingTarget(box);
    window.show();
    Update(1231, kUpdateHide);
    EXPECT_FALSE(box->isVisible());
    Update(1231, kUpdateShow);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(slider->isVisible());
}

TEST_F(ControlAdapters, RadioGroupSelectsTheCellCarryingTheValue)
{
    auto* matrix = Tagged<ZelMatrix>(1250);
    // Cells are matched by their cellTag property. Value 4 matches no cell, so the earlier
    // selection of 5 stays.
    for (int cellTag : {3, 5, 9})
    {
        auto* cell = new QRadioButton(matrix);
        cell->setProperty("cellTag", cellTag);
    }
    env.top.numbers[1250] = 5;
    Update(1250, kUpdateValue);
    EXPECT_EQ(matrix->selectedCellTag(), 5);
    env.top.numbers[1250] = 4; // no cell carries it: the selection stays
    Update(1250, kUpdateValue);
    EXPECT_EQ(matrix->selectedCellTag(), 5);
}

TEST_F(ControlAdapters, APopUpShowsAValueNoItemCarriesAsOtherAndWritesNothing)
{
    struct Row
    {
        const char* name;
        bool pullsDown;
        std::int32_t driverValue;
        int expectedIndex;
        const char* expectedText;
    } rows[] = {
        {"pop-up with the value", false, 7, 1, "Seven"},
        {"pop-up without it", false, 99, 2, "Other (99)"},
        {"pull-down without it", true, 99, 0, "Three"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MasterDictionary::DisposeInstance();
        env.top.seen.clear();
        auto popup = std::unique_ptr<QComboBox>(Tagged<QComboBox>(1260));
        popup->setProperty("pullsDown", row.pullsDown);
        popup->addItem("Three", 3);
        popup->addItem("Seven", 7);
        // The dispatcher makes an activation write the chosen item's value back. The activation
        // below therefore checks that picking the entry already held leaves the setting unchanged.
        OEventDispatcher dispatcher;
        ASSERT_TRUE(dispatcher.ConnectControl(popup.get()));
        env.top.numbers[1260] = row.driverValue;
        // Show and value are repeated so that a second round would reveal a duplicated Other
        // entry.
        for (const EUpdateEvent update : {kUpdateShow, kUpdateValue, kUpdateShow, kUpdateValue})
            Update(1260, update);
        EXPECT_EQ(popup->currentIndex(), row.expectedIndex);
        EXPECT_EQ(popup->currentText().toStdString(), row.expectedText);
        EXPECT_EQ(popup->count(), row.expectedIndex == 2 ? 3 : 2) << "one Other entry at most";
        // Choosing the entry the setting holds writes nothing (a pull-down's title is no value).
        if (!row.pullsDown)
        {
            emit popup->activated(popup->currentIndex());
            EXPECT_EQ(env.top.numbers[1260], row.driverValue);
        }
    }
    // Once the setting holds a listed value again, the Other entry goes.
    auto popup = std::unique_ptr<QComboBox>(Tagged<QComboBox>(1261));
    popup->addItem("Three", 3);
    env.top.numbers[1261] = 5;
    Update(1261, kUpdateValue);
    ASSERT_EQ(popup->count(), 2);
    env.top.numbers[1261] = 3;
    Update(1261, kUpdateValue);
    EXPECT_EQ(popup->count(), 1);
    EXPECT_EQ(popup->currentIndex(), 0);
}

TEST_F(ControlAdapters, PopUpListRebuildsFromItsListViewWhenAskedAndSelectsItsRow)
{
    // A list view of three rows (their addresses stand for them) that asks once to be rebuilt.
    static const char* const kTitles[] = {"Pen", "Mouse", "Grip \xE9"}; // the last one not UTF-8
    int rows[3] = {};
    std::uint32_t rebuild = 1;
    std::uintptr_t selected = SListRequest::Word(&rows[1]);
    // The hook answers list requests for view 1280: a child count of 3, each child as the address
    // of a rows element, and the rebuild flag, the selected row and the titles. A title is picked
    // by its child's position in rows. Other events on the view succeed with kNoErr.
    env.top.hook = [&](SEvent* event) -> OSErr16
    {
        if (event->viewID != 1280)
            return kErrNotSupported;
        auto* request = static_cast<SListRequest*>(event->eventData);
        switch (event->eventID)
        {
        case kEventGetChildCount:
            request->word2 = 3;
            return kErrHandled;
        case kEventGetChild:
            request->word3 = SListRequest::Word(&rows[request->word2]);
            return kErrHandled;
        case kEventGetValue:
            if (request->word2 == kSubdataRebuild)
                std::memcpy(SListRequest::Pointer(request->word3), &rebuild, sizeof rebuild);
            else if (request->word2 == kSubdataSelection)
                std::memcpy(SListRequest::Pointer(request->word3), &selected, sizeof selected);
            else if (request->word2 == kSubdataTitle)
                std::strcpy(
                    static_cast<char*>(SListRequest::Pointer(request->word3)),
                    kTitles[static_cast<int*>(SListRequest::Pointer(request->word1)) - rows]);
            return kErrHandled;
        default:
            return kNoErr;
        }
    };
    auto* list = Tagged<OPopUpButtonList>(1280);
    // Rebuild 1 fills the list with three items and selects rows[1], index 1.
    Update(1280, kUpdateValue);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "Pen");
    EXPECT_FALSE(list->itemText(2).isEmpty()) << "a title that is not UTF-8 still shows";
    EXPECT_EQ(list->currentIndex(), 1);
    rebuild = 0;
    selected = SListRequest::Word(&rows[2]);
    // With rebuild now 0, the changed text survives the next update. The selection still follows
    // the view, moving to index 2.
    list->setItemText(0, "kept");
    Update(1280, kUpdateValue);
    EXPECT_EQ(list->itemText(0), "kept") << "no rebuild unless the view asks for one";
    EXPECT_EQ(list->currentIndex(), 2);
}

TEST_F(ControlAdapters, TabItemsLeaveAndRejoinInIdentifierOrderOnce)
{
    QTabWidget tabs;
    // Hiding removes a tab, and showing puts it back at its place in identifier order. A second
    // hide or show changes nothing. userSelections counts currentChanged, so every removal,
    // insertion and selection the adapters make must happen without emitting that signal.
    for (int id : {1151, 1153, 1155, 1161, 1168})
    {
        auto* page = new QWidget;
        SetTagForObject(page, id);
        tabs.addTab(page, QString::number(id));
    }
    OTabViewItem::RegisterTabsOf(&tabs);
    const auto order = [&]
    {
        QStringList ids;
        for (int i = 0; i < tabs.count(); ++i)
            ids << tabs.tabText(i);
        return ids.join(' ');
    };
    int userSelections = 0;
    QObject::connect(&tabs, &QTabWidget::currentChanged, [&] { ++userSelections; });

    struct Step
    {
        EViewID tab;
        EUpdateEvent update;
        const char* order;
    } steps[] = {
        {1153, kUpdateHide, "1151 1155 1161 1168"},
        {1153, kUpdateHide, "1151 1155 1161 1168"}, // twice: nothing more
        {1161, kUpdateHide, "1151 1155 1168"},
        {1153, kUpdateShow, "1151 1153 1155 1168"},
        {1153, kUpdateShow, "1151 1153 1155 1168"}, // already shown: nothing
        {1161, kUpdateShow, "1151 1153 1155 1161 1168"},
        {1151, kUpdateHide, "1153 1155 1161 1168"},
        {1151, kUpdateShow, "1151 1153 1155 1161 1168"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(::testing::Message() << step.tab << " update " << step.update);
        Update(step.tab, step.update);
        EXPECT_EQ(order().toStdString(), step.order);
    }
    // A value update selects the tab. Once 1161 is hidden, a value for it is ignored and 1168
    // stays current.
    Update(1161, kUpdateValue);
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), "1161");
    Update(1161, kUpdateHide);
    Update(1168, kUpdateValue);
    Update(1161, kUpdateValue); // hidden: selecting it does nothing
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), "1168");
    EXPECT_EQ(userSelections, 0) << "the tree's selections and moves are not the user's";
}

TEST_F(ControlAdapters, NumberFieldTakesItsValueThroughItsSlider)
{
    auto* slider = new QSlider(&window);
    // The slider's 0..100 range bounds what the field shows: 150 becomes 100 and −5 becomes 0. The
    // slider and the field always agree.
    slider->setRange(0, 100);
    auto* field = Tagged<NumberTextField>(1270);
    field->setAssociatedControl(slider);
    struct Row
    {
        std::int32_t driver;
        const char* shown;
    } rows[] = {{150, "100"}, {-5, "0"}, {40, "40"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.driver);
        env.top.numbers[1270] = row.driver;
        Update(1270, kUpdateValue);
        EXPECT_EQ(field->text().toStdString(), row.shown);
        EXPECT_EQ(slider->value(), field->intValue());
    }
    // Typing sends at once, limited by the slider; in error state nothing is sent.
    int actions = 0;
    QObject::connect(field, &NumberTextField::numberAction, [&] { ++actions; });
    field->setText("");
    // Calling textEdited emits the signal as typing would. "250" sends one action and is clamped
    // to 100. After setErrorState, an edit sends nothing.
    field->textEdited("250");
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(field->intValue(), 100);
    field->setErrorState();
    field->textEdited("20");
    EXPECT_EQ(actions, 1);
    Update(1270, kUpdateHide);
    EXPECT_TRUE(slider->isHidden()) << "the slider hides with the field";
}

/// A temporary pane bundle found by identifier, with pictures of our own making.
class Pictures : public ControlAdapters
{
protected:
    // mFolder is declared before mBundlePath, so the folder exists before the variable points at
    // it. Since members are destroyed in reverse order, the variable is restored before the folder
    // goes.
    Pictures() : mBundlePath("PENVIA_BUNDLE_PATH", mFolder.Path())
    {
        fs::create_directories(Resources());
        std::ofstream(mFolder.Path() + "/Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.kolvo.Penvia</string></dict></plist>";
        // Any bundle found earlier is forgotten so pictures come from this folder. The destructor
        // forgets it again so later tests never use a folder that is gone.
        OImageResources::ForgetBundle();
    }
    ~Pictures() override { OImageResources::ForgetBundle(); }

    fs::path Resources() const { return fs::path(mFolder.Path()) / "Contents" / "Resources"; }

    /// An SVG of width by 10 pixels, filled with colour.
    void WritePicture(const fs::path& file, int width, const char* colour) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
                            << "\" height=\"10\"><rect width=\"" << width
                            << "\" height=\"10\" fill=\"" << colour << "\"/></svg>";
    }

    CTempFolder mFolder;
    StEnvironmentVariable mBundlePath;
};

TEST_F(Pictures, ImageViewShowsThePageOfTheCrossReferenceOrTheNamedPicture)
{
    // Pairs that are not known give page 0.
    EXPECT_EQ(OImageView::pageForImageTable(1180, 64), 35);
    EXPECT_EQ(OImageView::pageForImageTable(1170, 84), 5);
    EXPECT_EQ(OImageView::pageForImageTable(1210, 53), 0);
    EXPECT_EQ(OImageView::pageForImageTable(1180, 65), 0);
    WritePicture(Resources() / "1180.pages" / "35.svg", 35, "#000000");
    WritePicture(Resources() / "1180.pages" / "0.svg", 1, "#000000");
    WritePicture(Resources() / "1290_2.svg", 2, "#000000");
    WritePicture(Resources() / "1290_default.svg", 9, "#000000");

    struct Row
    {
        EViewID tag;
        std::int32_t value;
        int width; ///< the width of the picture shown tells which it is
    } rows[] = {
        {1180, 64, 35}, {1180, 65, 1}, {1290, 2, 2}, {1290, 3, 9}, {1304, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.tag << " " << row.value);
        MasterDictionary::DisposeInstance();
        std::unique_ptr<OImageView> view(Tagged<OImageView>(static_cast<std::int32_t>(row.tag)));
        env.top.numbers[row.tag] = row.value;
        Update(row.tag, kUpdateValue);
        EXPECT_EQ(view->image().width(), row.width);
    }
}

/// The battery gauge of the tablet file, set up by its supplier, drawn into a picture.
class BatteryGauge : public Pictures
{
protected:
    BatteryGauge()
    {
        // The back is a black strip 100 wide, and the left, middle and right fill pieces are
        // white.
        WritePicture(Resources() / "bat_back.svg", 100, "#000000");
        WritePicture(Resources() / "bat_left.svg", 10, "#ffffff");
        WritePicture(Resources() / "bat_mid.svg", 1, "#ffffff");
        WritePicture(Resources() / "bat_right.svg", 10, "#ffffff");
        gauge = new ZelImageProgressIndicator(&window);
        gauge->setObjectName("mImgProgressIndctr1402");
        // The supplier gives the gauge tag 1402 from its object name, which the test checks first.
        OViewIDSupplier::Halvin().Supply(&window);
    }

    QImage Draw() const
    {
        // The image starts transparent, so only what Draw paints shows up.
        QImage image(100, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        gauge->Draw(painter, image.size());
        return image;
    }

    ZelImageProgressIndicator* gauge = nullptr;
};

TEST_F(BatteryGauge, ColourAndFillFollowTheLevel)
{
    ASSERT_EQ(MasterDictionary::masterDictionary().objectForTag(1402), gauge);
    EXPECT_EQ(gauge->secondaryThresholdValue(), 25.0);
    // The fill pieces are white under a half-opaque tint: light red or light green.
    enum EShade
    {
        kBackground,
        kRed,
        kGreen
    };
    const auto shade = [](QColor c)
    {
        if (c.red() < 20 && c.green() < 20 && c.blue() < 20)
            return kBackground;
        if (c.red() > 240 && c.green() < 150 && c.blue() < 150)
            return kRed;
        if (c.green() > 240 && c.red() < 150 && c.blue() < 150)
            return kGreen;
        // Any other colour maps to −1, so an unexpected pixel fails every comparison.
        return static_cast<EShade>(-1);
    };
    struct Row
    {
        std::int32_t level;
        EShade atLeftPiece; ///< x 5
        EShade atMiddle;    ///< x 45
        int fillEnd;        ///< first x after the right piece; 0: no fill
    } rows[] = {
        {0, kBackground, kBackground, 0},
        {24, kRed, kBackground, 10 + 19 + 10},
        {25, kGreen, kBackground, 10 + 20 + 10},
        {150, kGreen, kGreen, 100},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        env.top.numbers[1402] = row.level;
        Update(1402, kUpdateValue);
        const QImage image = Draw();
        EXPECT_EQ(shade(image.pixelColor(5, 5)), row.atLeftPiece);
        EXPECT_EQ(shade(image.pixelColor(45, 5)), row.atMiddle);
        // The fill's end is checked only when it falls inside the image.
        if (row.fillEnd > 0 && row.fillEnd < 100)
        {
            EXPECT_EQ(shade(image.pixelColor(row.fillEnd - 1, 5)), row.atLeftPiece);
            EXPECT_EQ(shade(image.pixelColor(row.fillEnd, 5)), kBackground);
        }
    }
}

TEST_F(BatteryGauge, EqualMinimumAndMaximumFillOnlyAtThatValue)
{
    // With minimum equal to maximum at 50, only the value 50 fills, and x 95 turns from black.
    // With 49 and 51 x 95 stays black. A minimum above the maximum draws the background alone.
    gauge->setMinValue(50);
    gauge->setMaxValue(50);
    struct Row
    {
        double value;
        bool full;
    } rows[] = {{50, true}, {49, false}, {51, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        gauge->setDoubleValue(row.value);
        const QImage image = Draw();
        EXPECT_EQ(image.pixelColor(95, 5) != QColor(0, 0, 0), row.full);
    }
    gauge->setMinValue(60); // minimum above maximum: background only
    gauge->setDoubleValue(50);
    EXPECT_EQ(Draw().pixelColor(5, 5), QColor(0, 0, 0));
}
} // namespace

namespace
{
TEST_F(ControlAdapters, PopUpItemsTakeTheirTagsFromTheInterfaceFile)
{
    CTempFolder folder;
    const std::string path = folder.File("popup.ui");
    // itemTags allows spaces, and "x", which is no number, leaves item 2 untagged. mKind instead
    // gives some items their own "data" number.
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Form</class>
 <widget class="QWidget" name="Form"><layout class="QVBoxLayout" name="l"><item>
  <widget class="QComboBox" name="mArea">
   <property name="tag" stdset="0"><number>2351</number></property>
   <property name="itemTags" stdset="0"><string>0, 1,x,4</string></property>
   <item><property name="text"><string>Whole</string></property></item>
   <item><property name="text"><string>Portion</string></property></item>
   <item><property name="text"><string>Untagged</string></property></item>
   <item><property name="text"><string>Monitor</string></property></item>
  </widget></item><item>
  <widget class="QComboBox" name="mKind">
   <item><property name="text"><string>One</string></property><property name="data" stdset="0"><number>5</number></property></item>
   <item><property name="text"><string>Two</string></property></item>
   <item><property name="text"><string>Three</string></property><property name="data" stdset="0"><number>9</number></property></item>
  </widget></item></layout></widget></ui>)";
    OUiLoader loader;
    QString error;
    std::unique_ptr<QWidget> root(loader.LoadFile(QString::fromStdString(path), nullptr, error));
    ASSERT_NE(root, nullptr) << error.toStdString();
    auto* popup = root->findChild<QComboBox*>("mArea");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->itemData(0).toInt(), 0);
    EXPECT_EQ(popup->itemData(1).toInt(), 1);
    EXPECT_FALSE(popup->itemData(2).isValid()) << "a tag that is no number tags nothing";
    EXPECT_EQ(popup->itemData(3).toInt(), 4);
    // Or each item its own, as a "data" number.
    auto* kind = root->findChild<QComboBox*>("mKind");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->itemData(0).toInt(), 5);
    EXPECT_FALSE(kind->itemData(1).isValid());
    EXPECT_EQ(kind->itemData(2).toInt(), 9);

    // The view's value selects the item carrying it, and nothing is written back.
    env.top.numbers[2351] = 4;
    // Value 4 selects the item tagged 4, index 3, and the driver's number stays 4 because nothing
    // is written back.
    Update(2351, kUpdateValue);
    EXPECT_EQ(popup->currentIndex(), 3);
    EXPECT_EQ(env.top.numbers[2351], 4);
}
} // namespace
