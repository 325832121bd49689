#pragma once
// What the skin window hands the main window: a background colour or a picture.

#include <QString>

#include <cstdint>

namespace vizor {

struct SkinChange {
    bool isColor = false;
    std::uint32_t color = 0;  // ARGB
    QString image;            // skin-relative or absolute
};

}  // namespace vizor
