// Shared fixtures of the window-layer tests: a Qt application on the offscreen platform and a
// view tree top that keeps values by view ID and records what it is asked.
#pragma once

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "views/CSuperView.h"

#include <QApplication>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// Makes the process's QApplication on the offscreen platform, once.
inline QApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's objects must not go in the exit handlers.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

/// The top of a view tree for control tests: answers get-value for the IDs it holds (32-bit
/// numbers, texts or rectangles), takes set-values for them, and records every event.
class CFixtureTopView : public CSuperView
{
public:
    std::map<EViewID, std::int32_t> numbers;
    std::map<EViewID, std::string> texts;
    std::vector<SEvent> seen;
    /// set-value texts as they arrived, by view ID
    std::map<EViewID, std::string> textsSet;
    /// what get-value returns for IDs it holds
    OSErr16 getResult = kErrHandled;
    /// the 32-bit value the last reset's data pointed to
    std::int32_t lastResetData = -1;

    /// Answers events first when set; its result is returned unless it is kErrNotSupported.
    std::function<OSErr16(SEvent*)> hook;

    CFixtureTopView() : CSuperView(kViewUpper) {}

    OSErr16 EventHandler(SEvent* event) override
    {
        seen.push_back(*event);
        if (hook)
            if (const OSErr16 result = hook(event); result != kErrNotSupported)
                return result;
        const EViewID id = event->viewID;
        if (event->eventID == kEventReset && event->eventData != nullptr)
            std::memcpy(&lastResetData, event->eventData, sizeof lastResetData);
        if (event->eventID == kEventGetValue && event->eventData != nullptr)
        {
            if (auto number = numbers.find(id); number != numbers.end())
            {
                std::memcpy(event->eventData, &number->second, sizeof number->second);
                return getResult;
            }
            if (auto text = texts.find(id); text != texts.end())
            {
                std::strncpy(static_cast<char*>(event->eventData), text->second.c_str(), 255);
                return getResult;
            }
            return kNoErr;
        }
        if (event->eventID == kEventSetValue && event->eventData != nullptr)
        {
            if (texts.count(id) != 0)
                textsSet[id] = static_cast<const char*>(event->eventData);
            else
                std::memcpy(&numbers[id], event->eventData, sizeof(std::int32_t));
            return kErrHandled;
        }
        return kNoErr;
    }

    /// The events of kind eventID addressed to viewID.
    std::size_t Count(std::uint32_t eventID, EViewID viewID) const
    {
        std::size_t count = 0;
        for (const SEvent& event : seen)
            count += event.eventID == eventID && event.viewID == viewID ? 1 : 0;
        return count;
    }
};

/// Fresh singletons, master dictionary and notification center, and the real translator with
/// a fixture top view, for each test.
class StWindowTestEnvironment
{
public:
    StWindowTestEnvironment()
    {
        TestApplication();
        MasterDictionary::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        mpTranslator = dynamic_cast<CMacOSXEventTranslator*>(CEventTranslator::Instance());
        if (mpTranslator != nullptr)
            mpTranslator->SetTopView(&top);
    }
    ~StWindowTestEnvironment()
    {
        if (mpTranslator != nullptr)
            mpTranslator->SetTopView(nullptr);
        MasterDictionary::DisposeInstance();
        CNotificationCenter::DisposeInstance();
    }
    StWindowTestEnvironment(const StWindowTestEnvironment&) = delete;
    StWindowTestEnvironment& operator=(const StWindowTestEnvironment&) = delete;

    CMacOSXEventTranslator* Translator() const { return mpTranslator; }

    CFixtureTopView top;

private:
    StDriverTestEnvironment mDriverEnvironment;
    CMacOSXEventTranslator* mpTranslator = nullptr;
};
