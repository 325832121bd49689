#pragma once
// The music window's styles: four named styles, each a red, green and blue step 0-9, and the
// selected one. They live in "AudioFile.json" in the application data root as
// {"Device": {"AudioLightInfo": {"nAudioStyle", "nStyleName1".."4", "nStyleR0".."nStyleB3"}}}.
// A missing file is seeded from the delivered copy. A damaged one (not JSON, not that shape, not
// a regular file) is never overwritten in place: it is kept aside as "AudioFile.json.bad-<time>",
// the user is told, and the delivered styles are used and written.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace vizor {

inline constexpr int kMusicStyleCount = 4;
inline constexpr int kMusicStepMax = 9;
inline constexpr const char* kMusicStyleFileName = "AudioFile.json";

struct MusicStyle {
    std::string name;
    std::array<uint8_t, 3> steps{};  // red, green, blue: 0-9
    bool operator==(const MusicStyle&) const = default;
};

struct MusicStyles {
    int selected = 0;
    std::array<MusicStyle, kMusicStyleCount> styles;
    bool operator==(const MusicStyles&) const = default;
};

// The name an emptied name edit takes back: "第一组" ... "第四组".
std::string defaultMusicStyleName(int style);
// The styles of the delivered file, for when even that cannot be read.
MusicStyles builtInMusicStyles();

// From the "AudioLightInfo" object: a missing or mistyped key keeps the built-in value; steps
// are held to 0-9 and the selection to 0-3.
MusicStyles musicStylesFromJson(const Json::Value& audioLightInfo);
// Into the "AudioLightInfo" object (its other members stay).
void writeMusicStylesJson(const MusicStyles& styles, Json::Value& audioLightInfo);

class MusicStyleFile {
public:
    // userFile: the application data root's copy; defaultFile: the delivered one.
    MusicStyleFile(std::string userFile, std::string defaultFile);

    // Reads the user's styles, seeding or setting aside the file as described above.
    MusicStyles load();
    // Writes the styles into the document last read (its other members stay). Empty on
    // success, else why nothing was written.
    std::string save(const MusicStyles& styles);
    // What the user must be told (a damaged file kept aside), each once.
    std::vector<std::string> takeNotices();

private:
    Json::Value seeded();

    std::string userFile_, defaultFile_;
    Json::Value document_;
    std::vector<std::string> notices_;
};

}  // namespace vizor
