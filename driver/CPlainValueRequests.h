// Plain values: those a kind of object serves from its value table.
#pragma once

#include "driver/CParameterSchema.h"
#include "driver/SStoreRequest.h"

/// Reads, writes and reads the default of a value that the kind's value table declares: what
/// users changed over what the profile gives, a write equal to the default dropping the change,
/// and a bit selector reading and writing one flag of the bit set at selector 0.
class CPlainValueRequests
{
public:
    static OSErr16 Execute(const SStoreRequest& request, const SParamSpec& paramSpec);
};
