/*
 * Runs the palette dialog around one colour held in current_. That colour is shown in the preview,
 * the palette control and the R/G/B edits, and changes from any of them flow through
 * applyCurrentColour. The preset and collected swatches are read from and written to the per-user
 * JSON file under "coloroptioninfo". Each save re-reads the whole file, so the other list's
 * entries survive. A selected, empty collected swatch is filled by the next colour change.
 * pickPaletteColour creates the dialog, seeds the colour, runs it modally and returns the colour
 * only when it closes with 1.
 */
#include "app/color_select_wnd.h"

#include <QPointer>

#include <cstdio>

#include <json/value.h>

#include "app/control_name.h"
#include "ui/button.h"
#include "ui/color_palette.h"
#include "ui/control.h"
#include "ui/ui_parse.h"
#include "app/ui_scale.h"
#include "lighting/light_edit.h"
#include "profiles/data_paths.h"
#include "profiles/json_file_store.h"
#include "logging/log.h"

namespace vizor {
namespace {

constexpr const char* kFileName = "color_option_info.config";
constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetIndex = "palletDialogcoloroption_selectitem";
constexpr const char* kCollected = "palletDialogcollectcoloroption";
constexpr const char* kCollectedIndex = "palletDialogcollectcoloroption_selectitem";
constexpr const char* kMulticolourImage = "common/base1.png";
// Collected swatches are painted with this before their entry is checked; only entries whose
// UserData is "1" get their stored colour.
constexpr std::uint32_t kEmptySwatch = 0xFFFFFFFFu;

// presetName(3) is "color_option_3"; splitControlName turns such names back into prefix and index
// for onSwatch.
QString presetName(int i) { return QStringLiteral("color_option_%1").arg(i); }
QString collectedName(int i) { return QStringLiteral("collect_color_option_%1").arg(i); }

// Eight upper-case hex digits, so 0xFF1020A0 becomes "FF1020A0"; the buffer holds exactly eight
// characters and the terminator.
std::string hexText(std::uint32_t argb) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}

// Non-strings give no value. Text that stoul rejects or that is out of range throws, and the throw
// is caught. Only a leading hex part is needed, so "FF00zz" reads as 0xFF00.
std::optional<std::uint32_t> parseHex(const Json::Value& v) {
    if (!v.isString())
        return std::nullopt;
    try {
        size_t used = 0;
        const unsigned long value = std::stoul(v.asString(), &used, 16);
        return static_cast<std::uint32_t>(value);
    } catch (...) {
        return std::nullopt;
    }
}

// A missing control reads as 0.
std::uint32_t argbOf(vui::CControlUI* c) { return c ? vui::ColorToArgb(c->GetBkColor()) : 0; }

void paintSwatch(vui::CControlUI* c, std::uint32_t argb) {
    c->SetBkColor(argb);
    // Option swatches get the same colour for their selected state, so selecting one keeps its
    // colour.
    if (auto* option = dynamic_cast<vui::COptionUI*>(c))
        option->SetSelectedBkColor(vui::ArgbToColor(argb));
}

}  // namespace

CColorSelectWnd::CColorSelectWnd(std::string userFile, std::string defaultFile)
    : userFile_(std::move(userFile)), defaultFile_(std::move(defaultFile)) {}

vui::CControlUI* CColorSelectWnd::find(const QString& name) { return FindControl(name); }

void CColorSelectWnd::setDialogDpi(int dpi) {
    if (dpi == dpi_)
        return;
    // A disallowed DPI is only logged; checkedDpi's value is then used instead.
    if (!isAllowedDpi(dpi))
        logging::text("SET_WND DPI SET ERROR");
    dpi_ = checkedDpi(dpi);
    SetDPI(dpi_);
}

void CColorSelectWnd::showEdits(std::uint32_t argb) {
    if (vui::CControlUI* e = find(QStringLiteral("color_edit_r")))
        e->SetText(QString::number((argb >> 16) & 0xFF));
    if (vui::CControlUI* e = find(QStringLiteral("color_edit_g")))
        e->SetText(QString::number((argb >> 8) & 0xFF));
    if (vui::CControlUI* e = find(QStringLiteral("color_edit_b")))
        e->SetText(QString::number(argb & 0xFF));
}

void CColorSelectWnd::setCurrentColour(std::uint32_t argb) {
    if (vui::CControlUI* show = find(QStringLiteral("color_show_btn"))) {
        // The image is cleared first so that the plain colour shows instead of the multicolour
        // picture.
        show->SetBkImage(QString());
        show->SetBkColor(argb);
    }
    if (auto* palette = dynamic_cast<vui::CColorPaletteUI*>(find(QStringLiteral("Pallet"))))
        palette->SetSelectColor(argb);
    current_ = argb;
    showEdits(argb);
}

void CColorSelectWnd::setMulticolour(bool on) {
    multicolour_ = on;
    if (auto* check = dynamic_cast<vui::COptionUI*>(find(QStringLiteral("7color"))))
        if (check->IsSelected() != on)
            check->Selected(on, false);
    if (vui::CControlUI* show = find(QStringLiteral("color_show_btn")))
        show->SetBkImage(on ? QString::fromLatin1(kMulticolourImage) : QString());
}

void CColorSelectWnd::enableMulticolour(bool enabled) {
    auto* check = dynamic_cast<vui::COptionUI*>(find(QStringLiteral("7color")));
    if (check) {
        check->SetEnabled(enabled);
        // A disabled multicolour check is also unchecked, so it cannot stay on.
        if (!enabled && check->IsSelected())
            check->Selected(false, false);
    }
    if (vui::CControlUI* layout = find(QStringLiteral("7color_layout")))
        layout->SetVisible(enabled);
}

void CColorSelectWnd::load() {
    JsonFileStore files;
    Json::Value doc = files.readJsonFile(userFile_);
    // A missing or unreadable user file is replaced by the delivered defaults and written out, so
    // the later loads and saves all work on the user file.
    if (doc.isNull()) {
        // The user file starts as a copy of the delivered one.
        doc = files.readJsonFile(defaultFile_);
        files.writeJsonFile(userFile_, doc);
    }
    // Reapplies current_ and multicolour_ to the freshly built controls, then fills both swatch
    // lists from the file.
    setCurrentColour(current_);
    setMulticolour(multicolour_);
    loadPresets();
    loadCollected();
}

void CColorSelectWnd::loadPresets() {
    const Json::Value doc = JsonFileStore().readJsonFile(userFile_);
    if (doc.isNull())
        return;
    const Json::Value& root = doc[kRoot];
    // An entry that is missing, is not a hex string, or has no control keeps the skin's colour.
    for (int i = 0; i < kPaletteSwatches; ++i) {
        const auto colour = parseHex(root[kPresets][i]["color"]);
        vui::CControlUI* swatch = find(presetName(i));
        if (colour && swatch)
            paintSwatch(swatch, *colour);
    }
    // A missing or non-integer index keeps the previous value, which is 4 after construction.
    if (root[kPresetIndex].isInt())
        presetIndex_ = root[kPresetIndex].asInt();
}

void CColorSelectWnd::loadCollected() {
    const Json::Value doc = JsonFileStore().readJsonFile(userFile_);
    if (doc.isNull())
        return;
    const Json::Value& root = doc[kRoot];
    for (int i = 0; i < kPaletteSwatches; ++i) {
        const Json::Value& item = root[kCollected][i];
        const auto colour = parseHex(item["color"]);
        vui::CControlUI* swatch = find(collectedName(i));
        if (!colour || !swatch)
            continue;
        // Each valid entry is first shown empty. Only UserData "1" marks a filled swatch, which
        // then gets its stored colour and loses its border.
        paintSwatch(swatch, kEmptySwatch);
        const std::string userData = item["UserData"].isString() ? item["UserData"].asString() : std::string();
        swatch->SetUserData(QString::fromStdString(userData));
        if (userData == "1") {
            paintSwatch(swatch, *colour);
            swatch->SetBorderSize(0);
        }
    }
    // Nothing is selected at opening: colour changes fill no swatch until the user picks one.
    collectedIndex_ = -1;
}

void CColorSelectWnd::savePresets() {
    JsonFileStore files;
    Json::Value doc = files.readJsonFile(userFile_);
    // A missing or non-object document starts as an empty object, so the member writes below have
    // an object to write into.
    if (!doc.isObject())
        doc = Json::Value(Json::objectValue);
    Json::Value& root = doc[kRoot];
    for (int i = 0; i < kPaletteSwatches; ++i)
        if (vui::CControlUI* swatch = find(presetName(i)))
            root[kPresets][i]["color"] = hexText(argbOf(swatch));
    root[kPresetIndex] = presetIndex_;
    files.writeJsonFile(userFile_, doc);
}

void CColorSelectWnd::saveCollected() {
    JsonFileStore files;
    Json::Value doc = files.readJsonFile(userFile_);
    if (!doc.isObject())
        doc = Json::Value(Json::objectValue);
    Json::Value& root = doc[kRoot];
    for (int i = 0; i < kPaletteSwatches; ++i)
        if (vui::CControlUI* swatch = find(collectedName(i))) {
            root[kCollected][i]["color"] = hexText(argbOf(swatch));
            root[kCollected][i]["UserData"] = swatch->GetUserData().toStdString();
        }
    // Saves -1 while no collected swatch has been picked since the dialog opened.
    root[kCollectedIndex] = collectedIndex_;
    files.writeJsonFile(userFile_, doc);
}

void CColorSelectWnd::applyCurrentColour() {
    // While collectedIndex_ is -1, the name built here is "collect_color_option_-1", which is none
    // of the 20 swatch names.
    auto* collected = dynamic_cast<vui::COptionUI*>(find(collectedName(collectedIndex_)));
    // Only a collected swatch that is still selected takes the colour; it is marked filled and
    // saved at once.
    if (collected && collected->IsSelected()) {
        paintSwatch(collected, current_);
        collected->SetUserData(QStringLiteral("1"));
        collected->SetBorderSize(0);
        saveCollected();
    }
    if (vui::CControlUI* show = find(QStringLiteral("color_show_btn")))
        show->SetBkColor(current_);
    // Any explicit colour turns multicolour off.
    setMulticolour(false);
}

void CColorSelectWnd::readEdits() {
    std::uint32_t parts[3] = {};
    const char* names[3] = {"color_edit_r", "color_edit_g", "color_edit_b"};
    for (int i = 0; i < 3; ++i) {
        vui::CControlUI* edit = find(QString::fromLatin1(names[i]));
        // The edit is rewritten when its text differs from the value read from it, so it shows the
        // value actually used.
        const uint8_t value = colourComponentFromText(edit ? edit->GetText().toStdString() : std::string());
        parts[i] = value;
        if (edit && edit->GetText() != QString::number(value))
            edit->SetText(QString::number(value));
    }
    // Alpha is forced opaque; edits of 16, 32 and 160 give 0xFF1020A0.
    current_ = 0xFF000000u | parts[0] << 16 | parts[1] << 8 | parts[2];
    if (auto* palette = dynamic_cast<vui::CColorPaletteUI*>(find(QStringLiteral("Pallet"))))
        palette->SetSelectColor(current_);
    applyCurrentColour();
}

void CColorSelectWnd::onSwatch(const QString& prefix, int index) {
    // Prefixes are compared without regard to case, like control names elsewhere.
    if (prefix.compare(QLatin1String("color_option_"), Qt::CaseInsensitive) == 0) {
        presetIndex_ = index;
        // The chosen preset index is written before the colour is applied, so it is kept even if
        // the dialog is later cancelled.
        savePresets();
        current_ = argbOf(find(presetName(index)));
        if (auto* palette = dynamic_cast<vui::CColorPaletteUI*>(find(QStringLiteral("Pallet"))))
            palette->SetSelectColor(current_);
        applyCurrentColour();
        showEdits(current_);
    } else if (prefix.compare(QLatin1String("collect_color_option_"), Qt::CaseInsensitive) == 0) {
        collectedIndex_ = index;
        vui::CControlUI* swatch = find(collectedName(index));
        if (!swatch || swatch->GetUserData() != QLatin1String("1"))
            return;  // an empty swatch only becomes the target of the next change
        // A filled swatch changes the preview, palette and edits but leaves current_ as it was.
        saveCollected();
        const std::uint32_t colour = argbOf(swatch);
        if (vui::CControlUI* show = find(QStringLiteral("color_show_btn")))
            show->SetBkColor(colour);
        setMulticolour(false);
        if (auto* palette = dynamic_cast<vui::CColorPaletteUI*>(find(QStringLiteral("Pallet"))))
            palette->SetSelectColor(colour);
        showEdits(colour);
    }
}

void CColorSelectWnd::Notify(vui::TNotifyUI& msg) {
    const QString& name = msg.sSenderName;
    if (msg.sType == vui::notify::kWindowInit) {
        load();
    } else if (msg.sType == vui::notify::kClick) {
        if (vui::SameName(name, QStringLiteral("okbtn"))) {
            // Without the palette control the dialog closes with 2, which pickPaletteColour treats
            // as no choice.
            if (find(QStringLiteral("Pallet"))) {
                // OK takes the preview's colour rather than the old current_, so a filled
                // collected swatch that only updated the preview is still the result.
                current_ = argbOf(find(QStringLiteral("color_show_btn")));
                Close(1);
            } else {
                Close(2);
            }
        } else if (vui::SameName(name, QStringLiteral("laterbtn"))) {
            Close(0);
        } else {
            OnClick(msg);  // closebtn closes with 0; the other title buttons do their command
        }
    } else if (msg.sType == vui::notify::kSelectChanged) {
        const std::optional<SplitName> split = splitControlName(name.toStdString());
        // Only a newly selected numbered option (wParam non-zero) is routed. "7color" has no "_",
        // so it never splits and falls through to the next branch.
        if (split && msg.wParam != 0)
            onSwatch(QString::fromStdString(split->prefix), split->index);
        else if (vui::SameName(name, QStringLiteral("7color")))
            setMulticolour(msg.wParam != 0);
    } else if (msg.sType == vui::notify::kKillFocus) {
        // The edits are read when they lose focus, not on each keystroke.
        if (name.startsWith(QLatin1String("color_edit_"), Qt::CaseInsensitive))
            readEdits();
    } else if (msg.sType == vui::notify::kColorChanged && vui::SameName(name, QStringLiteral("Pallet"))) {
        if (auto* palette = dynamic_cast<vui::CColorPaletteUI*>(msg.pSender))
            current_ = palette->GetSelectColor();
        applyCurrentColour();
        showEdits(current_);
    }
}

std::intptr_t CColorSelectWnd::HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam,
                                             bool& handled) {
    if (msg == vui::uimsg::kDpiChanged) {
        // The new DPI is taken from the low 16 bits of wParam and passed through checkedDpi.
        SetDPI(checkedDpi(static_cast<int>(wParam & 0xFFFF)));
        GetPaintManager().ResetDPIAssets();
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

std::optional<QColor> pickPaletteColour(QWidget* parent, const QColor& current, int dpi) {
    // QPointer becomes null if the dialog is destroyed during the modal loop, so it is checked
    // before the result is read.
    QPointer<CColorSelectWnd> dialog =
        new CColorSelectWnd(applicationDataRoot() + kFileName, defaultDataFolder() + kFileName);
    // Deletion on close is off, so currentColour can still be read after ShowModal returns;
    // deleteLater frees the dialog afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->Create(parent, QStringLiteral("PalletDialog"), vui::WindowStyle{.toolWindow = true});
    dialog->setDialogDpi(dpi);
    dialog->setCurrentColour(vui::ColorToArgb(current));
    // A DPI stage takes a single colour, so multicolour is disabled and unchecked.
    dialog->enableMulticolour(false);
    dialog->CenterWindow();
    const int result = dialog->ShowModal();
    std::optional<QColor> chosen;
    if (dialog && result == 1)
        chosen = vui::ArgbToColor(dialog->currentColour());
    if (dialog)
        dialog->deleteLater();
    return chosen;
}

}  // namespace vizor
