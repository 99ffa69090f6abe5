// The synchronous in-process notification center of the pane.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// One entry of a notification's user information: a key and a 32-bit signed integer.
struct SNotificationEntry
{
    std::string_view key;
    std::int32_t value = 0;
};

/// A notification as observers receive it; valid only during the call.
struct SNotification
{
    std::string_view name;
    std::span<const SNotificationEntry> userInfo;

    /// The value of the first entry with key, or none.
    std::optional<std::int32_t> Value(std::string_view key) const;
};

/// Delivers named notifications synchronously to their observers, in the order the observers
/// were added. Observers may post, add and remove observers while being called: an observer
/// removed during a post is not called afterwards, one added during a post is first called by
/// the next post.
class CNotificationCenter
{
public:
    using Observer = std::function<void(const SNotification&)>;
    /// Names one registration; 0 is never given out.
    using ObserverToken = std::uint64_t;

    CNotificationCenter() = default;
    CNotificationCenter(const CNotificationCenter&) = delete;
    CNotificationCenter& operator=(const CNotificationCenter&) = delete;

    /// Calls observer for every notification named name, or for every notification when name
    /// is empty. Returns the token that removes it, or 0 when observer is empty.
    ObserverToken AddObserver(std::string_view name, Observer observer);
    /// Removes one registration; false if token names none.
    bool RemoveObserver(ObserverToken token);
    std::size_t ObserverCount() const { return mObservers.size(); }

    /// Calls every observer of name in registration order and returns when all have run.
    void Post(std::string_view name, std::span<const SNotificationEntry> userInfo = {});

    /// The process-wide default center, made on first use.
    static CNotificationCenter& Instance();
    /// Destroys the default center with its observers.
    static void DisposeInstance();

private:
    struct SRegistration
    {
        std::string name; ///< empty: every notification
        std::shared_ptr<const Observer> observer;
    };

    /// Keyed by token, which grows with every registration: the map's order is the order of
    /// registration.
    std::map<ObserverToken, SRegistration> mObservers;
    ObserverToken mNextToken = 1;

    static CNotificationCenter* sInstance;
};
