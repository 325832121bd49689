#pragma once
// The modal message box every confirmation and notice goes through.

#include <QString>

#include "ui/window_impl.h"

namespace vizor {

class CMsgWnd : public vui::WindowImplBase {
public:
    QString GetSkinFile() const override { return QStringLiteral("XML_MSG"); }
    QString GetWindowClassName() const override { return QStringLiteral("MsgWnd"); }
    bool EscapeCloses() const override { return true; }
    void Notify(vui::TNotifyUI& msg) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override;
};

// Shows the box modally: `title` (empty: the layout's), the text of language id `text` (or `text`
// itself when `textIsId` is 0), laid out for `dpi` (one of 48 … 192, else 96). buttons 0: a notice
// with "confirm_btn" only; 1: a confirmation with "cancel_btn" too. Returns 1 when "confirm_btn"
// was pressed, 0 otherwise.
int showMessage(QWidget* parent, const QString& title, const QString& text, int dpi, int textIsId = 1,
                int buttons = 0);

}  // namespace vizor
