#pragma once
// Three-way merge of a document section: what this program changed since it read the file is
// put into what the file holds now, leaving everything else as the other program wrote it.

#include <json/value.h>

namespace vizor {

// Puts into `theirs` every member or element where `ours` differs from `base` (the value both
// started from). Objects are merged member by member and arrays of equal length element by
// element; any other change replaces the value whole.
void mergeChanges(const Json::Value& base, const Json::Value& ours, Json::Value& theirs);

}  // namespace vizor
