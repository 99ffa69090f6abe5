// The table of values the driver answers by name, keyed by object kind and parameter.
#pragma once

#include "driver/CParameterSchema.h"
#include "driver/ENodeKind.h"
#include "driver/SStoreRequest.h"

/// Serves one value of one kind of object.
using StoreHandler = OSErr16 (*)(const SStoreRequest& request);

/// A value an object answers by name rather than from its kind's value table: counts,
/// presence flags, identities, creation and deletion, readings and the driver's own requests.
struct SRequestRoute
{
    ENodeKind kind;
    EParameterIdentifier parameter;
    StoreHandler handler;
    const SParamSpec* shape;                ///< what describe answers; none: the value table's
    const SParamSpec* wholeShape = nullptr; ///< what describe answers at selector 0, if other
};

/// Finds the handler of a request and describes what a path holds.
class CRequestRoutes
{
public:
    /// The route of a parameter of a kind of object, or none when the value table serves it.
    static const SRequestRoute* Find(ENodeKind kind, std::uint16_t parameter);
    /// The answer to a describe request: size, format and flags of the value at the path.
    static OSErr16 Describe(const SRequestTarget& target, const OBJECT_KEY& key,
                            std::span<std::uint8_t> value);
};
