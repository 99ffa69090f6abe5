// The synchronous in-process notification center of the pane.
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"

CNotificationCenter* CNotificationCenter::sInstance = nullptr;

std::optional<std::int32_t> SNotification::Value(std::string_view key) const
{
    for (const SNotificationEntry& entry : userInfo)
        if (entry.key == key)
            return entry.value;
    return std::nullopt;
}

CNotificationCenter::ObserverToken CNotificationCenter::AddObserver(std::string_view name,
                                                                    Observer observer)
{
    if (!observer)
        return 0;
    const ObserverToken token = mNextToken++;
    mObservers.emplace(token, SRegistration{std::string(name),
                                            std::make_shared<const Observer>(std::move(observer))});
    return token;
}

bool CNotificationCenter::RemoveObserver(ObserverToken token)
{
    return mObservers.erase(token) != 0;
}

void CNotificationCenter::Post(std::string_view name, std::span<const SNotificationEntry> userInfo)
{
    const SNotification notification{name, userInfo};
    // Observers added from here on have larger tokens and wait for the next post. After every
    // call the walk goes on from the next token still registered, so that observers may remove
    // any registration, their own included, while they run.
    const ObserverToken limit = mNextToken;
    for (auto it = mObservers.begin(); it != mObservers.end() && it->first < limit;)
    {
        const ObserverToken token = it->first;
        if (it->second.name.empty() || it->second.name == name)
        {
            // Held here so that an observer that removes itself finishes its call.
            const std::shared_ptr<const Observer> observer = it->second.observer;
            (*observer)(notification);
            it = mObservers.upper_bound(token);
        }
        else
            ++it;
    }
}

CNotificationCenter& CNotificationCenter::Instance()
{
    if (sInstance == nullptr)
        sInstance = new CNotificationCenter;
    return *sInstance;
}

void CNotificationCenter::DisposeInstance()
{
    delete sInstance;
    sInstance = nullptr;
}
