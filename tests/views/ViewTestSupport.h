// Shared pieces of the view tests: a recording translator installed through the object
// factory, and a grouping that serves numbered items and subordinates over the test driver.
#pragma once

#include "link/CMacOSXDriverInterface.h"
#include "link/CObjectFactory.h"
#include "link/CStringManager.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/CTestGrouping.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"
#include "views/CEventTranslator.h"
#include "views/CSuperView.h"

#include <functional>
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
    /// Answers an update in place of the window layer (a window that lets the user choose
    /// before it returns, say); none answers 0.
    std::function<OSErr16(EViewID, std::uint32_t)> answer;
    OSErr16 EventBackToFramework(EViewID viewID, EUpdateEvent update) override
    {
        sent.emplace_back(viewID, update);
        return answer ? answer(viewID, update) : kNoErr;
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
