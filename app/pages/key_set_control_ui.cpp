/*
 * The key assignment panel shows and edits one key's KeyAssignment, a current record and a factory
 * record. showAssignment stores an assignment, and showCurrent decodes it into the controls of its
 * function, switching the function combo and tab to match. encodeAssignment reads the selected
 * function's controls back into assignment_.current. handle maps the panel's notifications to an
 * Action: most edits re-encode and return apply, while cancel redraws from the stored record.
 * While capture is on, an event filter on the key edit's line edit catches physical keys. A
 * captured key calls the capture handler, which makePageKeyPanel turns into a save click.
 */
#include "app/pages/key_set_control_ui.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include <array>

#include "input/key_function.h"
#include "input/key_tables.h"
#include "input/keycode_scan.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/edit.h"

namespace vizor {
namespace {

using keys::KeyFunction;

// Ties a choice combo to the function it stands for and to the table that fills it. The combo's
// item index is the table's row index, and encodeChoice receives it as such.
struct ChoiceCombo {
    const char* combo;
    KeyFunction function;
    std::span<const keys::ChoiceRow> (*table)();
};
constexpr std::array<ChoiceCombo, 6> kChoiceCombos{{
    {"keyset_mousekey_combo", KeyFunction::mouseButton, keys::mouseButtonTable},
    {"keyset_mousedpi_combo", KeyFunction::dpi, keys::dpiTable},
    {"keyset_media_combo", KeyFunction::media, keys::mediaTable},
    {"keyset_system_combo", KeyFunction::system, keys::systemTable},
    {"keyset_combokey_combo", KeyFunction::shortcut, keys::shortcutTable},
    {"keyset_gunkey_combo", KeyFunction::recoil, keys::recoilTable},
}};

// Keys the desktop keeps for itself (they never reach our window): offered as a list.
constexpr std::array<uint16_t, 6> kReservedScans{0x15B, 0x15C, 0x137, 0x00F, 0x001, 0x15D};

constexpr const char* kKeyText = "keyset_keyboard_text_edit";
// Item 4 of the macro loop combo is the repeat entry. Only that item shows the cycle count edit
// and encodes with encodeMacroRepeat.
constexpr int kRepeatLoopItem = 4;

QString label(std::string_view id) { return panelText(id); }

// Takes every key event of the key text while the capture is on, so that Tab, Esc, Enter and
// Space become the key instead of moving the focus or closing something.
class KeyCaptureFilter : public QObject {
public:
    explicit KeyCaptureFilter(CKeySetControlUI& panel) : panel_(panel) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // With capture off, every event passes on unchanged.
        if (!panel_.keyCaptureOn())
            return false;
        switch (event->type()) {
        // Accepting the shortcut override stops shortcuts from taking the key, so it arrives as a
        // KeyPress.
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeats are swallowed without capturing again, and key releases are swallowed
            // too, so only the first press of a key counts.
            if (!key->isAutoRepeat())
                panel_.captureNativeKey(key->nativeScanCode());
            return true;
        }
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }

private:
    CKeySetControlUI& panel_;
};

}  // namespace

CKeySetControlUI::CKeySetControlUI(vui::CControlUI* root) : c_(root) {
    // The combos are filled before resetPanel selects item 0 of each. The save, cancel and
    // download buttons start disabled.
    fillChoices();
    if (auto* edit = c_.get<vui::CEditUI>(QString::fromLatin1(kKeyText)); edit && edit->LineEdit()) {
        captureFilter_ = new KeyCaptureFilter(*this);
        // The filter is a child of the line edit, so it is deleted with it; the panel's destructor
        // does not delete it.
        captureFilter_->setParent(edit->LineEdit());
        edit->LineEdit()->installEventFilter(captureFilter_);
    }
    resetPanel();
    setButtonsEnabled(false);
}

CKeySetControlUI::~CKeySetControlUI() = default;  // the filter belongs to the edit

void CKeySetControlUI::fillChoices() {
    for (const ChoiceCombo& row : kChoiceCombos) {
        vui::CComboUI* combo = c_.combo(row.combo);
        if (!combo)
            continue;
        // The selection's index is kept across the refill, on the understanding that the table
        // keeps its order.
        const int selected = combo->GetCurSel();
        combo->RemoveAll();
        for (const keys::ChoiceRow& choice : row.table())
            combo->AddString(label(choice.textId));
        if (selected >= 0)
            combo->SelectItem(selected, false, false);
    }
    if (vui::CComboUI* reserved = c_.combo("keyset_reserved_combo")) {
        reserved->RemoveAll();
        const auto table = keys::keyboardKeyTable();
        // A reserved scan that has no row in the keyboard table is left out. Each item keeps its
        // scan number as user data, and handle reads it back on a pick.
        for (uint16_t scan : kReservedScans)
            if (const auto row = keys::findKeyRowByScan(scan))
                reserved->AddString(label(table[static_cast<size_t>(*row)].textId), QString::number(scan));
    }
}

void CKeySetControlUI::fillMacroList(const std::vector<std::string>& names) {
    // The count is kept even without a combo, because encodeAssignment checks a macro index
    // against it.
    macroCount_ = static_cast<int>(names.size());
    vui::CComboUI* combo = c_.combo("keyset_macro_combo");
    if (!combo)
        return;
    combo->RemoveAll();
    for (const std::string& name : names)
        combo->AddString(QString::fromStdString(name));
}

void CKeySetControlUI::setDeviceKind(keys::KeyDeviceKind kind) {
    kind_ = kind;
    // The texts that name the device.
    const bool keyboard = kind == keys::KeyDeviceKind::keyboard;
    if (vui::CControlUI* send = c_.find(QStringLiteral("key_butt_prosave")))
        send->SetTextId(keyboard ? QStringLiteral("kb_download_text") : QStringLiteral("key_download_text"));
    if (vui::CControlUI* hint = c_.find(QStringLiteral("keyset_default_hint_label")))
        hint->SetTextId(keyboard ? QStringLiteral("kb_default_hint") : QStringLiteral("keyset_default_hint"));
    vui::CComboUI* functions = c_.combo("keyset_function_combo");
    if (!functions)
        return;
    for (int i = 0; i < functions->GetCount(); ++i) {
        vui::CControlUI* item = functions->GetItemAt(i);
        // Each function item holds its KeyFunction number as user data. For a keyboard, the dpi
        // and recoil items are hidden; every item is visible for other kinds.
        const int number = item->GetUserData().toInt();
        const bool mouseOnly = number == static_cast<int>(KeyFunction::dpi) || number == static_cast<int>(KeyFunction::recoil);
        item->SetVisible(!(mouseOnly && kind == keys::KeyDeviceKind::keyboard));
    }
}

void CKeySetControlUI::setTitle(const QString& title) { c_.setText("keyset_key_title", title); }

void CKeySetControlUI::setButtonsEnabled(bool enabled) {
    for (const char* name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
        c_.setEnabled(name, enabled);
}

void CKeySetControlUI::resetPanel() {
    for (const char* name : {"keyset_mousekey_combo", "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo",
                             "keyset_macro_combo", "keyset_macro_over_combo", "keyset_gunkey_combo", "keyset_combokey_combo",
                             "keyset_mouseswing_combo", "keyset_mousewheel_combo"})
        c_.select(name, 0);
    // The defaults shown after a reset are an interval of 50, 2 clicks and 1 macro cycle, with the
    // cycle edit hidden.
    c_.setText("keyset_mousefire_interval_edit", QStringLiteral("50"));
    c_.setText("keyset_mousefire_num_edit", QStringLiteral("2"));
    c_.setText("keyset_macro_cycle_edit", QStringLiteral("1"));
    c_.setVisible("keyset_macro_cycle_layout", false);
}

int CKeySetControlUI::selectedFunction() {
    vui::CComboUI* functions = c_.combo("keyset_function_combo");
    if (!functions || functions->GetCurSel() < 0)
        return -1;
    // Returns the function number from the item's user data, not the item index, or -1 when
    // nothing is selected.
    return functions->GetItemAt(functions->GetCurSel())->GetUserData().toInt();
}

void CKeySetControlUI::showFunction(int function) {
    // The last visible item with that number is chosen. A hidden or missing one leaves -1, which
    // clears the combo and hides "keyset_layout". The tab still switches by function number
    // whenever it is 0 or more.
    int item = -1;
    if (vui::CComboUI* functions = c_.combo("keyset_function_combo"))
        for (int i = 0; i < functions->GetCount(); ++i)
            if (functions->GetItemAt(i)->GetUserData().toInt() == function && functions->GetItemAt(i)->IsVisible())
                item = i;
    c_.select("keyset_function_combo", item);
    if (auto* tab = c_.get<vui::CTabLayoutUI>(QStringLiteral("function_switch_tablayout")); tab && function >= 0)
        tab->SelectItem(function);
    c_.setVisible("keyset_layout", item >= 0);
}

void CKeySetControlUI::selectModifierOption(int option) {
    // Only options whose state differs are changed. An option of -1 clears all of them.
    for (int i = 0; i < keys::kModifierOptions; ++i)
        if (auto* o = c_.get<vui::COptionUI>(QStringLiteral("key_ComBox_check_%1").arg(i)); o && o->IsSelected() != (i == option))
            o->Selected(i == option, false);
}

int CKeySetControlUI::selectedModifierOption() {
    for (int i = 0; i < keys::kModifierOptions; ++i)
        if (auto* o = c_.get<vui::COptionUI>(QStringLiteral("key_ComBox_check_%1").arg(i)); o && o->IsSelected())
            return i;
    return -1;
}

void CKeySetControlUI::showKeyRow(int row) {
    const auto table = keys::keyboardKeyTable();
    // A row outside the table, such as -1, empties the key text.
    c_.setText(kKeyText, row >= 0 && static_cast<size_t>(row) < table.size() ? label(table[static_cast<size_t>(row)].textId)
                                                                              : QString());
}

void CKeySetControlUI::showAssignment(const KeyAssignment& assignment) {
    assignment_ = assignment;
    showCurrent();
}

void CKeySetControlUI::showDefault() {
    // Shown as a record of its own: compared with itself it would read as "factory default".
    const KeyAssignment saved = assignment_;
    assignment_.current = saved.factory;
    assignment_.factory = KeyRecord{};
    assignment_.factory.type = 0xFF;
    showCurrent();
    assignment_ = saved;
}

void CKeySetControlUI::showCurrent() {
    const keys::KeyFunctionView v = keys::decodeAssignment(assignment_, macroCount_, kind_);
    // The zeroing changes the stored current record, not only the view, so the next encode starts
    // from it.
    if (v.clearRecord) {
        assignment_.current.param1 = 0;
        assignment_.current.param2 = 0;
    }
    switch (static_cast<KeyFunction>(v.function)) {
    case KeyFunction::horizontalScroll:
    case KeyFunction::verticalScroll: {
        const bool horizontal = v.function == static_cast<int>(KeyFunction::horizontalScroll);
        c_.select(horizontal ? "keyset_mouseswing_combo" : "keyset_mousewheel_combo", v.item);
        c_.setText(horizontal ? "keyset_mouseswing_num_edit" : "keyset_mousewheel_num_edit", QString::number(v.count));
        c_.setText(horizontal ? "keyset_mouseswing_delay_edit" : "keyset_mousewheel_delay_edit", QString::number(v.delay));
        c_.setText(horizontal ? "keyset_mouseswing_speed_edit" : "keyset_mousewheel_speed_edit", QString::number(v.speed));
        break;
    }
    case KeyFunction::rapidFire:
        c_.setText("keyset_mousefire_interval_edit", QString::number(v.interval));
        c_.setText("keyset_mousefire_num_edit", QString::number(v.clicks));
        break;
    case KeyFunction::keyboardKey:
        // A record above 128 or of two modifiers changes nothing that is shown but the page.
        if (assignment_.current.param1 <= 128) {
            selectModifierOption(v.modifierOption);
            showKeyRow(v.keyRow);
            // The stored usage is kept, so an encode without a new capture sends the same key.
            capturedUsage_ = assignment_.current.param2;
        }
        break;
    case KeyFunction::macro:
        c_.select("keyset_macro_combo", v.item);
        c_.select("keyset_macro_over_combo", v.loopItem);
        // The cycle count edit is shown only for the repeat item, and its text is set only then.
        c_.setVisible("keyset_macro_cycle_layout", v.loopItem == kRepeatLoopItem);
        if (v.loopItem == kRepeatLoopItem)
            c_.setText("keyset_macro_cycle_edit", QString::number(v.repeat));
        break;
    default:
        for (const ChoiceCombo& row : kChoiceCombos)
            if (static_cast<int>(row.function) == v.function)
                c_.select(row.combo, v.item);
        break;
    }
    // Runs after the controls are filled, so the function combo and tab switch to the decoded
    // function.
    showFunction(v.function);
}

KeyAssignment CKeySetControlUI::encodeAssignment() {
    const int function = selectedFunction();
    std::optional<KeyRecord> record;
    switch (static_cast<KeyFunction>(function)) {
    case KeyFunction::horizontalScroll:
        // A missing combo, or any item but item 1, passes false.
        record = keys::encodeHorizontalScroll(c_.combo("keyset_mouseswing_combo") && c_.combo("keyset_mouseswing_combo")->GetCurSel() == 1,
                                              c_.number("keyset_mouseswing_num_edit"), c_.number("keyset_mouseswing_delay_edit"),
                                              c_.number("keyset_mouseswing_speed_edit"));
        break;
    case KeyFunction::verticalScroll:
        record = keys::encodeVerticalScroll(c_.combo("keyset_mousewheel_combo") && c_.combo("keyset_mousewheel_combo")->GetCurSel() == 1,
                                            c_.number("keyset_mousewheel_num_edit"), c_.number("keyset_mousewheel_delay_edit"),
                                            c_.number("keyset_mousewheel_speed_edit"));
        break;
    case KeyFunction::rapidFire: {
        int interval = 0;
        record = keys::encodeRapidFire(c_.number("keyset_mousefire_interval_edit"), c_.number("keyset_mousefire_num_edit"), &interval);
        // The encoder can change the interval; the edit then shows the value that went into the
        // record.
        if (record)
            c_.setText("keyset_mousefire_interval_edit", QString::number(interval));
        break;
    }
    case KeyFunction::keyboardKey: {
        // When no modifier option is selected, option 0 is used.
        const int option = std::max(0, selectedModifierOption());
        // An empty key text sends usage 0. Without the edit, the last captured usage is sent.
        const bool noKey = c_.find(QString::fromLatin1(kKeyText)) && c_.find(QString::fromLatin1(kKeyText))->GetText().isEmpty();
        record = keys::encodeKeyboardKey(option, noKey ? 0 : capturedUsage_);
        break;
    }
    case KeyFunction::macro: {
        const int macro = c_.combo("keyset_macro_combo") ? c_.combo("keyset_macro_combo")->GetCurSel() : -1;
        const int loop = c_.combo("keyset_macro_over_combo") ? c_.combo("keyset_macro_over_combo")->GetCurSel() : 0;
        // A macro index must be below the count given to fillMacroList. Otherwise the current
        // record stays as it was.
        if (macro >= 0 && macro < macroCount_)
            record = loop == kRepeatLoopItem ? keys::encodeMacroRepeat(macro, c_.number("keyset_macro_cycle_edit", 1))
                                             : keys::encodeMacro(macro, std::max(0, loop));
        else
            record = assignment_.current;  // no macro picked: as it was
        break;
    }
    case KeyFunction::factoryDefault:
        record = assignment_.factory;
        break;
    default:
        for (const ChoiceCombo& row : kChoiceCombos)
            if (static_cast<int>(row.function) == function && c_.combo(row.combo))
                record = keys::encodeChoice(row.function, c_.combo(row.combo)->GetCurSel());
        // A function number below 0 or above shortcut's takes the factory record, even over one
        // set by the loop above.
        if (function < 0 || function > static_cast<int>(KeyFunction::shortcut))
            record = assignment_.factory;
        break;
    }
    // A value the record cannot hold is refused: the panel shows the record as it stands.
    if (record)
        assignment_.current = *record;
    return assignment_;
}

void CKeySetControlUI::setCapturedKey(const KeyRecord& record) {
    // Only type and the two parameters are copied; any other fields of the current record are
    // kept.
    assignment_.current.type = record.type;
    assignment_.current.param1 = record.param1;
    assignment_.current.param2 = record.param2;
}

bool CKeySetControlUI::captureScan(uint16_t scan) {
    const auto row = keys::findKeyRowByScan(scan);
    if (!row)
        return false;
    const keys::KeyRow& key = keys::keyboardKeyTable()[static_cast<size_t>(*row)];
    KeyRecord record;
    record.type = 0x20;
    // Rows below kModifierRows are modifiers. Such a key selects its modifier option, clears the
    // key text and usage, and stores the row's param1.
    if (*row < keys::kModifierRows) {
        selectModifierOption(keys::modifierOptionOfRow(*row));
        c_.setText(kKeyText, QString());
        capturedUsage_ = 0;
        record.param1 = key.param1;
    } else {
        int option = selectedModifierOption();
        if (option < 0) {
            option = 0;
            selectModifierOption(0);
        }
        showKeyRow(*row);
        capturedUsage_ = key.param2;
        // Option 0 gives no bits; option n sets bit n-1. Option 3, for example, gives 1 << 2 = 4.
        record.param1 = static_cast<uint8_t>(option == 0 ? 0 : 1 << (option - 1));
        record.param2 = key.param2;
    }
    setCapturedKey(record);
    return true;
}

void CKeySetControlUI::setKeyCapture(bool on) { capturing_ = on; }

bool CKeySetControlUI::captureNativeKey(quint32 nativeScanCode) {
    const auto scan = keys::scanOfKeycode(nativeScanCode);
    // An unknown native code or a scan with no table row returns false, and the capture handler is
    // not called.
    if (!scan || !captureScan(*scan))
        return false;
    if (onCaptured_)
        onCaptured_();
    return true;
}

// The Action tells the caller what to do: download, apply the encoded assignment, nothing further
// because the panel was only redrawn, or nothing at all.
CKeySetControlUI::Action CKeySetControlUI::handle(const vui::TNotifyUI& notify) {
    const QString& name = notify.sSenderName;
    const QString& type = notify.sType;
    if (type == vui::notify::kClick) {
        if (senderIs(name, "key_butt_prosave"))
            return Action::download;
        if (senderIs(name, "key_butt_keysave")) {
            encodeAssignment();
            return Action::apply;
        }
        // The panel is reset and the factory-default function selected, so encodeAssignment takes
        // the factory record.
        if (senderIs(name, "key_butt_keydefalut")) {
            resetPanel();
            showFunction(static_cast<int>(KeyFunction::factoryDefault));
            encodeAssignment();
            return Action::apply;
        }
        if (senderIs(name, "key_butt_keycancel")) {
            // Cancel redraws from the stored assignment_ rather than encoding the controls, and
            // disables the buttons again.
            showCurrent();
            setButtonsEnabled(false);
            return Action::shown;
        }
        return Action::none;
    }
    if (type == vui::notify::kItemSelect) {
        if (senderIs(name, "keyset_function_combo")) {
            const int function = selectedFunction();
            showFunction(function);
            // Choosing "keyboard key" clears the key text, the usage and every modifier option, so
            // a key has to be captured again. Choosing macro on a keyboard puts the loop combo
            // back on item 0.
            if (function == static_cast<int>(KeyFunction::keyboardKey)) {
                c_.setText(kKeyText, QString());
                capturedUsage_ = 0;
                selectModifierOption(-1);
            } else if (function == static_cast<int>(KeyFunction::macro) && kind_ == keys::KeyDeviceKind::keyboard) {
                c_.select("keyset_macro_over_combo", 0);
            }
        } else if (senderIs(name, "keyset_macro_over_combo")) {
            c_.setVisible("keyset_macro_cycle_layout", c_.combo("keyset_macro_over_combo")->GetCurSel() == kRepeatLoopItem);
        } else if (senderIs(name, "keyset_reserved_combo")) {
            vui::CComboUI* reserved = c_.combo("keyset_reserved_combo");
            // A reserved pick with nothing selected, or one whose scan cannot be captured, returns
            // shown without encoding.
            if (!reserved || reserved->GetCurSel() < 0 || !captureScan(static_cast<uint16_t>(
                                                              reserved->GetItemAt(reserved->GetCurSel())->GetUserData().toInt())))
                return Action::shown;
        }
        encodeAssignment();
        return Action::apply;
    }
    if (type == vui::notify::kSelectChanged) {
        // Only the newly selected option re-encodes; the one deselected in the same change returns
        // none.
        if (notify.wParam == 0)
            return Action::none;  // the option that was deselected
        encodeAssignment();
        return Action::apply;
    }
    // Edits to the text fields take effect when focus leaves the field or Enter is pressed.
    if (type == vui::notify::kKillFocus || type == vui::notify::kReturn) {
        encodeAssignment();
        return Action::apply;
    }
    return Action::none;
}

std::unique_ptr<CKeySetControlUI> makePageKeyPanel(vui::CControlUI* root, keys::KeyDeviceKind kind,
                                                   const std::vector<std::string>& macroNames,
                                                   std::function<void(const vui::TNotifyUI&)> onKeyPanel) {
    auto panel = std::make_unique<CKeySetControlUI>(root);
    panel->setDeviceKind(kind);
    panel->fillMacroList(macroNames);
    // A captured key makes a click on "key_butt_keysave" and passes it to onKeyPanel, so it goes
    // through the same path as the save button.
    panel->setCaptureHandler([onKeyPanel = std::move(onKeyPanel)] {
        vui::TNotifyUI apply;
        apply.sType = vui::notify::kClick;
        apply.sSenderName = QStringLiteral("key_butt_keysave");
        onKeyPanel(apply);
    });
    return panel;
}

}  // namespace vizor
