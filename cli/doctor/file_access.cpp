/*
 * Works out from a file's owner, mode and access ACL whether a given user may use it with the
 * wanted bits, without asking the kernel to try, and gives a sentence saying why. readFileFacts
 * stats the path and decodes the ACL attribute with decodeAcl. evaluateAccess then checks, in
 * turn, the owner, named user entries, the owning and named groups, and finally the other bits.
 * encodeAcl writes the same layout that decodeAcl reads.
 */
#include "cli/doctor/file_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vizor::cli::doctor {
namespace {

constexpr uint32_t kAclVersion = 2;
constexpr size_t kAclHeader = 4;
constexpr size_t kAclEntrySize = 8;

// Reads up to four bytes little-endian, starting at at; the caller keeps at + width inside bytes.
// Example: the bytes 02 00 00 00 read with width 4 give 2.
uint32_t readLittle(const std::string& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

void writeLittle(std::string& bytes, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

bool inGroups(const User& user, gid_t gid) {
    return std::find(user.groups.begin(), user.groups.end(), gid) != user.groups.end();
}

const AclEntry* findEntry(const std::vector<AclEntry>& acl, uint16_t tag) {
    for (const AclEntry& e : acl)
        if (e.tag == tag) return &e;
    return nullptr;
}

}  // namespace

std::vector<AclEntry> decodeAcl(const std::string& bytes) {
    std::vector<AclEntry> entries;
    // A value shorter than the 4-byte header, or with another version, yields no entries, and the
    // file is then judged by its mode alone. A 44-byte value gives 5 entries of 8 bytes each (tag,
    // perm, id); a trailing piece shorter than 8 bytes is ignored.
    if (bytes.size() < kAclHeader || readLittle(bytes, 0, 4) != kAclVersion) return entries;
    for (size_t at = kAclHeader; at + kAclEntrySize <= bytes.size(); at += kAclEntrySize)
        entries.push_back({uint16_t(readLittle(bytes, at, 2)), uint16_t(readLittle(bytes, at + 2, 2)),
                           readLittle(bytes, at + 4, 4)});
    return entries;
}

std::string encodeAcl(const std::vector<AclEntry>& entries) {
    std::string bytes;
    writeLittle(bytes, kAclVersion, 4);
    for (const AclEntry& e : entries) {
        writeLittle(bytes, e.tag, 2);
        writeLittle(bytes, e.perm, 2);
        writeLittle(bytes, e.id, 4);
    }
    return bytes;
}

FileFacts readFileFacts(const std::string& path) {
    FileFacts facts;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return facts;
    facts.exists = true;
    facts.owner = info.st_uid;
    facts.group = info.st_gid;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    facts.mode = info.st_mode & 07777;
    char buffer[1024];
    // A missing attribute, or one larger than the buffer, makes getxattr return -1, and acl then
    // stays empty.
    const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
    if (n > 0) facts.acl = decodeAcl(std::string(buffer, size_t(n)));
    return facts;
}

AccessVerdict evaluateAccess(const FileFacts& file, const User& user, unsigned wanted) {
    if (!file.exists) return {false, "it does not exist"};
    // Root is granted before any permission bit is read.
    if (user.uid == 0) return {true, "you are root"};
    const unsigned ownerBits = (file.mode >> 6) & 7, groupBits = (file.mode >> 3) & 7, otherBits = file.mode & 7;
    const auto grants = [wanted](unsigned bits) { return (bits & wanted) == wanted; };
    // The owner is judged by the owner bits of the mode alone; no ACL entry is consulted for them.
    if (user.uid == file.owner)
        return grants(ownerBits) ? AccessVerdict{true, "you own it"}
                                 : AccessVerdict{false, "you own it, but its mode " + describeMode(file) + " keeps you out"};
    // With an ACL, the mask limits named entries and the owning group; the group bits of the mode
    // are then the mask itself.
    const AclEntry* mask = findEntry(file.acl, AclEntry::mask);
    // Without a mask entry, the limit 7 lets every bit through. Example: a named user entry with
    // perm 6 under a mask of 4 gives 4, so a request for write (2) is refused.
    const unsigned limit = mask ? mask->perm : 7;
    for (const AclEntry& e : file.acl)
        if (e.tag == AclEntry::user && e.id == user.uid)
            return grants(e.perm & limit) ? AccessVerdict{true, "an ACL entry for you"}
                                          : AccessVerdict{false, "its ACL entry for you does not allow it"};
    bool groupMatched = false;
    // With an ACL, the owning group's rights come from its group-object entry, falling back to the
    // mode's group bits when that entry is absent.
    const unsigned owningGroupBits = file.acl.empty() ? groupBits : (findEntry(file.acl, AclEntry::groupObj)
                                                                         ? findEntry(file.acl, AclEntry::groupObj)->perm
                                                                         : groupBits);
    if (inGroups(user, file.group)) {
        groupMatched = true;
        if (grants(owningGroupBits & limit)) return {true, "you are in its group " + groupName(file.group)};
    }
    for (const AclEntry& e : file.acl)
        if (e.tag == AclEntry::group && inGroups(user, gid_t(e.id))) {
            groupMatched = true;
            if (grants(e.perm & limit)) return {true, "an ACL entry for your group " + groupName(gid_t(e.id))};
        }
    // Once any of the user's groups matched the owning group or a named group entry without
    // granting, access is refused here and the other bits are never looked at.
    if (groupMatched) return {false, "its mode " + describeMode(file) + " does not let its group in"};
    // The other bits are not limited by the mask.
    if (grants(otherBits)) return {true, "it is open to everyone"};
    std::string why = "it is " + describeMode(file) + ", you (" + user.name + ") are not in group " +
                      groupName(file.group);
    why += file.acl.empty() ? " and it has no ACL" : " and its ACL has no entry for you";
    return {false, why};
}

std::string userName(uid_t uid) {
    if (const passwd* entry = ::getpwuid(uid)) return entry->pw_name;
    return std::to_string(uid);
}

std::string groupName(gid_t gid) {
    if (const group* entry = ::getgrgid(gid)) return entry->gr_name;
    return std::to_string(gid);
}

std::string describeMode(const FileFacts& file) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(file.mode & 07777));
    return std::string(mode) + " " + userName(file.owner) + ":" + groupName(file.group);
}

}  // namespace vizor::cli::doctor
