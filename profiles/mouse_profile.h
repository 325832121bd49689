#pragma once
// The mouse's profile: DPI stages, the active stage and the system settings record.

#include <vector>

#include "profiles/basic_profile.h"

namespace vizor {

class CMouseProfiledata : public CBasicProfiledata {
public:
    // Parsed stages overwrite the held ones by position; held stages beyond them stay.
    std::vector<DpiStage> readDpiStages();
    void writeDpiStages(const std::vector<DpiStage>& stages);
    void writeActiveDpiStage(int stage);
    int activeDpiStage() const { return activeDpiStage_; }

    MouseSystemStages readMouseSystem();
    void writeMouseSystem(const MouseSystemStages& record);

private:
    std::vector<DpiStage> dpiStages_;
    int activeDpiStage_ = 0;
    MouseSystemStages mouseSystem_{};
};

}  // namespace vizor
