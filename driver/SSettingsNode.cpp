// Value layers, fixed children and deep copies of settings objects.
#include "driver/SSettingsNode.h"

namespace
{
// Searches the list from the front for the entry with this parameter and selector. The pointer it
// returns points into the vector, so it stays valid only until that list grows or loses an entry.
const std::string* FindIn(const std::vector<SStoredValue>& values, std::uint16_t parameter,
                          std::uint32_t selector)
{
    for (const SStoredValue& value : values)
        if (value.parameter == parameter && value.selector == selector)
            return &value.bytes;
    return nullptr;
}

// Overwrites an existing entry in place and appends only when none matches. Each (parameter,
// selector) pair therefore appears at most once per list, and entries keep the order in which they
// were first set.
void SetIn(std::vector<SStoredValue>& values, std::uint16_t parameter, std::uint32_t selector,
           std::string bytes)
{
    for (SStoredValue& value : values)
        if (value.parameter == parameter && value.selector == selector)
        {
            value.bytes = std::move(bytes);
            return;
        }
    values.push_back(SStoredValue{parameter, selector, std::move(bytes)});
}

// Appends deep copies to the end of to without clearing it first. Every element of from must be
// non-null, since Clone is called through it.
void CloneList(const std::vector<std::unique_ptr<SSettingsNode>>& from,
               std::vector<std::unique_ptr<SSettingsNode>>& to)
{
    to.reserve(from.size());
    for (const auto& node : from)
        to.push_back(node->Clone());
}
} // namespace

const std::string* SSettingsNode::FindProfile(std::uint16_t parameter, std::uint32_t selector) const
{
    return FindIn(profileValues, parameter, selector);
}

const std::string* SSettingsNode::FindUser(std::uint16_t parameter, std::uint32_t selector) const
{
    return FindIn(userValues, parameter, selector);
}

// The user layer shadows the profile layer. For example, with profile bytes for 3 and user bytes
// for 5 the answer is 5; after EraseUser it is 3 again; with neither layer set it is null.
const std::string* SSettingsNode::FindCurrent(std::uint16_t parameter, std::uint32_t selector) const
{
    const std::string* user = FindUser(parameter, selector);
    return user != nullptr ? user : FindProfile(parameter, selector);
}

void SSettingsNode::SetProfile(std::uint16_t parameter, std::uint32_t selector, std::string bytes)
{
    SetIn(profileValues, parameter, selector, std::move(bytes));
}

void SSettingsNode::SetUser(std::uint16_t parameter, std::uint32_t selector, std::string bytes)
{
    SetIn(userValues, parameter, selector, std::move(bytes));
}

// Only the first match is removed, which is enough because SetIn keeps pairs unique. Erasing a
// pair that is absent does nothing.
void SSettingsNode::EraseUser(std::uint16_t parameter, std::uint32_t selector)
{
    for (auto it = userValues.begin(); it != userValues.end(); ++it)
        if (it->parameter == parameter && it->selector == selector)
        {
            userValues.erase(it);
            return;
        }
}

// All three fields of the segment must match, so the same parameter and selector under another
// mode name a different child. AddChild does not look for an existing child with the same segment,
// so FindChild returns the one added first.
SSettingsNode* SSettingsNode::FindChild(std::uint16_t parameter, std::uint32_t selector,
                                        std::uint32_t mode) const
{
    for (const auto& child : children)
        if (child->segment.parameter == parameter && child->segment.selector == selector &&
            child->segment.mode == mode)
            return child.get();
    return nullptr;
}

// Whatever segment the child already carried is overwritten. The returned reference stays valid
// after later additions, because the node lives on the heap and only its unique_ptr moves when the
// vector grows.
SSettingsNode& SSettingsNode::AddChild(std::unique_ptr<SSettingsNode> child,
                                       std::uint16_t parameter, std::uint32_t selector,
                                       std::uint32_t mode)
{
    child->segment.parameter = parameter;
    child->segment.selector = selector;
    child->segment.mode = mode;
    children.push_back(std::move(child));
    return *children.back();
}

// The copy keeps the original's segment, but adding it elsewhere through AddChild sets a new one.
std::unique_ptr<SSettingsNode> SSettingsNode::Clone() const
{
    auto copy = std::make_unique<SSettingsNode>(kind);
    copy->segment = segment;
    copy->appId = appId;
    copy->serial = serial;
    copy->toolType = toolType;
    copy->toolNumber = toolNumber;
    copy->position = position;
    copy->gone = gone;
    copy->profileValues = profileValues;
    copy->userValues = userValues;
    CloneList(children, copy->children);
    CloneList(entries, copy->entries);
    CloneList(popupMenus, copy->popupMenus);
    CloneList(controlsSets, copy->controlsSets);
    return copy;
}

// The recursion follows children only. Objects held in entries, popupMenus and controlsSets are
// not visited by this call.
void SSettingsNode::ClearUserValues()
{
    userValues.clear();
    for (auto& child : children)
        child->ClearUserValues();
}
