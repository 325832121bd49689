#pragma once
// The skin's fonts, loaded for this process only and released in reverse order. The face names
// the skin and the language table use resolve to freely licensed stand-ins (docs/fonts.md).

#include <QList>
#include <QString>

namespace vizor {

class PrivateFonts {
public:
    // Loads those of the four fonts that are in `dataDir`/Font; the others are reached through the
    // face substitutions (their system stand-ins). A font that cannot be loaded is skipped.
    explicit PrivateFonts(const QString& dataDir);
    ~PrivateFonts();
    PrivateFonts(const PrivateFonts&) = delete;
    PrivateFonts& operator=(const PrivateFonts&) = delete;

    int loadedCount() const;

    // What a face name of the skin resolves to ("汉仪菱心体简" -> "Noto Sans CJK SC").
    static QString resolvedFamily(const QString& face);

private:
    QList<int> ids_;  // -1 for a font that failed
};

}  // namespace vizor
