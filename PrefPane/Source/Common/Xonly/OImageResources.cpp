// Pictures from the pane bundle's resources, and their tinting.
#include "PrefPane/Source/Common/Xonly/OImageResources.h"

#include "link/CMacOSXDriverInterface.h"
#include "platform/bundle/CBundle.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace fs = std::filesystem;

namespace
{
std::optional<fs::path> sResourcesFolder;
// The pictures of the Resources folder by name, missing ones as null images: the bundle does
// not change while the pane runs, and the sheets and pages ask for the same pictures again and
// again (the copies share their pixels).
QHash<QString, QImage> sPictures;

QImage RenderSvg(const fs::path& file)
{
    QSvgRenderer renderer(QString::fromStdString(file.string()));
    if (!renderer.isValid())
        return {};
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
} // namespace

fs::path OImageResources::ResourcesFolder()
{
    if (!sResourcesFolder)
    {
        const std::optional<CBundle> bundle =
            CBundle::FindByIdentifier(kConsumerControlPanelBundleIdentifier);
        sResourcesFolder = bundle ? bundle->ResourcesPath() : fs::path();
    }
    return *sResourcesFolder;
}

void OImageResources::ForgetBundle()
{
    sResourcesFolder.reset();
    sPictures.clear();
}

QImage OImageResources::LoadPicture(const fs::path& stem)
{
    std::error_code error;
    fs::path svg = stem;
    svg += ".svg";
    if (fs::is_regular_file(svg, error))
        return RenderSvg(svg);
    fs::path png = stem;
    png += ".png";
    if (fs::is_regular_file(png, error))
        return QImage(QString::fromStdString(png.string()));
    if (fs::is_regular_file(stem, error))
        return QImage(QString::fromStdString(stem.string()));
    return {};
}

QImage OImageResources::imageWithResourceName(const QString& name)
{
    const fs::path folder = ResourcesFolder();
    // A name is one file of the Resources folder, never a path out of it.
    if (folder.empty() || name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return {};
    if (const auto known = sPictures.constFind(name); known != sPictures.cend())
        return *known;
    QImage picture = LoadPicture(folder / name.toStdString());
    sPictures.insert(name, picture);
    return picture;
}

bool OImageResources::hasPages(const QString& name)
{
    const fs::path folder = ResourcesFolder();
    std::error_code error;
    return !folder.empty() && !name.contains(u'/') &&
           fs::is_directory(folder / (name.toStdString() + ".pages"), error);
}

QImage OImageResources::pageOf(const QString& name, int page)
{
    if (!hasPages(name) || page < 0)
        return {};
    return LoadPicture(ResourcesFolder() / (name.toStdString() + ".pages") / std::to_string(page));
}

QImage OImageResources::imageTintedFrom(const QImage& image, const QColor& colour, double alpha)
{
    if (image.isNull() || !colour.isValid())
        return {};
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(image.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, image);
    QColor fill = colour;
    fill.setAlphaF(static_cast<float>(alpha));
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(tinted.rect(), fill);
    return tinted;
}
