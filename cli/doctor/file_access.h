#pragma once
// Whether a user may read and write a file, worked out from its owner, mode and POSIX ACL, so the
// answer also says why (and holds for a user other than the one running the check).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/doctor/doctor.h"

namespace vizor::cli::doctor {

struct AclEntry {
    enum Tag : uint16_t { userObj = 0x01, user = 0x02, groupObj = 0x04, group = 0x08, mask = 0x10, other = 0x20 };
    uint16_t tag = 0;
    uint16_t perm = 0;  // 4 read, 2 write, 1 execute
    uint32_t id = 0;
};

struct FileFacts {
    bool exists = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::vector<AclEntry> acl;  // empty: none beyond the mode
};

FileFacts readFileFacts(const std::string& path);

// The kernel's encoding of the "system.posix_acl_access" attribute (version 2).
std::vector<AclEntry> decodeAcl(const std::string& bytes);
std::string encodeAcl(const std::vector<AclEntry>& entries);

struct AccessVerdict {
    bool granted = false;
    std::string how;  // "you own it", "an ACL entry for you", "group plugdev", "open to everyone", or why not
};

// `wanted`: 4 read, 2 write, 1 execute/search, or'ed.
AccessVerdict evaluateAccess(const FileFacts& file, const User& user, unsigned wanted);

std::string userName(uid_t uid);
std::string groupName(gid_t gid);
// "0660 root:plugdev"
std::string describeMode(const FileFacts& file);

}  // namespace vizor::cli::doctor
