#pragma once
// One row of the settings window's update list: the target's name (its check box), the current
// and the new version, the status text with its colours, and the download progress. The row
// builds its controls from "XML/CustomControlXML/UpdateInfoListItem.xml"; what a status looks
// like is one table. The window changes rows on the UI thread only.
#include "ui/list.h"

namespace vui {

class CCheckBoxUI;
class CProgressUI;

class CUpdateInfoListItemUI : public CListContainerElementUI {
 public:
  QString GetClass() const override { return QStringLiteral("UpdateInfoListItemUI"); }

  // Builds the row's controls (once); false when the layout is missing.
  bool BuildChildren(CPaintManagerUI* manager);

  void SetTargetName(const QString& name);
  QString TargetName() const { return targetName_; }
  void SetCurrentVersion(const QString& text);
  QString CurrentVersion() const { return currentVersion_; }
  // Hidden while empty.
  void SetNewVersion(const QString& text);
  QString NewVersion() const { return newVersion_; }
  // Row status 0-8: text, colours, progress and done mark, and whether it can be chosen.
  void SetStatus(int status);
  int Status() const { return status_; }
  void SetProgress(int percent);
  int Progress() const { return progress_; }
  bool IsChecked() const;
  void SetChecked(bool checked);
  void SetSelectable(bool selectable);
  bool IsSelectable() const { return selectable_; }
  // Done as far as we can tell: the package went to the desktop, nobody reported the install.
  void SetHandedOver(bool handedOver);
  bool IsHandedOver() const { return handedOver_; }
  void SetDownloadUrl(const QString& url) { SetUserData(url); }
  void SetLocalFile(const QString& file) { localFile_ = file; }
  QString LocalFile() const { return localFile_; }

  void ReloadText() override;

 private:
  CControlUI* Child(const char* name);
  void ApplyStatus();

  QString targetName_, currentVersion_, newVersion_, localFile_;
  int status_ = 7;
  int progress_ = 0;
  bool selectable_ = false;
  bool handedOver_ = false;
};

}  // namespace vui
