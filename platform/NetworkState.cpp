/*
 * Walks the system's interface addresses and stops at the first that counts as connected.
 */
#include "platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

bool IsConnectedInterface(const ifaddrs& entry)
{
    // An interface without an address can be listed with a null pointer.
    if (!entry.ifa_addr)
        return false;
    const int family = entry.ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6)
        return false;
    const unsigned flags = entry.ifa_flags;
    if (flags & IFF_LOOPBACK)
        return false;
    // An interface can be up without running, as with an unplugged cable.
    return (flags & IFF_UP) && (flags & IFF_RUNNING);
}

}

bool SystemNetworkState::isOnline()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool online = false;
    for (const ifaddrs* entry = list; entry && !online; entry = entry->ifa_next)
        online = IsConnectedInterface(*entry);
    freeifaddrs(list);
    return online;
}
