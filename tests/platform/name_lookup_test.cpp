/*
 * Checks lookUpIpv4, which resolves a name to an IPv4 address through the system resolver or one
 * passed in, and gives up once its StopSignal is raised. A resolver that finds nothing gives an
 * empty result, with or without a stop signal.
 */
#include "platform/name_lookup.h"
#include "platform/stop_signal.h"

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using platform::lookUpIpv4;
using platform::StopSignal;
using namespace std::chrono_literals;

TEST(NameLookup, GivesTheResolversAddressOrNone)
{
    StopSignal stop;
    const auto loopback = lookUpIpv4("localhost", &stop);
    ASSERT_TRUE(loopback);
    EXPECT_EQ(ntohl(loopback->s_addr), INADDR_LOOPBACK);
    const auto unknown = [](const std::string&) { return std::optional<in_addr>(); };
    EXPECT_FALSE(lookUpIpv4("nowhere", &stop, unknown));
    EXPECT_FALSE(lookUpIpv4("nowhere", nullptr, unknown));
}

TEST(NameLookup, StopAbandonsALookUpThatHangsAndItEndsSafelyLater)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Shared and captured by value together with released, so the resolver keeps both alive after
    // the block below has ended.
    const auto ended = std::make_shared<std::promise<void>>();
    auto endedLater = ended->get_future();
    // Stands in for a resolver that waits for an unreachable name server.
    const platform::Ipv4Resolver hanging = [released, ended](const std::string&) {
        released.wait();
        ended->set_value();
        return std::optional<in_addr>(in_addr { htonl(INADDR_LOOPBACK) });
    };
    std::optional<std::optional<in_addr>> result;
    {
        StopSignal stop;
        std::thread stopper([&] {
            std::this_thread::sleep_for(100ms);
            stop.raise();
        });
        const auto started = std::chrono::steady_clock::now();
        // The stopper raises the signal after about 100 ms; the look-up must return within 2 s
        // with no address while the resolver is still blocked.
        result = lookUpIpv4("slow.example", &stop, hanging);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        stopper.join();
    } // the stop signal and the caller's frame are gone before the look-up ends
    EXPECT_FALSE(*result);
    // Releasing the resolver lets the abandoned call run on; ended being set within 5 s shows it
    // reached its end.
    release.set_value();
    EXPECT_EQ(endedLater.wait_for(5s), std::future_status::ready);
}
