#pragma once
// Builds a control tree from a layout file (see docs/ui-layouts.md): the <Window> element's
// attributes go to the paint manager, <Font> and <Default> entries to its tables, and the one control
// element inside becomes the root. Class names are looked up in the control factory, then the
// callback. An unknown class is reported and its element skipped.
#include <QString>

#include "ui/ui_defs.h"

namespace vui {

class CContainerUI;
class CControlUI;
struct XmlNode;

class CDialogBuilder {
 public:
  // xml: a resource name from "res.xml", a skin-relative file or an absolute path. With a parent,
  // the root is added to it. Returns the root, or nullptr when the file is missing or malformed.
  CControlUI* Create(const QString& xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                     CContainerUI* parent = nullptr);
  // The same from layout text held in memory.
  CControlUI* CreateFromText(const QString& xmlText, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                             CContainerUI* parent = nullptr);
  QString GetLastError() const { return error_; }

 private:
  CControlUI* Build(const XmlNode& doc, CContainerUI* parent);
  void ApplyWindow(const XmlNode& window);
  void ApplyWindowEntries(const XmlNode& window);
  CControlUI* Parse(const XmlNode& node, CContainerUI* parent, QList<CControlUI*>& created);
  IDialogBuilderCallback* callback_ = nullptr;
  CPaintManagerUI* manager_ = nullptr;
  QString error_;
  int includeDepth_ = 0;
};

}  // namespace vui
