// The mapping at a glance on the pen and mouse pages: the screens, the tablet and how they map.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

class OMapRelationship;
class OMonitorLayoutView;
class OTabletImageResizer;
class QLabel;

/// A small picture of the screens (side 1) beside a picture of the tablet (side 2) with the
/// map relationship drawn over both. Its tag's value is the mapping picture (three driver
/// rectangles); the tablet's extent comes from the size record of the view named by
/// sizeRecordTag.
class OMapPicture : public QWidget, public OTranslatorEventHandler
{
    Q_OBJECT
    Q_PROPERTY(int sizeRecordTag READ sizeRecordTag WRITE setSizeRecordTag)
    Q_PROPERTY(QString tabletPicture READ tabletPicture WRITE setTabletPicture)
public:
    explicit OMapPicture(QWidget* parent = nullptr);
    ~OMapPicture() override;

    int sizeRecordTag() const { return mSizeRecordTag; }
    void setSizeRecordTag(int tag) { mSizeRecordTag = tag; }
    QString tabletPicture() const { return mTabletPicture; }
    /// The bundle picture of the tablet, by name.
    void setTabletPicture(const QString& name);

    OMapRelationship* mapRelationship() const { return mMapRelationship; }
    OMonitorLayoutView* monitorLayout() const { return mScreens; }
    QWidget* tabletArea() const { return mTabletArea; }

    /// A value update reads the size record and the three rectangles; hide and show as any view.
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;
    QSize sizeHint() const override { return {300, 120}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    int mSizeRecordTag = 0;
    QString mTabletPicture = QStringLiteral("tablet_portion");
    QSizeF mTabletCounts;
    QPointer<OMonitorLayoutView> mScreens;
    QPointer<QLabel> mTablet;
    QPointer<QWidget> mTabletArea;
    QPointer<OMapRelationship> mMapRelationship;
    std::unique_ptr<OTabletImageResizer> mResizer;
};
