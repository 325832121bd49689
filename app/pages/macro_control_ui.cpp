/*
 * Macro editor panel: it keeps the selected macro's events in events_, shows them as rows with
 * editable delays, and writes them back through the macro library. Selection runs loadMacroList()
 * → showMacro() → showEvents(). Edits (move, delete, insert) first pull the typed delays in with
 * takeDelays(), then change events_, redraw, reselect a row and save. Recording takes a
 * MacroCapture chosen for the desktop and feeds its keys and mouse buttons into recorder_, which
 * places them relative to the event selected when recording began. hooks_ supply confirmations,
 * file choice, messages and change notices.
 */
#include "app/pages/macro_control_ui.h"

#include <QApplication>
#include <QDateTime>
#include <QWidget>

#include <array>

#include "app/pages/macro_capture.h"
#include "input/key_tables.h"
#include "input/macro_messages.h"
#include "ui/button.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/menu_wnd.h"
#include "ui/paint_manager.h"

namespace vizor {
namespace {

// File dialog filter passed to chooseFile for both import and export.
constexpr const char* kFilter = "Macro Files(*.mac)";
constexpr int kRowHeight = 30;

// A menu item is a prefix and an action, e.g. "right_click"; bit is the macro's button bit for
// that prefix.
struct MenuButton {
    const char* prefix;
    int bit;
};
constexpr std::array<MenuButton, 5> kMenuButtons{{
    {"left_", 0x01}, {"right_", 0x02}, {"middle_", 0x04}, {"back_", 0x08}, {"forward_", 0x10}}};

struct RecordCommand {
    const char* name;
    // A nonzero mode is cast to RecordTimeMode as it stands; 0 takes 2 when "macro_check_time" is
    // selected, else 1.
    int timeMode;  // 0: by "macro_check_time"
    RecordInsertMode insert;
};
constexpr std::array<RecordCommand, 8> kRecordCommands{{
    {"macro_btn_starredio", 0, RecordInsertMode::append},
    {"redio_previous_record_time", 0, RecordInsertMode::before},
    {"redio_previous_constant_time", 2, RecordInsertMode::before},
    {"redio_previous_ignore_time", 3, RecordInsertMode::before},
    {"redio_later_record_time", 0, RecordInsertMode::after},
    {"redio_later_constant_time", 2, RecordInsertMode::after},
    {"redio_later_ignore_time", 3, RecordInsertMode::after},
    {"macro_action_edit", 3, RecordInsertMode::replace},
}};

struct MoveEdit {
    const char* edit;
    int type;
    bool down;
};
// Indexed by insertMouseMove's direction: 0 left, 1 right, 2 up, 3 down; type 4 is a horizontal
// move, 5 a vertical one, and down picks left or up.
constexpr std::array<MoveEdit, 4> kMoves{{
    {"mouse_x_left_edit", 4, true}, {"mouse_x_right_edit", 4, false}, {"mouse_y_up_edit", 5, true}, {"mouse_y_down_edit", 5, false}}};

const char* buttonTextId(int bit) {
    switch (bit) {
    case 0x01: return "mouse_key_left";
    case 0x02: return "mouse_key_right";
    case 0x04: return "mouse_key_middle";
    case 0x08: return "mouse_key_back";
    case 0x10: return "mouse_key_forward";
    // Unknown bits get an empty text id.
    default: return "";
    }
}

vui::CLabelUI* makeLabel(const QString& text, QColor colour, int width) {
    auto* label = new vui::CLabelUI();
    label->SetText(text);
    label->SetTextColor(colour);
    label->SetFont(8);
    // A width of 0 leaves the label's width unfixed, as used for the event name.
    if (width > 0)
        label->SetFixedWidth(width);
    label->SetAttribute(QStringLiteral("mouse"), QStringLiteral("false"));
    return label;
}

}  // namespace

// The capture is chosen once here; setCapture() can replace it later.
CMacroControlUI::CMacroControlUI(vui::CControlUI* root, MacroLibrary& library, Hooks hooks)
    : c_(root), library_(library), hooks_(std::move(hooks)), capture_(MacroCapture::createForDesktop()) {
    loadMacroList();
}

CMacroControlUI::~CMacroControlUI() {
    if (capture_)
        capture_->stop();
}

void CMacroControlUI::tellId(const std::string& messageId) {
    // An empty id means the library result carries nothing to tell.
    if (!messageId.empty() && hooks_.tell)
        hooks_.tell(panelText(messageId));
}

void CMacroControlUI::loadMacroList() {
    // The library is read again before the list is rebuilt; each row keeps the macro's guid as
    // user data.
    library_.reload();
    auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_name_list"));
    if (list) {
        list->RemoveAll();
        for (const MacroInfo& m : library_.macros()) {
            auto* item = new vui::CListLabelElementUI();
            item->SetText(QString::fromStdString(m.name));
            item->SetUserData(QString::fromStdString(m.guid));
            item->SetFixedHeight(kRowHeight);
            list->Add(item);
        }
    }
    // Keeps the previous macro if it still exists, else the first, else none; e.g. selected_ 5
    // with 3 macros now gives 0.
    const int keep = selected_ >= 0 && selected_ < library_.count() ? selected_ : (library_.count() > 0 ? 0 : -1);
    showMacro(keep);
}

void CMacroControlUI::setMacroControlsEnabled(bool enabled) {
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                             "macro_btn_name_edit", "macro_tab_macroaction_edit", "macro_insert_menu_btn"})
        c_.setEnabled(name, enabled);
}

void CMacroControlUI::showMacro(int index) {
    // An out-of-range index becomes -1, which clears the events and disables the macro's controls
    // below.
    selected_ = index >= 0 && index < library_.count() ? index : -1;
    // The list is only told when its row differs from the new selection.
    if (auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_name_list")); list && list->GetCurSel() != selected_)
        list->SelectItem(selected_, false, false);
    setMacroControlsEnabled(selected_ >= 0);
    if (selected_ < 0) {
        events_.clear();
        // The name edit is empty with no macros and holds a single space when macros exist but
        // none is selected.
        c_.setText("macro_edit_macroname", library_.count() == 0 ? QString() : QStringLiteral(" "));
    } else {
        events_ = library_.events(selected_);
        c_.setText("macro_edit_macroname", QString::fromStdString(library_.macros()[static_cast<size_t>(selected_)].name));
    }
    showEvents();
}

QString CMacroControlUI::eventName(const MacroEvent& e) const {
    const auto table = keys::keyboardKeyTable();
    switch (static_cast<MacroEventType>(e.type)) {
    case MacroEventType::key:
        if (const auto row = keys::findUsageRow(static_cast<uint8_t>(e.button)))
            return panelText(table[static_cast<size_t>(*row)].textId);
        return QString::number(e.button);
    case MacroEventType::modifier:
        if (const auto row = keys::findModifierRow(static_cast<uint8_t>(e.button)))
            return panelText(table[static_cast<size_t>(*row)].textId);
        return QString::number(e.button);
    case MacroEventType::mouseButton:
        return panelText(buttonTextId(e.button));
    case MacroEventType::horizontalMove:
        return panelText(e.down ? "mouse_move_to_left_text" : "mouse_move_to_right_text");
    case MacroEventType::verticalMove:
        return panelText(e.down ? "mouse_move_to_up_text" : "mouse_move_to_down_text");
    }
    return {};
}

void CMacroControlUI::showEvents() {
    auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_action_list"));
    if (!list)
        return;
    // The selected row survives the rebuild only if it is still inside events_.
    const int keep = list->GetCurSel();
    list->RemoveAll();
    for (const MacroEvent& e : events_) {
        auto* row = new vui::CListContainerElementUI();
        row->SetName(QStringLiteral("macro_action"));
        row->SetFixedHeight(kRowHeight);
        auto* line = new vui::CHorizontalLayoutUI();
        line->SetAttribute(QStringLiteral("childvalign"), QStringLiteral("vcenter"));
        line->SetAttribute(QStringLiteral("inset"), QStringLiteral("8,0,6,0"));
        line->SetAttribute(QStringLiteral("mouse"), QStringLiteral("false"));
        line->Add(makeLabel(panelText(e.down ? "macro_action_down" : "macro_action_up"),
                            e.down ? QColor(0xFF, 0x8A, 0x5C) : QColor(0x5C, 0xC8, 0xFF), 56));
        const bool keyboard = e.type == static_cast<int>(MacroEventType::key) || e.type == static_cast<int>(MacroEventType::modifier);
        const bool move = e.type == static_cast<int>(MacroEventType::horizontalMove) || e.type == static_cast<int>(MacroEventType::verticalMove);
        QString name = eventName(e);
        // Moves show their distance after the name, e.g. a distance of 12 adds " 12".
        if (move)
            name += QStringLiteral(" %1").arg(e.button);
        line->Add(makeLabel(name, keyboard ? QColor(0xE8, 0xEA, 0xF0) : QColor(0xB8, 0xE0, 0x90), 0));
        auto* delay = new vui::CEditUI();
        delay->SetName(QStringLiteral("macro_delay"));
        delay->SetFixedWidth(64);
        delay->SetFixedHeight(24);
        // The delay edit takes digits only, at most 6, within 0..65535; takeDelays() reads them
        // back into events_.
        delay->SetAttribute(QStringLiteral("numberonly"), QStringLiteral("true"));
        delay->SetAttribute(QStringLiteral("maxchar"), QStringLiteral("6"));
        delay->SetAttribute(QStringLiteral("minvalue"), QStringLiteral("0"));
        delay->SetAttribute(QStringLiteral("maxvalue"), QStringLiteral("65535"));
        delay->SetBkColor(QColor(0x44, 0x44, 0x44));
        delay->SetText(QString::number(e.delay));
        line->Add(delay);
        line->Add(makeLabel(QStringLiteral("ms"), QColor(0x8A, 0x90, 0xA0), 22));
        row->Add(line);
        list->Add(row);
    }
    if (keep >= 0 && keep < static_cast<int>(events_.size()))
        list->SelectItem(keep, false, false);
}

int CMacroControlUI::selectedEvent() {
    auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_action_list"));
    const int sel = list ? list->GetCurSel() : -1;
    // -1 when there is no list or its row lies outside events_.
    return sel >= 0 && sel < static_cast<int>(events_.size()) ? sel : -1;
}

void CMacroControlUI::selectEvent(int row) {
    if (auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_action_list"))) {
        list->SelectItem(row, false, false);
        if (row >= 0)
            list->EnsureVisible(row);
    }
}

void CMacroControlUI::takeDelays() {
    // The row's delay edit is the authority for the event's delay.
    auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_action_list"));
    if (!list)
        return;
    // Row i's edit belongs to events_[i], so this must run before events_ is reordered or shrunk,
    // or typed delays land on the wrong events.
    for (int i = 0; i < list->GetCount() && i < static_cast<int>(events_.size()); ++i) {
        auto* edit = dynamic_cast<vui::CEditUI*>(vui::CPaintManagerUI::FindSubControlByName(list->GetItemAt(i), QStringLiteral("macro_delay")));
        if (!edit)
            continue;
        // A blank edit counts as 0; the parsed value is written back so the edit shows what is
        // stored.
        if (edit->GetText().trimmed().isEmpty())
            edit->SetText(QStringLiteral("0"));
        events_[static_cast<size_t>(i)].delay = parseDelayText(edit->GetText().trimmed().toStdString());
        edit->SetText(QString::number(events_[static_cast<size_t>(i)].delay));
    }
}

bool CMacroControlUI::saveMacro() {
    // Nothing is saved without a selected macro; the typed delays are taken first so they are not
    // lost.
    if (selected_ < 0)
        return false;
    takeDelays();
    const MacroResult result = library_.saveEvents(selected_, events_);
    tellId(result.messageId);
    return result.ok;
}

void CMacroControlUI::reloadMacro() { showMacro(selected_); }

bool CMacroControlUI::addMacro() {
    // Without a confirm hook the macro is added straight away.
    if (hooks_.confirm && !hooks_.confirm("message_text_28"))
        return false;
    const MacroResult result = library_.add();
    tellId(result.messageId);
    if (!result.ok)
        return false;
    // Set before the reload so loadMacroList() keeps the new macro selected.
    selected_ = result.index;
    loadMacroList();
    if (hooks_.macrosChanged)
        hooks_.macrosChanged();
    return true;
}

bool CMacroControlUI::renameMacro() {
    if (selected_ < 0)
        return false;
    vui::CControlUI* edit = c_.find(QStringLiteral("macro_edit_macroname"));
    const QString text = edit ? edit->GetText() : QString();
    if (text.isEmpty())
        return false;
    const MacroResult result = library_.rename(selected_, text.toStdString());
    tellId(result.messageId);
    if (!result.ok)
        return false;
    // Only the list row's text changes; the list is not rebuilt.
    if (auto* list = c_.get<vui::CListUI>(QStringLiteral("macro_name_list")); list && list->GetItemAt(selected_))
        list->GetItemAt(selected_)->SetText(text);
    if (hooks_.macrosChanged)
        hooks_.macrosChanged();
    return true;
}

bool CMacroControlUI::deleteMacro() {
    if (selected_ < 0 || !hooks_.deleteMacro)
        return false;
    if (hooks_.confirm && !hooks_.confirm("message_text_4"))
        return false;
    if (!hooks_.deleteMacro(selected_))
        return false;
    // Selection goes to the first macro; loadMacroList() turns 0 into -1 when no macro is left.
    selected_ = 0;
    loadMacroList();
    if (hooks_.macrosChanged)
        hooks_.macrosChanged();
    return true;
}

void CMacroControlUI::moveEvent(Move move) {
    const int from = selectedEvent();
    const int last = static_cast<int>(events_.size()) - 1;
    if (from < 0)
        return;
    takeDelays();
    int to = from;
    switch (move) {
    case Move::up: to = from - 1; break;
    case Move::down: to = from + 1; break;
    case Move::top: to = 0; break;
    case Move::bottom: to = last; break;
    }
    // Rejects moves past either end and moves that change nothing, e.g. up on row 0 gives -1.
    if (to < 0 || to > last || to == from)
        return;
    // Copied before the erase, which would invalidate a reference into events_.
    const MacroEvent moved = events_[static_cast<size_t>(from)];
    events_.erase(events_.begin() + from);
    events_.insert(events_.begin() + to, moved);
    showEvents();
    selectEvent(to);
    saveMacro();
}

void CMacroControlUI::deleteEvent() {
    const int row = selectedEvent();
    if (row < 0)
        return;
    takeDelays();
    events_.erase(events_.begin() + row);
    showEvents();
    // Selects the row now at the same place, or the new last row; an emptied list gives -1.
    selectEvent(std::min(row, static_cast<int>(events_.size()) - 1));
    saveMacro();
}

void CMacroControlUI::deleteAllEvents() {
    if (selected_ < 0)
        return;
    // No takeDelays(): every event is dropped anyway.
    events_.clear();
    showEvents();
    saveMacro();
}

bool CMacroControlUI::insertEvents(const std::vector<MacroEvent>& added) {
    // All or nothing: the insert is refused when the total would exceed kMaxMacroEvents.
    if (selected_ < 0 || events_.size() + added.size() > static_cast<size_t>(kMaxMacroEvents))
        return false;
    takeDelays();
    const int row = selectedEvent();
    // After the selected row; after the first row when none is selected.
    const size_t at = events_.empty() ? 0 : static_cast<size_t>((row >= 0 ? row : 0) + 1);
    events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    showEvents();
    selectEvent(static_cast<int>(at + added.size() - 1));
    return saveMacro();
}

bool CMacroControlUI::insertMouseButton(const QString& item) {
    for (const MenuButton& b : kMenuButtons) {
        const QString prefix = QString::fromLatin1(b.prefix);
        if (!item.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // E.g. "right_click" gives "click": a press and a release of bit 0x02, each with the fixed
        // delay.
        const QString what = item.mid(prefix.size()).toLower();
        const MacroEvent down{static_cast<int>(MacroEventType::mouseButton), true, b.bit, fixedDelay_};
        MacroEvent up = down;
        up.down = false;
        if (what == QLatin1String("down"))
            return insertEvents({down});
        if (what == QLatin1String("up"))
            return insertEvents({up});
        if (what == QLatin1String("click"))
            return insertEvents({down, up});
    }
    return false;
}

bool CMacroControlUI::insertMouseMove(int direction) {
    if (direction < 0 || direction >= static_cast<int>(kMoves.size()))
        return false;
    const MoveEdit& m = kMoves[static_cast<size_t>(direction)];
    // -1 when the edit is missing or unreadable, so such a move is refused.
    const int distance = c_.number(m.edit, -1);
    if (distance < 0 || distance > 255)
        return false;  // a move is one device byte
    return insertEvents({MacroEvent{m.type, m.down, distance, fixedDelay_}});
}

bool CMacroControlUI::importMacro() {
    if (!hooks_.chooseFile)
        return false;
    // The limit is checked before the file dialog opens, so the user picks nothing in vain.
    if (library_.reload().size() >= static_cast<size_t>(kMaxMacros)) {
        tellId(kMacroLimitMessage);
        return false;
    }
    const QString path = hooks_.chooseFile(false, QString::fromLatin1(kFilter));
    if (path.isEmpty())
        return false;
    const MacroResult result = library_.importFile(path.toStdString());
    tellId(result.messageId);
    if (!result.ok)
        return false;
    selected_ = result.index;
    loadMacroList();
    if (hooks_.macrosChanged)
        hooks_.macrosChanged();
    return true;
}

bool CMacroControlUI::exportMacro() {
    if (selected_ < 0 || !hooks_.chooseFile)
        return false;
    const QString path = hooks_.chooseFile(true, QString::fromLatin1(kFilter));
    // False when the dialog is cancelled or the library cannot export.
    return !path.isEmpty() && library_.exportFile(selected_, path.toStdString());
}

void CMacroControlUI::takeFixedDelay() {
    vui::CControlUI* edit = c_.find(QStringLiteral("macro_fixed_time_edit"));
    if (!edit)
        return;
    bool tooShort = false;
    // The clamped value is written back into the edit, and a too-short value is also reported.
    fixedDelay_ = clampFixedDelay(edit->GetText().trimmed().toLongLong(), &tooShort);
    edit->SetText(QString::number(fixedDelay_));
    if (tooShort)
        tellId(kFixedDelayTooShortMessage);
}

void CMacroControlUI::setRecordingState(bool on) {
    recording_ = on;
    // These controls stay disabled while recording, so events_ and the selection are not changed
    // under the recorder.
    for (const char* name : {"macro_name_tab", "macro_tab_macrodelay_edit", "macro_action_list", "macro_action_layout",
                             "mouse_move_layout", "macro_btn_save", "macro_btn_cancel"})
        c_.setEnabled(name, !on);
    c_.setVisible("macro_btn_starredio", !on);
    c_.setVisible("macro_btn_stopredio", on);
    // The capture's note only shows while recording and is hidden when empty.
    const QString note = on && capture_ ? capture_->note() : QString();
    c_.setText("macro_record_note", note);
    c_.setVisible("macro_record_note", !note.isEmpty());
    if (hooks_.recordingChanged)
        hooks_.recordingChanged(on);
}

void CMacroControlUI::setCapture(std::unique_ptr<MacroCapture> capture) {
    // The old capture is stopped before it is replaced, so it delivers nothing more.
    if (capture_)
        capture_->stop();
    capture_ = std::move(capture);
}

bool CMacroControlUI::beginRecording(RecordTimeMode timeMode, RecordInsertMode insertMode) {
    // Needs a selected macro and no recording already running.
    if (selected_ < 0 || recording_)
        return false;
    // Constant timing reads the fixed delay now so the recorder gets the current value.
    if (timeMode == RecordTimeMode::constant)
        takeFixedDelay();
    insertMode_ = insertMode;
    recordSelected_ = selectedEvent();
    // Checked before anything is started, so a refused command changes nothing.
    if (insertMode != RecordInsertMode::append && recordSelected_ < 0)
        return false;  // before, after and into need a selected event
    takeDelays();
    // RECORD swallows nothing: a key must not also press a focused button of ours.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    // The start time set here is replaced by the first captured event's time, as recorderStarted_
    // is cleared.
    recorder_.begin(timeMode, fixedDelay_, QDateTime::currentMSecsSinceEpoch());
    recorderStarted_ = false;
    // On failure the message includes the capture's error when there is a capture, and the panel
    // stays out of the recording state.
    if (!capture_ || !capture_->start([this](const CapturedKey& k) { recordKey(k); },
                                      [this](int b, bool down, const QPoint& at, int64_t ms) { recordMouseButton(b, down, at, ms); })) {
        // Unlike staying in a recording state that records nothing, say so and stay idle.
        if (hooks_.tell)
            hooks_.tell(panelText("macro_record_failed") + (capture_ ? QStringLiteral("\n") + capture_->error() : QString()));
        return false;
    }
    setRecordingState(true);
    return true;
}

void CMacroControlUI::stopRecording() {
    if (!recording_)
        return;
    if (capture_)
        capture_->stop();
    setRecordingState(false);
    saveMacro();
}

void CMacroControlUI::recordKey(const CapturedKey& key) {
    if (!recording_ || suspended_)
        return;
    CapturedKey k = key;
    // The first event's time starts the clock: the wait before it is not recorded.
    if (!recorderStarted_) {
        recorderStarted_ = true;
        recorder_.restartClock(k.timeMs);
    }
    int selected = recordSelected_;
    // The recorder may move the insertion point; the updated row is kept for the next event.
    if (!recorder_.key(events_, selected, insertMode_, k))
        return;
    recordSelected_ = selected;
    showEvents();
    selectEvent(insertMode_ == RecordInsertMode::before ? recordSelected_ : selected);
}

void CMacroControlUI::recordMouseButton(int button, bool down, const QPoint& globalPos, int64_t timeMs) {
    if (!recording_ || suspended_)
        return;
    // Whether the press lies inside the visible stop button is passed to the recorder as onStop.
    bool onStop = false;
    if (auto* stop = dynamic_cast<QWidget*>(c_.find(QStringLiteral("macro_btn_stopredio"))); stop && stop->isVisible())
        onStop = QRect(stop->mapToGlobal(QPoint(0, 0)), stop->size()).contains(globalPos);
    if (!recorderStarted_) {
        recorderStarted_ = true;
        recorder_.restartClock(timeMs);
    }
    int selected = recordSelected_;
    if (!recorder_.mouseButton(events_, selected, insertMode_, button, down, onStop, timeMs))
        return;
    recordSelected_ = selected;
    showEvents();
    selectEvent(selected);
}

bool CMacroControlUI::menuCommand(const QString& item) {
    for (const RecordCommand& r : kRecordCommands) {
        if (!senderIs(item, r.name))
            continue;
        const auto* fixed = c_.get<vui::COptionUI>(QStringLiteral("macro_check_time"));
        // E.g. "redio_later_constant_time" uses mode 2 directly; "macro_btn_starredio" takes 2 or
        // 1 from the check.
        const int mode = r.timeMode != 0 ? r.timeMode : (fixed && fixed->IsSelected() ? 2 : 1);
        beginRecording(static_cast<RecordTimeMode>(mode), r.insert);
        return true;
    }
    return insertMouseButton(item);
}

bool CMacroControlUI::handle(const vui::TNotifyUI& notify) {
    const QString& name = notify.sSenderName;
    const QString& type = notify.sType;
    if (type == vui::notify::kItemSelect && senderIs(name, "macro_name_list")) {
        // While recording another macro cannot be picked, but the notification still counts as
        // handled.
        if (!recording_)
            showMacro(static_cast<int>(notify.wParam));
        return true;
    }
    if (type == vui::notify::kKillFocus) {
        // Leaving a delay edit saves the macro, and saveMacro() takes the typed delays first.
        if (senderIs(name, "macro_delay"))
            saveMacro();
        else if (senderIs(name, "macro_fixed_time_edit"))
            takeFixedDelay();
        else
            return false;
        return true;
    }
    if (type != vui::notify::kClick)
        return false;
    // Checked before the recording guard, so stop is the only click acted on while recording.
    if (senderIs(name, "macro_btn_stopredio")) {
        stopRecording();
        return true;
    }
    if (recording_)
        return false;
    struct Click {
        const char* name;
        std::function<void()> run;
    };
    // The handlers' results are ignored; a matching name always counts as handled.
    const Click clicks[] = {
        {"macro_btn_name_add", [this] { addMacro(); }},
        {"macro_btn_name_sub", [this] { deleteMacro(); }},
        {"macro_btn_name_edit", [this] { renameMacro(); }},
        {"macro_btn_save", [this] { saveMacro(); }},
        {"macro_btn_cancel", [this] { reloadMacro(); }},
        {"macro_btn_import", [this] { importMacro(); }},
        {"macro_btn_export", [this] { exportMacro(); }},
        {"macro_btn_up", [this] { moveEvent(Move::up); }},
        {"macro_btn_down", [this] { moveEvent(Move::down); }},
        {"macro_btn_uptop", [this] { moveEvent(Move::top); }},
        {"macro_btn_downbottom", [this] { moveEvent(Move::bottom); }},
        {"macro_btn_delete", [this] { deleteEvent(); }},
        {"macro_btn_deleteall", [this] { deleteAllEvents(); }},
        {"macro_inset_moveleftkey_btn", [this] { insertMouseMove(0); }},
        {"macro_inset_moverightkey_btn", [this] { insertMouseMove(1); }},
        {"macro_inset_moveupkey_btn", [this] { insertMouseMove(2); }},
        {"macro_inset_movedownkey_btn", [this] { insertMouseMove(3); }},
    };
    for (const Click& c : clicks) {
        if (senderIs(name, c.name)) {
            c.run();
            return true;
        }
    }
    // The record button is the first entry of kRecordCommands, so it starts an appended recording.
    if (senderIs(name, "macro_btn_starredio"))
        return menuCommand(name);
    if (senderIs(name, "macro_insert_menu_btn")) {
        // Its items come back through the main window's menu commands.
        if (auto* owner = dynamic_cast<vui::WindowImplBase*>(notify.pSender ? notify.pSender->window() : nullptr))
            vui::CMenuWnd::CreateMenu(owner, QStringLiteral("macro_menu.xml"),
                                      notify.pSender->mapToGlobal(QPoint(0, notify.pSender->height())));
        return true;
    }
    return false;
}

}  // namespace vizor
