// The keystroke-name editor: gives a recorded keystroke a name of its own.
#include "PrefPane/Source/Common/Xonly/OKeystrokeNameController.h"

#include "PrefPane/Source/Common/Xonly/OKeystrokeTextField.h"
#include "views/SEvent.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

OKeystrokeNameController::OKeystrokeNameController(std::unique_ptr<QDialog> window,
                                                   std::int32_t tag)
    : OKeystrokeBaseController(std::move(window), tag)
{
    QDialog* dialog = this->window();
    // The object name is looked up exactly as spelled in the dialog.
    mTextKeystokeNameField =
        dialog->findChild<QLineEdit*>(QStringLiteral("mTextKeystokeNameField"));
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        mOKButton = buttons->button(QDialogButtonBox::Ok);
    // The keystroke is only shown here; the name field is the control the user edits.
    if (mTextKeystrokeView)
        mTextKeystrokeView->setReadOnly(true);
    if (mTextKeystokeNameField)
        connect(mTextKeystokeNameField.data(), &QLineEdit::textChanged, this,
                &OKeystrokeNameController::controlTextDidChange);
}

void OKeystrokeNameController::initialWindowSetup()
{
    OKeystrokeBaseController::initialWindowSetup();
    SMetaChar buffer[kMetaStringLength] = {};
    Send(kEventGetValue, kViewKeystroke, buffer);
    // Shows the keystroke before the buffer is reused for the name.
    setKeystroke(buffer);
    // Cleared so that entries of the keystroke left in the buffer cannot run on past the end of a
    // shorter name.
    std::fill(std::begin(buffer), std::end(buffer), SMetaChar{});
    Send(kEventGetValue, kViewName, buffer);
    // Starts zeroed, as NameText reads up to the first zero byte.
    char name[kMetaStringLength] = {};
    MetaStringIntoCharString(buffer, name);
    if (mTextKeystokeNameField)
    {
        mTextKeystokeNameField->setText(NameText(name));
        // All selected, so typing replaces the whole name.
        mTextKeystokeNameField->selectAll();
        mTextKeystokeNameField->setFocus();
    }
    // Sets OK for the loaded name; a blank name leaves it disabled.
    controlTextDidChange();
}

void OKeystrokeNameController::performSet()
{
    // Without the field nothing is written.
    if (!mTextKeystokeNameField)
        return;
    // The name is cut to whole characters that fit before it becomes a meta string.
    const QByteArray utf8 = FittingName(mTextKeystokeNameField->text());
    SMetaChar buffer[kMetaStringLength] = {};
    CharStringIntoMetaString(utf8.constData(), buffer);
    Send(kEventSetValue, kViewName, buffer);
}

void OKeystrokeNameController::setKeystroke(const SMetaChar* meta)
{
    if (!mTextKeystrokeView)
        return;
    const StAllowTextChanges allow(mTextKeystrokeView.data());
    // Trimming drops the space after the last key press.
    mTextKeystrokeView->setPlainText(DisplayText(meta).trimmed());
}

QByteArray OKeystrokeNameController::FittingName(QString name)
{
    // Cut whole characters only: a name cut inside a character would not read back.
    QByteArray utf8 = name.toUtf8();
    // Chops one UTF-16 unit at a time, two when the last is the low half of a surrogate pair, and
    // measures again: with the 63-byte limit, 62 ASCII letters and an é make 64 bytes and lose the
    // é, leaving 62; a name that fits comes back unchanged.
    while (utf8.size() > static_cast<qsizetype>(kMaxMetaTextLength))
    {
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
        utf8 = name.toUtf8();
    }
    return utf8;
}

void OKeystrokeNameController::controlTextDidChange()
{
    // The field takes no more than a name holds.
    if (mTextKeystokeNameField &&
        mTextKeystokeNameField->text().toUtf8().size() > static_cast<qsizetype>(kMaxMetaTextLength))
    {
        // Blocked so that setting the cut text does not call this method again through
        // textChanged.
        const QSignalBlocker blocker(mTextKeystokeNameField.data());
        mTextKeystokeNameField->setText(QString::fromUtf8(FittingName(mTextKeystokeNameField->text())));
    }
    if (!mOKButton)
        return;
    // A name of blanks alone leaves OK disabled.
    const bool enable =
        mTextKeystokeNameField && !mTextKeystokeNameField->text().trimmed().isEmpty();
    if (mOKButton->isEnabled() != enable)
        mOKButton->setEnabled(enable);
}

QString OKeystrokeNameController::NameText(const char* bytes)
{
    // bytes must end with a zero byte; everything before it is decoded.
    const QByteArray text(bytes, static_cast<qsizetype>(std::strlen(bytes)));
    // Stateless, so the check covers this text alone; hasError tells whether the bytes were valid
    // UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(text);
    if (!utf8.hasError())
        return name;
    QStringDecoder japanese("Shift_JIS");
    // isValid is false when Qt has no Shift_JIS converter; then the bytes are read as UTF-8
    // anyway, with invalid sequences turned into replacement characters.
    if (japanese.isValid())
        return japanese.decode(text);
    return QString::fromUtf8(text);
}
