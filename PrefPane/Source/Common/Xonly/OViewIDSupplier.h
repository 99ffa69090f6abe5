// Fixed tags for windows and views of the interface files, by object name.
#pragma once

#include <QObject>
#include <cstdint>
#include <span>

/// The tag of an object: its integer dynamic property "tag", 0 when it has none.
std::int32_t GetTagForObject(const QObject* object);
/// Gives object tag unless it already has one (the first tag given stays).
void SetTagForObject(QObject* object, std::int32_t tag);

/// Gives the objects of a loaded interface file that stand for windows and plain views their
/// fixed tags, found by their object names (the supplier's outlets), and registers them in the
/// master dictionary. A name with no object in the file is skipped.
class OViewIDSupplier
{
public:
    struct SOutlet
    {
        const char* name;
        std::int32_t tag;
    };

    /// The suppliers of the common and of the tablet interface files.
    static const OViewIDSupplier& Common();
    static const OViewIDSupplier& Halvin();

    /// Tags and registers every outlet found under root (root included).
    void Supply(QObject* root) const;

private:
    explicit OViewIDSupplier(std::span<const SOutlet> outlets, bool setsUpBatteryGauge)
        : mOutlets(outlets), mSetsUpBatteryGauge(setsUpBatteryGauge)
    {
    }

    std::span<const SOutlet> mOutlets;
    bool mSetsUpBatteryGauge;
};
