// The record that Labelsmith hands to every call of its per-item step.
#pragma once

#include "labelsmith/CAtomicRewriter.h"
#include "labelsmith/CFileBuffer.h"
#include "labelsmith/moreIterationCallback.h"

#include <cstddef>
#include <string>

/// The two names read from the source file, the file buffer shared by the whole run and the
/// rewriter that commits the rewritten files.
struct SRunContext
{
    /// How many bytes of a strings file are read before it counts as big.
    static constexpr std::size_t kFileBufferSize = 4096;

    std::u16string bundleName;
    std::u16string iconLabel;
    CFileBuffer fileBuffer;
    CAtomicRewriter rewriter{ReportRewrite};
};
