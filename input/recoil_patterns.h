#pragma once
// The four recoil patterns of the mouse ("ShootData_" + gun + ".Shoot" in its folder, factory
// copies in the delivered data folder): 30 shots of 6 events each, edited shot by shot and
// downloaded as one image in the macro image's layout.

#include <optional>
#include <string>
#include <vector>

#include "input/macro_event.h"

namespace vizor {

inline constexpr int kRecoilGuns = 4;
inline constexpr int kRecoilShots = 30;
inline constexpr int kEventsPerShot = 6;
inline constexpr int kMaxRecoilMove = 255;  // a move is one device byte

struct RecoilShot {
    int x = 0;
    bool left = false;
    int y = 0;
    bool up = false;
    int delay = 0;
    bool operator==(const RecoilShot&) const = default;
};

class RecoilPatterns {
public:
    // Both folders end in "/".
    RecoilPatterns(std::string folder, std::string defaultFolder);

    static int clampGun(int gun);
    static int clampShot(int shot);
    std::string gunPath(int gun) const;
    std::string defaultGunPath(int gun) const;

    // The gun's events; a missing file is first seeded from the factory copy, and reads as no
    // events when there is none.
    std::vector<MacroEvent> events(int gun) const;
    RecoilShot shot(int gun, int shot) const;
    // Rewrites the six events of the shot (the pattern grows with empty shots up to it). False
    // for moves outside 0-255 or a delay outside 0-65535, or when the file cannot be written.
    bool setShot(int gun, int shot, const RecoilShot& value);
    // Copies the factory file over the gun's file.
    bool reset(int gun);
    // Copies a file over the gun's file, byte for byte; refused when it is not a pattern file
    // (a JSON object with an "Events" array) or its image would not fit.
    bool importFile(int gun, const std::string& path);
    bool exportFile(int gun, const std::string& path) const;

    // The download image: four blocks in gun order. Nothing when it would not fit the 16-bit
    // size field.
    std::optional<std::vector<uint8_t>> image() const;

private:
    void seed(int gun) const;
    std::string folder_;
    std::string defaultFolder_;
};

// The six events of a shot.
std::vector<MacroEvent> shotEvents(const RecoilShot& shot);

}  // namespace vizor
