/*
 * Turns a layout's XML tree into controls. Create and CreateFromText read the tree, then Build
 * handles it: a <Window> root sends its attributes and its Font, Default and Include entries to
 * the paint manager, and its first child element that yields a control becomes the root; any other
 * root element is parsed as the control itself. Parse recurses depth first. For each element it
 * creates the control, gives it the manager, parses the children, applies the <Default> attributes
 * and then the element's own, and only then adds the control to its parent. DoInit runs on every
 * created control once the whole tree exists.
 */
#include "ui/dialog_builder.h"

#include "ui/container.h"
#include "ui/control_factory.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "ui/ui_log.h"
#include "ui/xml_tree.h"

namespace vui {
namespace {

constexpr int kMaxIncludeDepth = 8;  // stops a layout that includes itself

bool Is(const XmlNode& n, const char* tag) { return SameName(n.tag, QLatin1String(tag)); }

}  // namespace

CControlUI* CDialogBuilder::Create(const QString& xml, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CContainerUI* parent) {
  // These are kept as members because Parse and ApplyWindowEntries read them deep in their
  // recursion.
  callback_ = callback;
  manager_ = manager;
  XmlNode doc;
  const QString path = CResourceManager::Instance().ResolvePath(xml);
  // When the file cannot be read, error_ holds the reader's message for GetLastError.
  if (!ReadXmlFile(path, doc, &error_)) {
    LogUi(error_);
    return nullptr;
  }
  return Build(doc, parent);
}

CControlUI* CDialogBuilder::CreateFromText(const QString& xmlText, IDialogBuilderCallback* callback,
                                           CPaintManagerUI* manager, CContainerUI* parent) {
  callback_ = callback;
  manager_ = manager;
  XmlNode doc;
  if (!ReadXmlText(xmlText, doc, &error_)) {
    LogUi(error_);
    return nullptr;
  }
  return Build(doc, parent);
}

CControlUI* CDialogBuilder::Build(const XmlNode& doc, CContainerUI* parent) {
  QList<CControlUI*> created;
  CControlUI* root = nullptr;
  if (Is(doc, "Window")) {
    ApplyWindow(doc);
    for (const XmlNode& child : doc.children) {
      // A child whose class is unknown returns nullptr, so the loop goes on to the next element.
      if (Is(child, "Font") || Is(child, "Default") || Is(child, "Include")) continue;
      root = Parse(child, parent, created);
      if (root) break;
    }
  } else {
    root = Parse(doc, parent, created);
  }
  if (!root) {
    if (error_.isEmpty()) error_ = QStringLiteral("the layout holds no control");
    return nullptr;
  }
  if (manager_ && !parent) root->SetManager(manager_);
  // created is in pre-order, so a parent's DoInit runs before its children's, and every attribute
  // and parent link is already set.
  for (CControlUI* c : created) c->DoInit();
  return root;
}

void CDialogBuilder::ApplyWindow(const XmlNode& window) {
  // This check is the only guard for ApplyWindowEntries, which uses manager_ without checking it.
  if (!manager_) return;
  for (const auto& [key, value] : window.attributes) {
    const QString k = key.toLower();
    if (k == QLatin1String("size"))
      manager_->SetInitSize(ParseSizeValue(value));
    else if (k == QLatin1String("caption"))
      manager_->SetCaptionRect(ParseRectValues(value));
    else if (k == QLatin1String("sizebox"))
      manager_->SetSizeBox(ParseRectValues(value));
    else if (k == QLatin1String("mininfo"))
      manager_->SetMinInfo(ParseSizeValue(value));
    else if (k == QLatin1String("maxinfo"))
      manager_->SetMaxInfo(ParseSizeValue(value));
  }
  ApplyWindowEntries(window);
}

void CDialogBuilder::ApplyWindowEntries(const XmlNode& window) {
  for (const XmlNode& child : window.children) {
    // Once the depth limit is reached, a further Include matches neither of the branches below, so
    // it is skipped without a message.
    if (Is(child, "Include") && includeDepth_ < kMaxIncludeDepth) {
      // A shared theme: a file of <Font> and <Default> entries (its root element's name is free).
      XmlNode theme;
      QString err;
      if (!ReadXmlFile(CResourceManager::Instance().ResolvePath(child.Attribute(QStringLiteral("source"))), theme, &err)) {
        LogUi(err);
        continue;
      }
      // The depth is raised around the recursion, so a theme that includes itself stops after
      // kMaxIncludeDepth levels.
      ++includeDepth_;
      ApplyWindowEntries(theme);
      --includeDepth_;
    } else if (Is(child, "Font")) {
      FontSpec fontSpec;
      fontSpec.face = child.Attribute(QStringLiteral("name"));
      fontSpec.size = ParseIntValue(child.Attribute(QStringLiteral("size")), 14);
      fontSpec.bold = ParseBoolValue(child.Attribute(QStringLiteral("bold")));
      fontSpec.underline = ParseBoolValue(child.Attribute(QStringLiteral("underline")));
      fontSpec.italic = ParseBoolValue(child.Attribute(QStringLiteral("italic")));
      const bool shared = ParseBoolValue(child.Attribute(QStringLiteral("shared")));
      const QString id = child.Attribute(QStringLiteral("id"));
      // A Font without an id stays out of the table, but "default" can still make it the default
      // font.
      if (!id.isEmpty()) manager_->AddFont(ParseIntValue(id, -1), fontSpec, shared);
      if (ParseBoolValue(child.Attribute(QStringLiteral("default")))) manager_->SetDefaultFont(fontSpec, shared);
    } else if (Is(child, "Default")) {
      manager_->AddDefaultAttributeList(child.Attribute(QStringLiteral("name")), child.Attribute(QStringLiteral("value")));
    }
  }
}

CControlUI* CDialogBuilder::Parse(const XmlNode& node, CContainerUI* parent, QList<CControlUI*>& created) {
  if (Is(node, "Include")) {
    // <Include source="file.xml"/>: the file's root joins the current parent.
    if (!parent || includeDepth_ >= kMaxIncludeDepth) {
      LogUi(QStringLiteral("line %1: Include needs a container and at most %2 levels").arg(node.line).arg(kMaxIncludeDepth));
      return nullptr;
    }
    XmlNode doc;
    QString err;
    if (!ReadXmlFile(CResourceManager::Instance().ResolvePath(node.Attribute(QStringLiteral("source"))), doc, &err)) {
      LogUi(err);
      return nullptr;
    }
    ++includeDepth_;
    CControlUI* root = nullptr;
    // The included <Window>'s own attributes and its Font and Default entries are not applied
    // here; only its first control element is used.
    if (Is(doc, "Window")) {
      for (const XmlNode& child : doc.children)
        if (!Is(child, "Font") && !Is(child, "Default") && (root = Parse(child, parent, created))) break;
    } else {
      root = Parse(doc, parent, created);
    }
    --includeDepth_;
    return root;
  }

  // The callback is asked only for classes the factory does not know.
  CControlUI* control = CControlFactory::GetInstance()->CreateControl(node.tag);
  if (!control && callback_) control = callback_->CreateControl(node.tag);
  if (!control) {
    error_ = QStringLiteral("line %1: unknown control class \"%2\"").arg(node.line).arg(node.tag);
    LogUi(error_);
    return nullptr;
  }
  if (manager_) control->SetManager(manager_);
  // The control is appended before its children are parsed, which puts created in pre-order.
  created.append(control);

  if (!node.children.isEmpty()) {
    if (auto* container = dynamic_cast<CContainerUI*>(control)) {
      // A child that fails is skipped; its siblings are still parsed.
      for (const XmlNode& child : node.children) Parse(child, container, created);
    } else {
      LogUi(QStringLiteral("line %1: \"%2\" holds no children; they are ignored").arg(node.line).arg(node.tag));
    }
  }
  if (manager_) {
    // The defaults are applied before the element's own attributes, so an attribute written on the
    // element wins over a <Default> value.
    const QString defaults = manager_->GetDefaultAttributeList(node.tag);
    if (!defaults.isEmpty()) control->SetAttributeList(defaults);
  }
  for (const auto& [key, value] : node.attributes) control->SetAttribute(key, value);
  // The finished subtree joins its parent last, so that it is laid out once and not at every child.
  if (parent) parent->Add(control);
  return control;
}

}  // namespace vui
