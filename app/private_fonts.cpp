#include "app/private_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <array>

namespace vizor {
namespace {

// The program's own font files under the data folder, in load order (released in reverse). A
// file that is not there is not replaced by loading a system font again: the face names reach
// the installed stand-ins through the substitutions below (docs/fonts.md), which costs nothing
// at start-up where parsing two CJK collections a second time cost about 100 ms.
constexpr std::array<const char*, 4> kFontFiles{{
    "Font/Simplified_Chinese.ttf",    // CJK display
    "Font/Vozezare-Regular.otf",      // Latin display
    "Font/NotoSansThai-Regular.ttf",  // Latin text
    "Font/NotoSansCJKtc-Regular.otf", // CJK text
}};

struct FaceRow {
    const char* face;    // as the skin and the language table name it
    const char* family;  // the family it resolves to
};

constexpr std::array<FaceRow, 5> kFaces{{
    {"汉仪菱心体简", "Noto Sans CJK SC"},
    {"Vozezare", "DejaVu Sans"},
    {"Noto Sans Thai", "DejaVu Sans"},
    {"Noto Sans CJK TC Regular", "Noto Sans CJK TC"},
    {"Verdana Unicode MS", "DejaVu Sans"},
}};

void installSubstitutions() {
    for (const FaceRow& row : kFaces) {
        const QString face = QString::fromUtf8(row.face);
        if (QFont::substitutes(face).isEmpty()) {
            // CJK fallback after the main family, so mixed texts keep their Chinese glyphs.
            QFont::insertSubstitutions(face, {QString::fromUtf8(row.family), QStringLiteral("Noto Sans CJK SC")});
        }
    }
}

}  // namespace

PrivateFonts::PrivateFonts(const QString& dataDir) {
    for (const char* file : kFontFiles) {
        const QString path = dataDir + QLatin1Char('/') + QString::fromUtf8(file);
        ids_.push_back(QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1);
    }
    installSubstitutions();
}

PrivateFonts::~PrivateFonts() {
    for (auto it = ids_.crbegin(); it != ids_.crend(); ++it) {
        if (*it >= 0) {
            QFontDatabase::removeApplicationFont(*it);
        }
    }
}

int PrivateFonts::loadedCount() const {
    return static_cast<int>(std::count_if(ids_.begin(), ids_.end(), [](int id) { return id >= 0; }));
}

QString PrivateFonts::resolvedFamily(const QString& face) {
    for (const FaceRow& row : kFaces) {
        if (face == QString::fromUtf8(row.face)) {
            return QString::fromUtf8(row.family);
        }
    }
    return face;
}

}  // namespace vizor
