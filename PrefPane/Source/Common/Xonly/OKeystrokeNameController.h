// The keystroke-name editor: gives a recorded keystroke a name of its own.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKeystrokeBaseController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

/// The sheet of view 2050: shows the keystroke of view 2052, edits its name (view 2051, plain
/// text as a meta string of at most 63 bytes of UTF-8) and writes the name back on OK. OK
/// needs a name with something other than blanks.
class OKeystrokeNameController : public OKeystrokeBaseController
{
    Q_OBJECT
public:
    static constexpr std::uint32_t kViewName = 2051;
    static constexpr std::uint32_t kViewKeystroke = 2052;

    OKeystrokeNameController(std::unique_ptr<QDialog> window, std::int32_t tag);

    void initialWindowSetup() override;
    void performSet() override;

    /// Shows the keystroke, up to its first all-zero meta character.
    void setKeystroke(const SMetaChar* meta);
    void controlTextDidChange();

    /// The text of a name's bytes: UTF-8, or the Japanese Mac encoding when they are not valid
    /// UTF-8 (a name cut inside a character, or written by an older pane).
    static QString NameText(const char* bytes);
    /// The UTF-8 of name, cut after the last whole character that fits a name (63 bytes).
    static QByteArray FittingName(QString name);

private:
    QPointer<QLineEdit> mTextKeystokeNameField;
    QPointer<QPushButton> mOKButton;
};
