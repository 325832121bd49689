#pragma once
// What "reset everything" restores besides a device's own profile: the colour palette file is
// removed and "AudioFile.json" is put back from the delivered defaults.

namespace vizor {

void resetSharedSuiteFiles();

}  // namespace vizor
