// The process-wide registry of controls by tag.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <map>
#include <vector>

/// Maps a tag (a view ID above 1000) to the control, tab item, window controller or view that
/// shows it. The first object registered for a tag keeps it while it lives; an object that was
/// destroyed frees its tag, so a main view loaded again registers afresh.
class MasterDictionary
{
public:
    /// Tags up to this one name no view and are not registered.
    static constexpr std::int32_t kHighestUnregisteredTag = 1000;

    /// The dictionary, made on first use.
    static MasterDictionary& masterDictionary();
    /// Empties the dictionary (tests, and a pane that goes away).
    static void DisposeInstance();

    /// Registers object under tag unless the tag is 1000 or less or a living object holds it.
    /// Returns whether object now holds the tag.
    bool addObject(QObject* object, std::int32_t tag);
    /// The object registered under tag, or none.
    QObject* objectForTag(std::int32_t tag) const;
    std::size_t count() const;
    /// The tags that a living object holds, in increasing order.
    std::vector<std::int32_t> tags() const;

private:
    std::map<std::int32_t, QPointer<QObject>> mObjects;
};
