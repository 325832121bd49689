/*
 * Wraps a frameless QLineEdit, which is a child of this label control and holds the real text. The
 * line edit's signals and its focus events become notifications. Its geometry and font follow the
 * label's text rectangle and scale. In digits-only mode a validator allows only digits, and
 * ClampToRange brings the number into range on Enter or on focus loss, before the notification is
 * sent.
 */
#include "ui/edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "ui/resource_manager.h"

namespace vui {

CEditUI::CEditUI() : edit_(new QLineEdit(this)) {
  edit_->setFrame(false);
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  // The filter routes the line edit's focus events through eventFilter below.
  edit_->installEventFilter(this);
  // textEdited fires only for user edits, not for setText, so SetText raises no "textchanged".
  QObject::connect(edit_, &QLineEdit::textEdited, [this](const QString&) { SendNotify(notify::kTextChanged); });
  QObject::connect(edit_, &QLineEdit::returnPressed, [this]() {
    ClampToRange();
    SendNotify(notify::kReturn);
  });
  // The palette is set at construction; it is set again when textcolor or align changes and when
  // the enabled state changes.
  UpdateStyle();
}

QString CEditUI::GetText() const { return edit_->text(); }

void CEditUI::SetText(const QString& text) {
  // The check skips setText, which resets the cursor and clears the undo history, when the text is
  // already the same.
  if (edit_->text() != text) edit_->setText(text);
  // The label keeps its own copy as well, but GetText reads the line edit.
  CLabelUI::SetText(text);
}

int CEditUI::GetMaxChar() const { return edit_->maxLength(); }

// Zero or a negative value restores 32767, which is QLineEdit's default maximum.
void CEditUI::SetMaxChar(int max) { edit_->setMaxLength(max > 0 ? max : 32767); }

void CEditUI::SetDigitsOnly(bool digits) {
  digitsOnly_ = digits;
  // The validator's parent is edit_, so it is deleted with the line edit.
  if (digits)
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
  else
    edit_->setValidator(nullptr);
}

void CEditUI::SetMinMax(int minValue, int maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
}

bool CEditUI::IsReadOnly() const { return edit_->isReadOnly(); }

void CEditUI::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }

void CEditUI::SetPasswordMode(bool password) { edit_->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal); }

// setSelection takes a start and a length. An end below zero selects to the end of the text, e.g.
// start 2 on "12345" gives length 3 and selects "345".
void CEditUI::SetSel(int start, int end) { edit_->setSelection(start, end < 0 ? edit_->text().size() - start : end - start); }

void CEditUI::ClampToRange() {
  // Example: with minimum 0 and maximum 255, "300" becomes "255", and "007" parses as 7 but
  // differs from "7", so it is rewritten as "7".
  if (!digitsOnly_ || maxValue_ <= minValue_) return;
  bool ok = false;
  const long long v = edit_->text().toLongLong(&ok);
  if (!ok) return;  // an empty field stays empty: the handler decides what it means
  const long long clamped = std::clamp<long long>(v, minValue_, maxValue_);
  if (clamped != v || edit_->text() != QString::number(v)) edit_->setText(QString::number(clamped));
}

void CEditUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("maxchar")) {
    SetMaxChar(ParseIntValue(value));
  } else if (name == QLatin1String("numberonly") || name == QLatin1String("digitsonly")) {
    SetDigitsOnly(ParseBoolValue(value));
  } else if (name == QLatin1String("minvalue")) {
    minValue_ = ParseIntValue(value);
  } else if (name == QLatin1String("maxvalue")) {
    maxValue_ = ParseIntValue(value);
  } else if (name == QLatin1String("readonly")) {
    SetReadOnly(ParseBoolValue(value));
  } else if (name == QLatin1String("password")) {
    SetPasswordMode(ParseBoolValue(value));
  } else if (name == QLatin1String("prompttext")) {
    prompt_ = value;
    // For "%[hint]", whose size is 7, mid(2, 4) gives "hint". Any other value is used as the
    // literal prompt.
    const bool reference = value.startsWith(QLatin1String("%[")) && value.endsWith(QLatin1Char(']'));
    promptId_ = reference ? value.mid(2, value.size() - 3) : QString();
    edit_->setPlaceholderText(reference ? CResourceManager::Instance().GetText(promptId_, GetClass()) : value);
  } else {
    CLabelUI::SetAttribute(rawName, value);
    // The style is applied after the base class has stored the new colour or alignment, so it
    // reads the new value.
    if (name == QLatin1String("textcolor") || name == QLatin1String("align")) UpdateStyle();
  }
}

void CEditUI::ReloadText() {
  CLabelUI::ReloadText();
  if (!promptId_.isEmpty()) edit_->setPlaceholderText(CResourceManager::Instance().GetText(promptId_, GetClass()));
}

void CEditUI::changeEvent(QEvent* event) {
  // The text takes the disabled colour (or loses it) with the control.
  if (event->type() == QEvent::EnabledChange) UpdateStyle();
  CLabelUI::changeEvent(event);
}

void CEditUI::UpdateStyle() {
  // A palette, not a style sheet: style sheets cost much more per widget at start-up.
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, CurrentTextColor());
  pal.setColor(QPalette::Highlight, QColor(0xFF, 0x5A, 0x36));
  pal.setColor(QPalette::HighlightedText, Qt::white);
  pal.setColor(QPalette::PlaceholderText, QColor(0x6E, 0x73, 0x80));
  edit_->setPalette(pal);
  edit_->setAlignment(static_cast<Qt::Alignment>(GetTextAlign()));
}

void CEditUI::SetPos(const QRect& rc) {
  CLabelUI::SetPos(rc);
  // The line edit moves with the label's text rectangle, so it must be placed after the base has
  // set the new position.
  edit_->setGeometry(TextRect());
}

void CEditUI::ApplyScale() {
  CLabelUI::ApplyScale();
  edit_->setFont(GetFontObject());
  edit_->setGeometry(TextRect());
}

void CEditUI::PaintText(QPainter&) {}  // the line edit draws the text

bool CEditUI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    if (event->type() == QEvent::FocusIn) {
      SendNotify(notify::kSetFocus);
    } else if (event->type() == QEvent::FocusOut) {
      // The value is clamped before "killfocus" is sent, so the handler sees the value in range.
      ClampToRange();
      SendNotify(notify::kKillFocus);
    }
  }
  // The base result is returned, so the line edit still receives its focus events.
  return CLabelUI::eventFilter(watched, event);
}

}  // namespace vui
