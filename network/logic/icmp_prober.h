#pragma once

#include "platform/core/result.h"

#include <QString>

#include <vector>

namespace zr {

// How one target is pinged: the number of echo requests, the gap between their sends, how long each waits for its
// reply, and the bytes of data each carries. pace_us is the least gap between two echo requests of a run of many
// targets, whatever their targets (as fping's interval), so that a large run does not burst.
struct ping_settings
{
    int count = 4;
    int interval_ms = 1000;
    int timeout_ms = 1000;
    int payload_bytes = 32;
    int pace_us = 100;
};

struct echo_reply
{
    bool received = false;
    long long rtt_us = 0;
    int ttl = -1; // -1 when the reply did not say
    bool send_failed = false;
};

// What pinging one target gave. A target that did not resolve has no address and no echoes.
struct ping_report
{
    QString target;       // as given
    QString address;      // the numeric address pinged
    bool by_name = false; // the target was a host name, not an address
    bool ipv6 = false;
    bool resolved = false;
    std::vector<echo_reply> echoes;
};

// Sends real ICMP echo requests. Fails only when no ICMP socket can be opened at all; lost replies and names that
// do not resolve are results, not failures.
class icmp_prober
{
public:
    virtual ~icmp_prober() = default;
    // Whether echoes can be sent at all (both address families), with what to change when they cannot.
    virtual status available() = 0;
    virtual result<ping_report> ping(const QString& target, const ping_settings& settings) = 0;
    // Every target, one report each in the targets' order. This one pings them one after another; the socket prober
    // pings them all at once.
    virtual result<std::vector<ping_report>> ping_all(const std::vector<QString>& targets,
                                                      const ping_settings& settings);
};

// An unprivileged datagram ICMP socket where the system allows it (net.ipv4.ping_group_range), else a raw socket
// where the process may open one (root or CAP_NET_RAW). Safe to use from several threads at once.
//
// ping_all sends the echoes of all targets from a few sockets (one per address family, one more for every 65535
// echoes), each target's echoes on its own schedule (count, interval, timeout as ping() keeps them), the sends of
// the whole run at least pace_us apart, and waits on all the replies at once.
class socket_icmp_prober final : public icmp_prober
{
public:
    status available() override;
    result<ping_report> ping(const QString& target, const ping_settings& settings) override;
    result<std::vector<ping_report>> ping_all(const std::vector<QString>& targets,
                                              const ping_settings& settings) override;
};

icmp_prober& app_icmp_prober();
void set_app_icmp_prober(icmp_prober* prober);

} // namespace zr
