// The skin's fonts: only the program's own files are loaded; the faces reach the system's
// stand-ins through substitution.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include "app/private_fonts.h"

namespace vizor {
namespace {

TEST(PrivateFonts, OnlyTheProgramsOwnFilesAreLoaded) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    {
        PrivateFonts none(data.path());
        EXPECT_EQ(none.loadedCount(), 0) << "no system font is parsed a second time";
        EXPECT_FALSE(QFont::substitutes(QStringLiteral("Vozezare")).isEmpty());
        // Qt keeps substitutes in lower case.
        EXPECT_EQ(QFont::substitutes(QStringLiteral("Vozezare")).front().compare(
                      PrivateFonts::resolvedFamily(QStringLiteral("Vozezare")), Qt::CaseInsensitive),
                  0);
    }
    const QString standIn = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!QFile::exists(standIn))
        GTEST_SKIP() << "no font file to stand in for the program's own";
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("Font")));
    ASSERT_TRUE(QFile::copy(standIn, data.path() + QStringLiteral("/Font/Vozezare-Regular.otf")));
    PrivateFonts one(data.path());
    EXPECT_EQ(one.loadedCount(), 1);
}

}  // namespace
}  // namespace vizor
