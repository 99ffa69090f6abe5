// Plain values: those a kind of object serves from its value table.
#include "driver/CPlainValueRequests.h"

#include "driver/CSettingsStore.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

// The value answered is the user's change if there is one, else the profile's value, else zero
// bytes of the spec's size; that last fallback chain is also the default (base) for get-default
// and for dropping changes.
OSErr16 CPlainValueRequests::Execute(const SStoreRequest& request, const SParamSpec& paramSpec)
{
    SSettingsNode& node = request.Node();
    const std::uint32_t selector = request.key.selector;
    const std::span<std::uint8_t> value = request.value;
    // Only per-selector values are stored per selector. A bit selector's reads and writes all land
    // on the one bit set at selector 0.
    const std::uint32_t stored = CParameterSchema::StoredSelector(paramSpec, selector);
    const std::string* profile = node.FindProfile(paramSpec.parameter, stored);
    const std::string* user = node.FindUser(paramSpec.parameter, stored);
    // An optional value with neither a profile nor a user entry does not exist for this object.
    if (paramSpec.Has(kParamOptional) && profile == nullptr && user == nullptr)
        return kErrNotFound;
    // zero outlives base and current, which may refer to it, because it is a local of the whole
    // function.
    const std::string zero = profile == nullptr ? UValueBytes::Zero(paramSpec) : std::string();
    const std::string& base = profile != nullptr ? *profile : zero;
    const std::string& current = user != nullptr ? *user : base;
    // A bit selector reads and writes one flag of the bit set at selector 0.
    const bool oneBit = paramSpec.Has(kParamBitSelector) && selector != 0;

    // Checks the client's buffer against the spec's wire size. In one-bit mode it answers 1 or 0:
    // with bits 0b0110, selector 4 gives 1 and selector 1 gives 0.
    auto reply = [&](const std::string& bytes) -> OSErr16
    {
        if (!UValueBytes::WireSizeFits(paramSpec, value.size()))
            return kErrMalformed;
        if (oneBit)
            return SStoreRequest::WriteInteger(
                value, (UValueBytes::ToInteger(bytes) & selector) != 0 ? 1 : 0);
        UValueBytes::ToWire(paramSpec, bytes, value);
        return kNoErr;
    };

    switch (request.command)
    {
    case kCmdGet:
        return reply(current);
    case kCmdGetDefault:
        if (paramSpec.Has(kParamNoDefault))
            return kErrNotFound;
        return reply(base);
    case kCmdSet:
    {
        if (paramSpec.Has(kParamReadOnly))
            return kErrNotSupported;
        std::string incoming;
        if (!UValueBytes::FromWire(paramSpec, value, incoming))
            return kErrMalformed;
        // For a one-bit write this range check sees the client's 0 or 1, before it is merged into
        // the bit set.
        if (paramSpec.IsInteger() && !paramSpec.Allows(UValueBytes::ToInteger(
                                        incoming, paramSpec.format == EValueFormat::kSigned)))
            return kErrBadRequest;
        if (oneBit)
        {
            // Merges one flag: with current 0b0110, selector 1 and incoming 1, the stored set
            // becomes 0b0111; incoming 0 with selector 4 gives 0b0010.
            std::int64_t bits = UValueBytes::ToInteger(current);
            bits = UValueBytes::ToInteger(incoming) != 0 ? (bits | selector)
                                                         : (bits & ~std::int64_t{selector});
            incoming = UValueBytes::Integer(bits, paramSpec.size);
        }
        // Only a real change touches the node and marks the store changed. Writing the default
        // back erases the user entry, unless the value has no default.
        if (incoming != current)
        {
            if (incoming == base && !paramSpec.Has(kParamNoDefault))
                node.EraseUser(paramSpec.parameter, stored);
            else
                node.SetUser(paramSpec.parameter, stored, incoming);
            request.store.MarkChanged();
        }
        return reply(incoming);
    }
    default:
        return kErrNotSupported;
    }
}
