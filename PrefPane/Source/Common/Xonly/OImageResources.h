// Pictures from the pane bundle's resources, and their tinting.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>

/// Loads the bundle's pictures by name: "<name>.svg", "<name>.png" or the file "<name>" in the
/// bundle's Resources folder. A multi-page picture is a folder "<name>.pages" of pages named
/// by number.
class OImageResources
{
public:
    /// The picture of that name, or a null image when the bundle has none; read once.
    static QImage imageWithResourceName(const QString& name);
    /// Whether a multi-page picture of that name exists.
    static bool hasPages(const QString& name);
    /// Page page of the multi-page picture name, or a null image.
    static QImage pageOf(const QString& name, int page);

    /// A new picture of image's size: image, then colour at alpha over its opaque parts only.
    /// Null when image is null or colour invalid.
    static QImage imageTintedFrom(const QImage& image, const QColor& colour, double alpha);

    /// The Resources folder of the pane bundle; empty when no bundle is found. Found once.
    static std::filesystem::path ResourcesFolder();
    /// Forgets the folder found and the pictures read, so the next lookup searches again (tests).
    static void ForgetBundle();

private:
    static QImage LoadPicture(const std::filesystem::path& stem);
};
