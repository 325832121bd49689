#include "app/language_texts.h"

#include <QDir>
#include <QFileInfo>

#include "ui/xml_tree.h"
#include "logging/log.h"

namespace vizor {

void LanguageTexts::load(const QString& languageDir, const QString& languageFile) {
    texts_.clear();
    const QDir folder(languageDir + QLatin1Char('/') + QFileInfo(languageFile).completeBaseName());
    const QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        vui::XmlNode root;
        QString error;
        // A file that fails to parse is logged and skipped; the others still load.
        if (!vui::ReadXmlFile(folder.filePath(name), root, &error)) {
            logging::text("language file skipped: " + error.toStdString());
            continue;
        }
        for (const vui::XmlNode& node : root.children) {
            const QString id = node.Attribute(QStringLiteral("id"));
            // Nodes without an id are ignored, and the first file to define an id keeps it.
            if (!id.isEmpty() && !texts_.contains(id)) {
                texts_.insert(id, node.Attribute(QStringLiteral("value")));
            }
        }
    }
}

// The control class does not affect the answer; an unknown id gives an empty string.
QString LanguageTexts::QueryControlText(const QString& textId, const QString& controlClass) {
    (void)controlClass;
    return texts_.value(textId);
}

}  // namespace vizor
