#pragma once
// The colour palette dialog (CColorSelectWnd): picks one colour for a DPI stage. It offers the
// palette, a preview, decimal R/G/B edits, 20 preset swatches and 20 swatches the user fills,
// all kept in the per-user file "color_option_info.config" (seeded from DefaultData).
#include <QColor>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/window_impl.h"

namespace vizor {

inline constexpr int kPaletteSwatches = 20;

class CColorSelectWnd : public vui::WindowImplBase {
public:
    // userFile: the per-user palette file; defaultFile: the delivered copy.
    CColorSelectWnd(std::string userFile, std::string defaultFile);

    QString GetSkinFile() const override { return QStringLiteral("PalletDialog.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("ColorSelectWnd"); }
    bool EscapeCloses() const override { return true; }
    void Notify(vui::TNotifyUI& msg) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override;

    void setDialogDpi(int dpi);
    void setCurrentColour(std::uint32_t argb);
    void setMulticolour(bool on);
    void enableMulticolour(bool enabled);
    // What "windowinit" does: seeds the user file, shows the colour, loads the swatches.
    void load();

    std::uint32_t currentColour() const { return current_; }
    int presetIndex() const { return presetIndex_; }
    int collectedIndex() const { return collectedIndex_; }

private:
    vui::CControlUI* find(const QString& name);
    void applyCurrentColour();
    void showEdits(std::uint32_t argb);
    void readEdits();
    void loadPresets();
    void loadCollected();
    void savePresets();
    void saveCollected();
    void onSwatch(const QString& prefix, int index);

    std::string userFile_, defaultFile_;
    std::uint32_t current_ = 0xFFFFFFFFu;
    int presetIndex_ = 4;
    int collectedIndex_ = 0;
    bool multicolour_ = false;
    int dpi_ = 96;
};

// The DPI stage's palette: runs the dialog modally over `parent` starting from `current`.
// The chosen colour, or nothing when the user cancelled.
std::optional<QColor> pickPaletteColour(QWidget* parent, const QColor& current, int dpi);

}  // namespace vizor
