/*
 * Converts the four music styles between MusicStyles and the "AudioLightInfo" object.
 * MusicStyleFile keeps the whole user document in document_, so a save rewrites only these keys.
 * load reads the user file and falls back to seeded() when the file cannot be used. It also
 * records a notice for any problem other than a missing file. save writes into the document held
 * since then, and takeNotices hands each notice over once.
 */
#include "profiles/music_styles.h"

#include <algorithm>

#include "profiles/json_file_store.h"
#include "profiles/safe_file.h"

namespace vizor {
namespace {

constexpr std::array<const char*, kMusicStyleCount> kDefaultNames{"第一组", "第二组", "第三组", "第四组"};
constexpr std::array<char, 3> kChannels{'R', 'G', 'B'};
// The delivered file's steps: red, green, blue and white.
constexpr std::array<std::array<uint8_t, 3>, kMusicStyleCount> kBuiltInSteps{{{9, 0, 0}, {0, 9, 0}, {0, 0, 9}, {9, 9, 9}}};

std::string nameKey(int style) { return "nStyleName" + std::to_string(style + 1); }
// Names count from 1 and steps from 0: nameKey(0) is "nStyleName1" and stepKey('G', 2) is
// "nStyleG2".
std::string stepKey(char channel, int style) { return std::string("nStyle") + channel + std::to_string(style); }

bool hasStyles(const Json::Value& document) {
    // document is const here, so these lookups never add members.
    return document.isObject() && document["Device"].isObject() && document["Device"]["AudioLightInfo"].isObject();
}

}  // namespace

std::string defaultMusicStyleName(int style) {
    return style >= 0 && style < kMusicStyleCount ? kDefaultNames[static_cast<size_t>(style)] : std::string();
}

MusicStyles builtInMusicStyles() {
    MusicStyles out;
    for (int i = 0; i < kMusicStyleCount; ++i)
        out.styles[static_cast<size_t>(i)] = MusicStyle{defaultMusicStyleName(i), kBuiltInSteps[static_cast<size_t>(i)]};
    return out;
}

MusicStyles musicStylesFromJson(const Json::Value& info) {
    MusicStyles out = builtInMusicStyles();
    if (!info.isObject())
        return out;
    if (const Json::Value& v = info["nAudioStyle"]; v.isIntegral())
        out.selected = static_cast<int>(std::clamp<Json::Int64>(v.asInt64(), 0, kMusicStyleCount - 1));
    for (int i = 0; i < kMusicStyleCount; ++i) {
        MusicStyle& style = out.styles[static_cast<size_t>(i)];
        // An empty name keeps the default rather than blanking the style.
        if (const Json::Value& v = info[nameKey(i)]; v.isString() && !v.asString().empty())
            style.name = v.asString();
        for (size_t c = 0; c < kChannels.size(); ++c)
            if (const Json::Value& v = info[stepKey(kChannels[c], i)]; v.isIntegral())
                style.steps[c] = static_cast<uint8_t>(std::clamp<Json::Int64>(v.asInt64(), 0, kMusicStepMax));
    }
    return out;
}

void writeMusicStylesJson(const MusicStyles& styles, Json::Value& info) {
    if (!info.isObject())
        info = Json::Value(Json::objectValue);
    info["nAudioStyle"] = styles.selected;
    for (int i = 0; i < kMusicStyleCount; ++i) {
        const MusicStyle& style = styles.styles[static_cast<size_t>(i)];
        info[nameKey(i)] = style.name;
        for (size_t c = 0; c < kChannels.size(); ++c)
            info[stepKey(kChannels[c], i)] = style.steps[c];
    }
}

MusicStyleFile::MusicStyleFile(std::string userFile, std::string defaultFile)
    : userFile_(std::move(userFile)), defaultFile_(std::move(defaultFile)) {}

Json::Value MusicStyleFile::seeded() {
    const JsonFileStore store;
    // Unlike the user file, the delivered copy may be reached through a symbolic link, and any
    // read failure simply yields null.
    Json::Value document = store.readJsonDocument(defaultFile_, FileAccess::anywhere).value;
    if (!hasStyles(document)) {
        document = Json::Value(Json::objectValue);
        writeMusicStylesJson(builtInMusicStyles(), document["Device"]["AudioLightInfo"]);
    }
    // A failed write leaves nothing half-written; the styles are used for this run anyway.
    store.writeJsonFileReporting(userFile_, document);
    return document;
}

MusicStyles MusicStyleFile::load() {
    const JsonRead read = JsonFileStore().readJsonDocument(userFile_);
    if (read.ok() && hasStyles(read.value)) {
        document_ = read.value;
    } else {
        // A missing file is the normal first run and is seeded without a notice.
        if (read.problem != FileProblem::missing) {
            // A file that parsed but lacks the Device and AudioLightInfo objects is reported as
            // wrongShape.
            const char* why = read.ok() ? fileProblemText(FileProblem::wrongShape) : fileProblemText(read.problem);
            // The file is moved aside before seeding, because seeded() writes over userFile_.
            const std::string aside = keepAside(userFile_);
            notices_.push_back(std::string(kMusicStyleFileName) + " could not be used (" + why + ")" +
                               (aside.empty() ? std::string() : "; kept as " + aside) +
                               "; the delivered music styles are used");
        }
        document_ = seeded();
    }
    return musicStylesFromJson(document_["Device"]["AudioLightInfo"]);
}

std::string MusicStyleFile::save(const MusicStyles& styles) {
    // Covers a save before any load: a fresh document holding only the styles is written.
    if (!hasStyles(document_)) {
        document_ = Json::Value(Json::objectValue);
        document_["Device"]["AudioLightInfo"] = Json::Value(Json::objectValue);
    }
    writeMusicStylesJson(styles, document_["Device"]["AudioLightInfo"]);
    return JsonFileStore().writeJsonFileReporting(userFile_, document_);
}

std::vector<std::string> MusicStyleFile::takeNotices() {
    std::vector<std::string> out;
    // Swapping leaves notices_ empty, so each notice is returned only once.
    out.swap(notices_);
    return out;
}

}  // namespace vizor
