/*
 * Keeps one update row's fields and pushes them into the child controls built from its layout
 * file. SetStatus picks a row of kStatusLooks. ApplyStatus turns that row into the status text,
 * the colours, the progress visibility and the done mark, then sends the stored progress again.
 * Each setter stores its value first and touches a control only if it exists, so setters may be
 * called before BuildChildren.
 */
#include "controls/update_info_list_item.h"

#include <algorithm>
#include <array>

#include "ui/button.h"
#include "ui/dialog_builder.h"
#include "ui/progress.h"
#include "ui/resource_manager.h"
#include "ui/ui_parse.h"

namespace vui {
namespace {

// One status row: the resource key of its text, whether the progress bar and value show, whether
// the done mark shows, and the name and status colours as packed ARGB.
struct StatusLook {
  const char* textKey;
  bool progress;
  bool doneMark;
  std::uint32_t nameColour;
  std::uint32_t statusColour;
};

// Index: the row status.
constexpr std::array<StatusLook, 9> kStatusLooks{{
    {"LessUpdateText", false, false, 0xFF666666, 0xFF666666},
    {"NeedUpdateText", false, false, 0xFF0099FF, 0xFF0078C8},
    {"NeedUpdateText", false, false, 0xFF0099FF, 0xFF0078C8},
    {"DownloadWaitText", false, false, 0xFF0099FF, 0xFF0078C8},
    {"DownloadIngText", true, false, 0xFF0099FF, 0xFF0078C8},
    {"DownloadOkText", false, true, 0xFF0099FF, 0xFF0078C8},
    {"UpdateIngText", true, false, 0xFF0099FF, 0xFF0078C8},
    {"UpdateOkText", false, false, 0xFFFFFFFF, 0xFF666666},
    {"UpdateFailText", false, false, 0xFF0099FF, 0xFF0078C8},
}};

}  // namespace

bool CUpdateInfoListItemUI::BuildChildren(CPaintManagerUI* manager) {
  // A row that already has children is left alone, so a second call neither rebuilds nor fails.
  if (GetCount() > 0) return true;
  CDialogBuilder builder;
  if (!builder.Create(QStringLiteral("XML/CustomControlXML/UpdateInfoListItem.xml"), nullptr, manager, this))
    return false;
  // Applied at once, so the new controls show the current status (7 by default).
  ApplyStatus();
  return true;
}

CControlUI* CUpdateInfoListItemUI::Child(const char* name) { return FindControlByName(QString::fromLatin1(name)); }

void CUpdateInfoListItemUI::SetTargetName(const QString& name) {
  targetName_ = name;
  if (CControlUI* box = Child("check_name_select")) box->SetText(name);
}

void CUpdateInfoListItemUI::SetCurrentVersion(const QString& text) {
  currentVersion_ = text;
  if (CControlUI* label = Child("OldRev")) label->SetText(text);
}

void CUpdateInfoListItemUI::SetNewVersion(const QString& text) {
  newVersion_ = text;
  if (CControlUI* label = Child("updateRev")) {
    label->SetText(text);
    label->SetVisible(!text.isEmpty());
  }
}

void CUpdateInfoListItemUI::SetStatus(int status) {
  if (status < 0 || status >= static_cast<int>(kStatusLooks.size())) return;
  // Progress restarts at 0 only when entering status 4 or 6, the two rows that show the bar;
  // setting the same status again keeps it. Out-of-range values are ignored, which keeps status_ a
  // valid table index.
  if (status != status_ && (status == 4 || status == 6)) progress_ = 0;
  status_ = status;
  ApplyStatus();
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
  // For example, 130 is stored and shown as 100, with the label "100%".
  progress_ = std::clamp(percent, 0, 100);
  if (auto* bar = dynamic_cast<CProgressUI*>(Child("update_status_ing"))) bar->SetValue(progress_);
  if (CControlUI* value = Child("update_progress_value")) value->SetText(QStringLiteral("%1%").arg(progress_));
}

bool CUpdateInfoListItemUI::IsChecked() const {
  // Child is non-const, hence the cast; a missing box reads as unchecked.
  auto* box = dynamic_cast<CCheckBoxUI*>(const_cast<CUpdateInfoListItemUI*>(this)->Child("check_name_select"));
  return box && box->GetCheck();
}

void CUpdateInfoListItemUI::SetChecked(bool checked) {
  if (auto* box = dynamic_cast<CCheckBoxUI*>(Child("check_name_select"))) box->SetCheck(checked, false);
}

void CUpdateInfoListItemUI::SetSelectable(bool selectable) {
  selectable_ = selectable;
  if (CControlUI* box = Child("check_name_select")) box->SetEnabled(selectable);
}

void CUpdateInfoListItemUI::SetHandedOver(bool handedOver) {
  handedOver_ = handedOver;
  ApplyStatus();
}

void CUpdateInfoListItemUI::ReloadText() {
  // The base texts are reloaded first, then ApplyStatus looks up the status text in the resources
  // again.
  CListContainerElementUI::ReloadText();
  ApplyStatus();
}

void CUpdateInfoListItemUI::ApplyStatus() {
  const StatusLook& look = kStatusLooks[static_cast<std::size_t>(status_)];
  if (CControlUI* text = Child("update_status_text")) {
    // The hand-over text replaces the table text only for status 7.
    const bool handedOver = handedOver_ && status_ == 7;
    text->SetText(CResourceManager::Instance().GetText(
        handedOver ? QStringLiteral("HandOverText") : QString::fromLatin1(look.textKey)));
    text->SetTextColor(ArgbToColor(look.statusColour));
  }
  if (CControlUI* box = Child("check_name_select")) box->SetTextColor(ArgbToColor(look.nameColour));
  if (CControlUI* bar = Child("update_status_ing")) bar->SetVisible(look.progress);
  if (CControlUI* value = Child("update_progress_value")) value->SetVisible(look.progress);
  if (CControlUI* mark = Child("update_status_ok")) mark->SetVisible(look.doneMark);
  // Sends the stored progress to the bar and its label again.
  SetProgress(progress_);
}

}  // namespace vui
