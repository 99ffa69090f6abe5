// The entry of a pop-up for a value that none of its entries stands for.
#pragma once

#include <QtGlobal>

class QComboBox;

/// A pop-up whose setting holds a value that no entry lists (written by another program, or a
/// function this menu does not offer) shows that value as an entry of its own, "Other (5)",
/// selected at the end of the menu. The setting is kept: choosing that entry writes nothing, and
/// it goes as soon as the setting holds a listed value again.
class UUnlistedValue
{
public:
    /// Selects the entry whose item data is value, or adds the unlisted entry for value and
    /// selects it. No signal is sent.
    static void Select(QComboBox* popup, qint64 value);
    /// Whether the entry at index is the unlisted value's.
    static bool IsUnlisted(const QComboBox* popup, int index);
    /// Takes the unlisted entry away, if there is one.
    static void Remove(QComboBox* popup);
    /// The text of the unlisted entry for value.
    static QString Title(qint64 value);
};
