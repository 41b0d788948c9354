#pragma once

#include <functional>
#include <netinet/in.h>
#include <optional>
#include <string>

namespace platform {

class StopSignal;

// Looks a host name up to its first IPv4 address; none when the name is unknown.
using Ipv4Resolver = std::function<std::optional<in_addr>(const std::string& host)>;

// The system's resolver (getaddrinfo).
std::optional<in_addr> resolveIpv4(const std::string& host);

// The resolver of look-ups that name none: resolveIpv4. Test seam: a test may put another in.
extern Ipv4Resolver defaultIpv4Resolver;

// resolve(host) on a thread of its own, so that a raised stop abandons the wait at once: the
// look-up is then left behind and ends by itself, touching nothing of the caller's. None when
// the name is unknown or stop was raised.
std::optional<in_addr> lookUpIpv4(const std::string& host, const StopSignal* stop,
    const Ipv4Resolver& resolve = defaultIpv4Resolver);

} // namespace platform
