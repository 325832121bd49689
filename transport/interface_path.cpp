/*
 * Builds interface paths from a node, ids and numbers, and takes the node back out of a path.
 */
#include "transport/interface_path.h"

#include <cstdio>

namespace vizor {

std::string makeInterfacePath(std::string_view node, uint16_t vid, uint16_t pid, int interfaceNumber, int collectionNumber) {
    char suffix[64];
    // E.g. vid 0x320F, pid 0x2273, interface 1, collection 4 append
    // "?vid_320f&pid_2273&mi_01&col04" to the node.
    int n = std::snprintf(suffix, sizeof suffix, "?vid_%04x&pid_%04x", unsigned(vid), unsigned(pid));
    if (interfaceNumber >= 0)
        n += std::snprintf(suffix + n, sizeof suffix - size_t(n), "&mi_%02x", unsigned(interfaceNumber & 0xFFFF));
    if (collectionNumber > 0)
        std::snprintf(suffix + n, sizeof suffix - size_t(n), "&col%02x", unsigned(collectionNumber & 0xFFFF));
    std::string path(node);
    path += suffix;
    return path;
}

std::string_view interfaceNode(std::string_view path) {
    // Without a '?', the whole path is returned.
    return path.substr(0, path.find('?'));
}

}  // namespace vizor
