// The pop-up outline's reload over tabletdriverd: the whole two-level default menu read through
// the list requests the outline sends (count, child, kind, title of every row), beside the very
// driver requests that reading sends, recorded once and sent bare.
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "bench/CRecordingLink.h"
#include "model/CPopupRoot.h"
#include "pages/CPopupListSuperView.h"
#include "values/MetaString.h"
#include "views/CEventTranslator.h"
#include "views/SListRequest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
/// The default menu's list, linked and loaded.
struct SOutline
{
    CPopupRoot menu;
    CPopupListSuperView list{CPopupListSuperView::kViewList};
    std::vector<CRecordingLink::SRequest> requests;
    std::uint32_t rows = 0;

    OSErr16 Ask(std::uint32_t eventID, SListRequest& request)
    {
        SEvent event{eventID, CPopupListSuperView::kViewList, &request};
        const OSErr16 result = list.EventHandler(&event);
        return result == kErrHandled ? kNoErr : result;
    }
    /// Reads the rows below parent as the outline does when it reloads: a count, then for each
    /// row the row, its kind (asked three times: whether it opens, its flags, its symbol) and
    /// its name, and a sub-menu's rows in turn. The rows read, or 0 on a failure.
    std::uint32_t Read(std::uintptr_t parent)
    {
        SListRequest count = SListRequest::ChildCount(SListRequest::Pointer(parent));
        if (Ask(kEventGetChildCount, count) != kNoErr)
            return 0;
        std::uint32_t read = 0;
        for (std::uint32_t i = 0; i < count.word2; ++i)
        {
            SListRequest child = SListRequest::Child(SListRequest::Pointer(parent), i);
            if (Ask(kEventGetChild, child) != kNoErr || child.word3 == 0)
                return 0;
            std::uint32_t kind = 10;
            for (int asked = 0; asked < 3; ++asked)
            {
                SListRequest getKind =
                    SListRequest::ChildData(SListRequest::Pointer(child.word3), kSubdataKind, &kind);
                if (Ask(kEventGetValue, getKind) != kNoErr)
                    return 0;
            }
            SMetaChar title[kMetaStringLength] = {};
            SListRequest getTitle =
                SListRequest::ChildData(SListRequest::Pointer(child.word3), kSubdataTitle, title);
            if (Ask(kEventGetValue, getTitle) != kNoErr)
                return 0;
            ++read;
            if (kind == 7)
                read += Read(child.word3);
        }
        return read;
    }

    SOutline()
    {
        CDataKey menuKey;
        menuKey.AddKey(2, 0).AddKey(7, 0, kAddrByKind);
        if (menu.Init(menuKey) != kNoErr || list.Init() != kNoErr)
        {
            std::fprintf(stderr, "popup_outline: the menu could not be made\n");
            std::exit(1);
        }
        list.Link(&menu, CKolvoView::kLinkSelf);
        rows = Read(0);
        requests = CRecordingLink::Record([this] { Read(0); });
        std::printf("rows of the default menu: %u; driver requests of one reload: %zu\n", rows,
                    requests.size());
    }
};

SOutline* gOutline = nullptr;

void BM_BareRoundTrips(benchmark::State& state)
{
    CRecordingLink::SendBare(state, gOutline->requests);
}

void BM_OutlineReload(benchmark::State& state)
{
    for (auto _ : state)
        if (gOutline->Read(0) != gOutline->rows)
        {
            state.SkipWithError("reading the menu failed");
            return;
        }
}

BENCHMARK(BM_BareRoundTrips)->MinTime(0.5)->UseRealTime()->Repetitions(10);
BENCHMARK(BM_OutlineReload)->MinTime(0.5)->UseRealTime()->Repetitions(10);
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CBenchDriver driver("popup_outline");
    CRecordingLink::Install();
    {
        SOutline outline;
        gOutline = &outline;
        CRatioReporter reporter("BM_OutlineReload", "BM_BareRoundTrips",
                                "outline reload of the default menu / its requests sent bare",
                                1.3);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        gOutline = nullptr;
    }
    CRecordingLink::Dispose();
    benchmark::Shutdown();
    return 0;
}
