// Shared pieces of the view tests: a recording translator installed through the object
// factory, and a grouping that serves numbered items and subordinates over the test driver.
#pragma once

#include "link/CMacOSXDriverInterface.h"
#include "link/CObjectFactory.h"
#include "model/CDataGrouping.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"
#include "views/CEventTranslator.h"
#include "views/CStringManager.h"
#include "views/CSuperView.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

/// One update as a view sent it: (view ID, update kind).
using SentUpdate = std::pair<EViewID, std::uint32_t>;

/// Keeps every update in order and passes inward events to the top view, as the real one does.
class CRecordingTranslator : public CEventTranslator
{
public:
    std::vector<SentUpdate> sent;
    OSErr16 EventBackToFramework(EViewID viewID, EUpdateEvent update) override
    {
        sent.emplace_back(viewID, update);
        return kNoErr;
    }
    OSErr16 EventHandler(std::uint32_t eventID, std::uint32_t viewID, void* data) override
    {
        if (mpTopView == nullptr)
            return kErrNoTarget;
        SEvent event{eventID, viewID, data};
        const OSErr16 result = mpTopView->EventHandler(&event);
        return result == kErrHandled ? kNoErr : result;
    }
};

/// Makes the real driver interface and the recording translator.
class CViewTestFactory : public CObjectFactory
{
public:
    CDriverInterface* CreateDriverInterface() override { return new CMacOSXDriverInterface; }
    CEventTranslator* CreateEventTranslator() override { return new CRecordingTranslator; }
    CStringManager* CreateStringManager() override { return nullptr; }
};

/// Serves item n as the live setting (parameter n) of type types[n] at its own path, and holds
/// subordinates of container 0 that a test adds.
class CTestGrouping : public CDataGrouping
{
public:
    std::map<EDriverDataItem, EDataType> types;
    std::vector<std::unique_ptr<CTestGrouping>> children;

    explicit CTestGrouping(const CDataKey& key) { Init(key); }
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override
    {
        if ((out = GetDriverDataItemFromMap(item)) != nullptr)
            return kNoErr;
        const auto type = types.find(item);
        if (type == types.end())
            return kErrBadRequest;
        CDriverData* made = nullptr;
        if (const OSErr16 result = BuildDDObject(
                made, Key(), static_cast<EParameterIdentifier>(item), type->second, kBehaviourLive);
            result != kNoErr)
            return result;
        out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
        return kNoErr;
    }
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override
    {
        return container == kSubPrimary && index < children.size() ? children[index].get()
                                                                   : nullptr;
    }
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override
    {
        return container == kSubPrimary ? static_cast<std::uint32_t>(children.size()) : 0;
    }
    OSErr16 Apply() override { return kNoErr; }
    OSErr16 Reset() override { return kNoErr; }
    /// The path of item n, as the driver sees it.
    CDataKey ItemKey(EDriverDataItem item) const
    {
        CDataKey key(Key());
        key.AddKey(static_cast<std::uint16_t>(item), 0);
        return key;
    }
};

/// A recording driver, the recording translator and a grouping at tablet 0.
class ViewTest : public ::testing::Test
{
protected:
    ViewTest()
    {
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        CDataKey key;
        key.AddKey(2, 0);
        mpGrouping = std::make_unique<CTestGrouping>(key);
    }
    ~ViewTest() override { CEventTranslator::DisposeInstance(); }

    std::vector<SentUpdate> TakeSent()
    {
        std::vector<SentUpdate> sent;
        sent.swap(mpTranslator->sent);
        return sent;
    }
    OSErr16 Send(CKolvoView& view, std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        SEvent event{eventID, viewID, data};
        return view.EventHandler(&event);
    }

    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CTestGrouping> mpGrouping;
};
