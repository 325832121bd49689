/*
 * A single instance maps resource names to files and language text ids to texts. ResolvePath looks
 * a name up in the resource table first, otherwise normalises it as a file name, keeps absolute
 * paths and joins relative ones to the skin folder. LoadResource adds to the names already known,
 * while LoadLanguage replaces the whole text table, but only after a successful read. GetText
 * falls back from the table to the query interface and then to the id itself.
 */
#include "ui/resource_manager.h"

#include <QDir>
#include <QFileInfo>

#include "ui/paint_manager.h"
#include "ui/ui_log.h"
#include "ui/ui_parse.h"
#include "ui/xml_tree.h"

namespace vui {
namespace {

bool ReadXml(const QString& path, XmlNode& doc) {
  QString error;
  if (ReadXmlFile(path, doc, &error)) return true;
  LogUi(error);
  return false;
}

// With no folder set, the file name is returned unchanged and stays relative to the working
// directory.
QString JoinPath(const QString& dir, const QString& file) {
  if (dir.isEmpty()) return file;
  return QDir(dir).filePath(file);
}

}  // namespace

CResourceManager& CResourceManager::Instance() {
  static CResourceManager instance;
  return instance;
}

void CResourceManager::SetResourcePath(const QString& path) { resourcePath_ = NormalisePath(path); }

// Entries without a name or a file are skipped, and a repeated name overwrites the earlier file.
bool CResourceManager::LoadResource(const QString& fileName) {
  XmlNode doc;
  if (!ReadXml(ResolvePath(fileName), doc)) return false;
  for (const XmlNode& e : doc.children) {
    const QString name = e.Attribute(QStringLiteral("name"));
    const QString file = e.Attribute(QStringLiteral("file"));
    if (!name.isEmpty() && !file.isEmpty()) resources_.insert(name.toLower(), NormalisePath(file));
  }
  return true;
}

QString CResourceManager::GetResourceFile(const QString& name) const {
  return resources_.value(name.toLower());
}

// E.g. a known name "logo" gives its mapped file, while "img/a.png" becomes img/a.png inside the
// skin folder.
QString CResourceManager::ResolvePath(const QString& nameOrFile) const {
  QString file = GetResourceFile(nameOrFile);
  if (file.isEmpty()) file = NormalisePath(nameOrFile);
  if (QFileInfo(file).isAbsolute()) return file;
  return JoinPath(resourcePath_, file);
}

void CResourceManager::Release() { resources_.clear(); }

// Relative language files are taken from the language folder, not from the skin folder.
bool CResourceManager::LoadLanguage(const QString& fileName) {
  const QString path = QFileInfo(NormalisePath(fileName)).isAbsolute() ? NormalisePath(fileName)
                                                                        : JoinPath(languagePath_, NormalisePath(fileName));
  XmlNode doc;
  if (!ReadXml(path, doc)) return false;
  QHash<QString, QString> texts;
  for (const XmlNode& e : doc.children) {
    const QString id = e.Attribute(QStringLiteral("id"));
    if (!id.isEmpty()) texts.insert(id, e.Attribute(QStringLiteral("value")));
  }
  // Texts are gathered into a local table first, so a failed read leaves the previous language in
  // place; a repeated id keeps its last value.
  texts_ = std::move(texts);
  return true;
}

QString CResourceManager::GetText(const QString& textId, const QString& controlClass) const {
  const auto it = texts_.constFind(textId);
  if (it != texts_.constEnd()) return *it;
  if (textQuery_) {
    const QString answer = textQuery_->QueryControlText(textId, controlClass);
    if (!answer.isEmpty()) return answer;
  }
  return textId;
}

// Asks every existing paint manager to refresh its controls' texts.
void CResourceManager::ReloadText() {
  for (CPaintManagerUI* pm : CPaintManagerUI::AllManagers()) pm->ReloadText();
}

}  // namespace vui
