// A group of radio buttons that stands for one value.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QRadioButton>
#include <QWidget>
#include <cstdint>
#include <vector>

/// A radio group: its cells are the radio buttons inside it, each carrying its value as the
/// integer property "cellTag". Hide and show act on its hiding target when one is set.
class ZelMatrix : public QWidget, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit ZelMatrix(QWidget* parent = nullptr) : QWidget(parent) {}

    /// The cells, in the order of their creation.
    std::vector<QRadioButton*> cells() const;
    /// The value of the selected cell; 0 when none is selected.
    std::int32_t selectedCellTag() const;
    /// Selects the cell carrying value; false (nothing changed) when none does.
    bool selectCellWithTag(std::int32_t value);

    QWidget* hidingTarget() const;
    void setHidingTarget(QWidget* target);

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

signals:
    /// The user chose a cell.
    void cellChosen();
};
