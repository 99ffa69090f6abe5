// A picture chosen by its view's value.
#include "PrefPane/Source/Common/Xonly/OImageView.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/EUpdateEvent.h"

#include <QPixmap>

namespace
{
/// Which page of a tag's multi-page picture shows a value.
struct SImagePage
{
    std::int32_t tag;
    std::int32_t value;
    std::int32_t page;
};

/// The image cross-reference table, grouped by tag; the first row of a (tag, value) counts.
constexpr SImagePage kImageCrossReference[] = {
    {1170, 80, 1},  {1170, 81, 2},  {1170, 82, 3}, {1170, 83, 4},  {1170, 84, 5},
    {1170, 85, 6},  {1170, 86, 7},  {1170, 87, 8}, {1170, 88, 9},  {1170, 300, 34},
    {1180, 1, 1},   {1180, 2, 2},   {1180, 3, 3},  {1180, 64, 35}, {1210, 53, 0},
    {1269, 300, 1}, {1269, 301, 1}, {1920, 1, 1},  {1920, 2, 2},
};
} // namespace

OImageView::OImageView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

// Scans the rows in order and returns the page of the first row whose tag and value both match, so
// a later duplicate of a (tag, value) is never reached; for example (1180, 64) gives 35 and (1180,
// 4), which no row has, gives 0.
std::int32_t OImageView::pageForImageTable(std::int32_t tag, std::int32_t value)
{
    for (const SImagePage& row : kImageCrossReference)
        if (row.tag == tag && row.value == value)
            return row.page;
    return 0;
}

void OImageView::SetImage(const QImage& image)
{
    // mImage keeps the picture so that image() returns what is shown.
    mImage = image;
    setPixmap(QPixmap::fromImage(image));
}

void OImageView::ShowPictureFor(std::int32_t value)
{
    // The tag's decimal text names the multi-page picture, and with the value it names the single
    // pictures, as in "1920", then "1920_2", then "1920_default".
    const std::int32_t tag = GetTagForObject(this);
    const QString name = QString::number(tag);
    if (OImageResources::hasPages(name))
    {
        const QImage page = OImageResources::pageOf(name, pageForImageTable(tag, value));
        if (!page.isNull())
            SetImage(page);
        // A tag with pages never falls back to the single pictures, even when its page comes back
        // null.
        return;
    }
    QImage picture =
        OImageResources::imageWithResourceName(QStringLiteral("%1_%2").arg(tag).arg(value));
    if (picture.isNull())
        picture = OImageResources::imageWithResourceName(QStringLiteral("%1_default").arg(tag));
    if (!picture.isNull())
        SetImage(picture);
}

void OImageView::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    // Only a value update changes the picture; every other update goes to the visibility handling.
    if (update == kUpdateValue)
        ShowPictureFor(OControlAdapters::AskForInt(this));
    else
        OControlAdapters::HandleVisibility(this, update);
}
