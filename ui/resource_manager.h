#pragma once
// Where the skin lives, which file a resource name stands for ("res.xml"), and the texts of the
// current language by text id.
#include <QHash>
#include <QString>

#include "ui/ui_defs.h"

namespace vui {

class CResourceManager {
 public:
  static CResourceManager& Instance();

  // The skin folder; relative file names in layouts and image strings are taken from here.
  void SetResourcePath(const QString& path);
  QString GetResourcePath() const { return resourcePath_; }

  // Reads the resource list (by default "res.xml" in the skin folder). Returns false when the file is
  // missing or malformed; names already known stay known.
  bool LoadResource(const QString& fileName = QStringLiteral("res.xml"));
  // The file a resource name maps to (names compared without regard to case), or empty.
  QString GetResourceFile(const QString& name) const;
  // A resource name, a skin-relative file or an absolute path, as an absolute path.
  QString ResolvePath(const QString& nameOrFile) const;
  void Release();

  // Language files: <Language><Text id="…" value="…"/>…</Language>, relative to the language folder.
  void SetLanguagePath(const QString& path) { languagePath_ = path; }
  QString GetLanguagePath() const { return languagePath_; }
  bool LoadLanguage(const QString& fileName);
  void SetLanguage(const QString& name) { languageName_ = name; }
  QString GetLanguage() const { return languageName_; }
  // The text of an id: the loaded language first, then the text query interface, else the id itself.
  QString GetText(const QString& textId, const QString& controlClass = QString()) const;
  void SetTextQueryInterface(IQueryControlText* query) { textQuery_ = query; }
  // Every control that shows a text by id takes its text again (after a language switch).
  void ReloadText();

 private:
  CResourceManager() = default;
  QString resourcePath_;
  QString languagePath_;
  QString languageName_;
  QHash<QString, QString> resources_;  // lower-case name -> file
  QHash<QString, QString> texts_;
  IQueryControlText* textQuery_ = nullptr;
};

}  // namespace vui
