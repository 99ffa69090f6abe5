// Fixed tags for windows and views of the interface files, by object name.
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/ZelImageProgressIndicator.h"

#include <QVariant>

namespace
{
// Each entry is an object name and the tag that object gets. The tables have static storage, so
// the span each supplier keeps stays valid.
constexpr OViewIDSupplier::SOutlet kCommonOutlets[] = {
    {"mObject2000", 2000}, {"mObject2050", 2050}, {"mObject2100", 2100},
    {"mObject2200", 2200}, {"mObject2901", 2901}, {"mObject3000", 3000},
};

// The tag of the last entry equals kBatteryGaugeTag, which is how Supply finds the gauge after
// registering the outlets.
constexpr OViewIDSupplier::SOutlet kHalvinOutlets[] = {
    {"mObject1205", 1205}, {"mObject1308", 1308}, {"mObject1319", 1319},
    {"mObject1407", 1407}, {"mObject1409", 1409}, {"mObject1411", 1411},
    {"mObject1436", 1436}, {"mObject2250", 2250}, {"mObject2300", 2300},
    {"mObject2350", 2350}, {"mObject2400", 2400}, {"mObject2450", 2450},
    {"mObject4000", 4000}, {"mObject4300", 4300}, {"mImgProgressIndctr1402", 1402},
};

/// The battery gauge: its pictures and the level below which it is drawn in its second colour.
constexpr std::int32_t kBatteryGaugeTag = 1402;
constexpr double kBatteryLowLevel = 25.0;

QObject* FindOutlet(QObject* root, const char* name)
{
    // findChild searches only descendants, so root itself is checked first. Otherwise the first
    // match at any depth is returned.
    if (root->objectName() == QLatin1String(name))
        return root;
    return root->findChild<QObject*>(QLatin1String(name));
}
} // namespace

std::int32_t GetTagForObject(const QObject* object)
{
    if (object == nullptr)
        return 0;
    bool ok = false;
    const int tag = object->property("tag").toInt(&ok);
    // Null, a missing property and a value that is not an integer all give 0, so 0 means
    // "untagged" everywhere.
    return ok ? tag : 0;
}

void SetTagForObject(QObject* object, std::int32_t tag)
{
    // A stored tag of 0 counts as none and is overwritten.
    if (object != nullptr && GetTagForObject(object) == 0)
        object->setProperty("tag", tag);
}

const OViewIDSupplier& OViewIDSupplier::Common()
{
    // A function-local static is built once, on the first call.
    static const OViewIDSupplier supplier(kCommonOutlets, false);
    return supplier;
}

const OViewIDSupplier& OViewIDSupplier::Halvin()
{
    static const OViewIDSupplier supplier(kHalvinOutlets, true);
    return supplier;
}

void OViewIDSupplier::Supply(QObject* root) const
{
    if (root == nullptr)
        return;
    for (const SOutlet& outlet : mOutlets)
    {
        QObject* object = FindOutlet(root, outlet.name);
        if (object == nullptr)
            continue;
        SetTagForObject(object, outlet.tag);
        // The object is registered under the outlet's tag even when it kept an earlier, different
        // "tag" property.
        MasterDictionary::masterDictionary().addObject(object, outlet.tag);
    }
    if (!mSetsUpBatteryGauge)
        return;
    // The gauge is looked up in the dictionary, so this works only after the loop above has
    // registered it. A missing tag or an object of another class gives null.
    auto* gauge = qobject_cast<ZelImageProgressIndicator*>(
        MasterDictionary::masterDictionary().objectForTag(kBatteryGaugeTag));
    if (gauge == nullptr)
        return;
    gauge->setBackgroundImage(OImageResources::imageWithResourceName("bat_back"));
    gauge->setLeftFillImage(OImageResources::imageWithResourceName("bat_left"));
    gauge->setRightFillImage(OImageResources::imageWithResourceName("bat_right"));
    gauge->setMiddleFillImage(OImageResources::imageWithResourceName("bat_mid"));
    gauge->setSecondaryThresholdValue(kBatteryLowLevel);
}
