// A picture chosen by its view's value.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QImage>
#include <QLabel>
#include <cstdint>

/// Shows the bundle picture for its tag and its view's value: a page of the multi-page
/// picture "<tag>" (page from the image cross-reference table), else "<tag>_<value>", else
/// "<tag>_default"; with none of them the picture stays as it was.
class OImageView : public QLabel, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit OImageView(QWidget* parent = nullptr);

    /// The page for (tag, value) in the image cross-reference table; 0 when no row has them.
    static std::int32_t pageForImageTable(std::int32_t tag, std::int32_t value);

    /// Shows the picture for value.
    void ShowPictureFor(std::int32_t value);
    const QImage& image() const { return mImage; }

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

private:
    void SetImage(const QImage& image);

    QImage mImage;
};
