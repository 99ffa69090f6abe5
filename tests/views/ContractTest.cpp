// The translator and string manager contracts: singletons made through the factory, the base
// behaviours, and the naming of keystrokes.
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"

#include <cstring>
#include <string>

namespace
{
/// Answers every text request with "table:index".
class CEchoStrings : public CStringManager
{
public:
    // Writes "table:index", for example "2400:20" for table "2400" and index 20, so a test can
    // read which string index a caller chose.
    OSErr16 GetStringCopy(const char* table, unsigned short index, char* out) override
    {
        std::snprintf(out, kStringBufferSize, "%s:%u", table, index);
        return kNoErr;
    }
};

// Only Init and EventBackToFramework are overridden, so EventHandler is the base class's own. Init
// returns whatever result the translator was made with.
class CBaseTranslator : public CEventTranslator
{
public:
    explicit CBaseTranslator(OSErr16 init = kNoErr) : mInit(init) {}
    OSErr16 Init() override { return mInit; }
    OSErr16 EventBackToFramework(EViewID, EUpdateEvent) override { return kNoErr; }

private:
    OSErr16 mInit;
};

// Counts every translator it makes, and gives each one the current translatorInit as its Init
// result. No driver interface is made.
class CFactory : public CObjectFactory
{
public:
    int translatorsMade = 0;
    OSErr16 translatorInit = kNoErr;
    CDriverInterface* CreateDriverInterface() override { return nullptr; }
    CEventTranslator* CreateEventTranslator() override
    {
        ++translatorsMade;
        return new CBaseTranslator(translatorInit);
    }
    CStringManager* CreateStringManager() override { return new CEchoStrings; }
};

class ContractTest : public ::testing::Test
{
protected:
    // The factory is installed before the test body runs, so any singleton a test asks for comes
    // from it.
    ContractTest()
    {
        auto factory = std::make_unique<CFactory>();
        mpFactory = factory.get();
        CObjectFactory::InstallInstance(std::move(factory));
    }
    // The singletons are disposed before the factory that made them.
    ~ContractTest() override
    {
        CEventTranslator::DisposeInstance();
        CStringManager::DisposeInstance();
        CObjectFactory::DisposeInstance();
    }
    CFactory* mpFactory;
};

TEST_F(ContractTest, TranslatorIsMadeOnceAndAFailedInitKeepsNothing)
{
    mpFactory->translatorInit = kErrGeneric;
    // The first translator fails Init, so Instance returns null and keeps nothing.
    EXPECT_EQ(CEventTranslator::Instance(), nullptr);
    mpFactory->translatorInit = kNoErr;
    CEventTranslator* made = CEventTranslator::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CEventTranslator::Instance(), made);
    // Two were made: the one that failed and the one that is now held. The second Instance call
    // made no new one.
    EXPECT_EQ(mpFactory->translatorsMade, 2);
    EXPECT_EQ(made->EventHandler(kEventGetValue, 1200, nullptr), kErrGeneric)
        << "the base form answers nothing";
    delete made;
    // The allocator may hand the freed address out again, so the new instance is known by the
    // factory's count, not by its address.
    ASSERT_NE(CEventTranslator::Instance(), nullptr);
    EXPECT_EQ(mpFactory->translatorsMade, 3)
        << "destroying the instance forgets it: a new one is made";
}

TEST_F(ContractTest, KeystrokeNames)
{
    CStringManager* strings = CStringManager::Instance();
    ASSERT_NE(strings, nullptr);
    // Packs a metachar into four bytes: the modifiers are copied in host byte order into the first
    // two, the key code goes in the third and the character in the fourth.
    auto meta = [](std::uint16_t modifiers, std::uint8_t keyCode, char character)
    {
        std::array<char, 4> bytes{};
        std::memcpy(bytes.data(), &modifiers, 2);
        bytes[2] = static_cast<char>(keyCode);
        bytes[3] = character;
        return bytes;
    };
    struct Row
    {
        const char* what;
        std::array<char, 4> metaChar;
        const char* text;
    } rows[] = {
        {"backspace", meta(0, 0, 8), "2400:20"},
        {"left bracket", meta(0, 0, '['), "2400:23"},
        {"right bracket", meta(0, 0, ']'), "2400:24"},
        {"left bracket with shift", meta(4, 0, '['), "2400:7"},
        {"key code only", meta(0, 101, 0), "2400:7"},
        {"plain letter", meta(0, 0, 'a'), "2400:7"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        char out[CStringManager::kStringBufferSize] = "untouched";
        EXPECT_EQ(strings->GetStringCopyForMetachar(row.metaChar.data(), "2400", out), kNoErr);
        EXPECT_STREQ(out, row.text);
    }
    char out[CStringManager::kStringBufferSize] = "untouched";
    const std::array<char, 4> empty{};
    // Four zero bytes return kNoErr but write nothing, so out still holds its marker.
    EXPECT_EQ(strings->GetStringCopyForMetachar(empty.data(), "2400", out), kNoErr);
    EXPECT_STREQ(out, "untouched");
}

TEST_F(ViewTest, TranslatorPassesEventsToTheTopView)
{
    // Before a top view is set, the translator has nowhere to send the event and reports
    // kErrNoTarget.
    EXPECT_EQ(mpTranslator->EventHandler(kEventUpdate, kViewAll, nullptr), kErrNoTarget);
    constexpr auto kItem = static_cast<EDriverDataItem>(40);
    mpGrouping->types = {{kItem, kTypeLong}};
    CSuperView top(kViewUpper);
    top.RegisterKolvoView(new CItemView(2001, kItem, kTypeLong));
    top.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    // From here, events go to this top view, which hands them on to the item view registered as
    // 2001.
    mpTranslator->SetTopView(&top);
    std::uint32_t value = 12;
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 2001, &value), kNoErr)
        << "1548 from the tree becomes 0";
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 4242, &value), kNoErr)
        << "an ID no view has";
}
} // namespace
