#pragma once
// Texts that device pages bring along. The shell's texts of a language are in its language file
// ("lan_cn.xml"); a page adds its own ids in a file of the folder named after the language file
// ("lan_cn/mouse.xml", same format). They are answered when the language file has no such id.

#include <QHash>
#include <QString>

#include "ui/ui_defs.h"

namespace vizor {

class LanguageTexts : public vui::IQueryControlText {
public:
    // Reads every "*.xml" of `languageDir`/<stem of languageFile>/; earlier ids win over later files.
    void load(const QString& languageDir, const QString& languageFile);
    QString QueryControlText(const QString& textId, const QString& controlClass) override;
    int count() const { return static_cast<int>(texts_.size()); }

private:
    QHash<QString, QString> texts_;
};

}  // namespace vizor
