#include "data/network_time.h"

#include <array>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/time_helper.h"
#include "platform/log.h"
#include "platform/ntp_packet.h"
#include "platform/page.h"
#include "platform/time.h"
#include "platform/udp_socket.h"
#include "platform/wake.h"

std::atomic<NetworkTime*> NetworkTime::instance{nullptr};
std::mutex NetworkTime::locker;

namespace {
using plat::ntp::kPacketSize;
using plat::ntp::ReadBigEndian;
constexpr std::uint8_t kClientRequest = 0x1B;  // leap indicator 0, version 3, mode 3 (client)

// A random, never-zero mark the server must echo back: an answer that does
// not carry it was not made for this request.
std::uint64_t RequestMark() {
    std::random_device source;
    std::uint64_t mark = 0;
    while (mark == 0) mark = (std::uint64_t{source()} << 32) | source();
    return mark;
}

// Why a datagram is not the answer to our request; each kind is logged once a query.
enum class Skip { NotFromServer, Short, Mode, KissOfDeath, Unsynchronised, ZeroTransmit, NotOurs };
constexpr std::size_t kSkipKinds = static_cast<std::size_t>(Skip::NotOurs) + 1;

struct Rejection {
    Skip kind;
    std::string why;
};

// The first check the datagram fails.
std::optional<Rejection> CheckAnswer(const std::array<std::uint8_t, kPacketSize>& answer,
                                     const plat::UdpSocket::Datagram& got, std::uint64_t mark) {
    if (!got.fromPeer) return Rejection{Skip::NotFromServer, "not sent by the time server"};
    if (got.length < kPacketSize)
        return Rejection{Skip::Short, std::to_string(got.length) + " bytes, fewer than 48"};
    if ((answer[0] & 0x07) != 4)
        return Rejection{Skip::Mode, "mode " + std::to_string(answer[0] & 0x07) + ", not 4"};
    if (answer[1] == 0) return Rejection{Skip::KissOfDeath, "stratum 0 (kiss-o'-death)"};
    if ((answer[0] >> 6) == 3)
        return Rejection{Skip::Unsynchronised, "leap indicator 3 (unsynchronised)"};
    if (ReadBigEndian(&answer[40], 8) == 0)
        return Rejection{Skip::ZeroTransmit, "transmit time stamp is zero"};
    if (ReadBigEndian(&answer[24], 8) != mark)
        return Rejection{Skip::NotOurs, "originate time stamp is not ours"};
    return std::nullopt;
}

// Waits until the deadline for the first datagram that answers our request;
// the others are skipped, each kind noted once. Throws when none came in time.
std::array<std::uint8_t, kPacketSize> ReceiveAnswer(
    plat::UdpSocket& socket, const std::array<std::uint8_t, kPacketSize>& request,
    std::uint64_t mark, int timeoutMs, std::vector<std::string>& skipNotes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::bitset<kSkipKinds> noted;
    int skipped = 0;
    for (;;) {
        // Bytes a shorter datagram leaves uncovered keep what was sent.
        std::array<std::uint8_t, kPacketSize> answer = request;
        const auto got = socket.Receive(answer, deadline);
        if (!got) {
            throw std::runtime_error(
                "UDP: no answer from " + socket.peer() + " within " + std::to_string(timeoutMs) +
                " ms" +
                (skipped ? ", " + std::to_string(skipped) + " datagrams skipped" : std::string()));
        }
        const auto problem = CheckAnswer(answer, *got, mark);
        if (!problem) return answer;
        ++skipped;
        const auto kind = static_cast<std::size_t>(problem->kind);
        if (!noted[kind]) {
            noted[kind] = true;
            skipNotes.push_back(problem->why);
        }
    }
}

// What the query's thread found out. It logs nothing and touches no game state:
// the main thread reports it all when it takes the outcome.
struct Outcome {
    std::optional<std::int64_t> millis;  // the transmit time in ms since 1900-01-01 00:00:00 UTC
    std::string error;                   // why there is none
    std::vector<std::string> skipNotes;  // datagrams that were not the answer, one per kind
};

Outcome AskTimeServer(const std::string& host, std::uint16_t port, int timeoutMs) {
    Outcome outcome;
    try {
        std::array<std::uint8_t, kPacketSize> buffer{};
        buffer[0] = kClientRequest;
        const std::uint64_t mark = RequestMark();
        plat::ntp::PutTimestamp(&buffer[40], mark);

        plat::UdpSocket socket = plat::UdpSocket::Connect(host, port);
        socket.Send(buffer);
        buffer = ReceiveAnswer(socket, buffer, mark, timeoutMs, outcome.skipNotes);

        std::uint64_t seconds = ReadBigEndian(&buffer[40], 4);
        // The 32-bit seconds wrap on 2036-02-07 06:28:16 UTC: with the top bit
        // clear they count from there (RFC 4330, section 3).
        if ((seconds & 0x80000000) == 0) seconds += std::uint64_t{1} << 32;
        const std::uint64_t fraction = ReadBigEndian(&buffer[44], 4);
        outcome.millis = static_cast<std::int64_t>(seconds * 1000 + ((fraction * 1000) >> 32));
    } catch (const std::exception& e) {
        outcome.error = e.what();
    } catch (...) {
        outcome.error = "未知错误";
    }
    return outcome;
}
}  // namespace

// Finished by whatever asks the server (here a thread; a web page would read an
// HTTP Date header); the main thread takes it the same way.
struct NetworkTime::Query {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Outcome> outcome;  // set once, by the query's thread

    void Finish(Outcome result) {
        {
            // The wake-up goes out before the main thread can see the outcome: what it
            // does next (bringing up sound on the title, say) may start SDL systems, and
            // SDL takes no event from another thread while it does.
            std::lock_guard lock(mutex);
            outcome = std::move(result);
            plat::WakeMainLoop();
        }
        done.notify_all();
    }
};

NetworkTime& NetworkTime::Ins() {
    if (NetworkTime* existing = instance.load(std::memory_order_acquire)) return *existing;
    std::lock_guard lock(locker);
    if (!instance.load(std::memory_order_relaxed))
        instance.store(new NetworkTime(), std::memory_order_release);
    return *instance.load(std::memory_order_relaxed);
}

void NetworkTime::InitTime(std::function<void()> _succCall, std::function<void()> _failCall) {
    succCall = std::move(_succCall);
    failCall = std::move(_failCall);
    GetNetworkTime();
}

void NetworkTime::GetNetworkTime() {
    auto query = std::make_shared<Query>();
    query_ = query;
#ifdef __EMSCRIPTEN__
    // No UDP in a browser: the page's server tells the time.
    plat::AskPageForTime(receiveTimeoutMs,
                         [query](std::optional<std::int64_t> millis, std::string why) {
                             Outcome outcome;
                             outcome.millis = millis;
                             outcome.error = std::move(why);
                             query->Finish(std::move(outcome));
                         });
    return;
#endif
    try {
        // Detached: quitting must not wait out a silent server, and the thread
        // holds nothing but its own copies and its query.
        std::thread([query, host = TIME_SERVER_URL, port = timeServerPort,
                     timeoutMs = receiveTimeoutMs] {
            query->Finish(AskTimeServer(host, port, timeoutMs));
        }).detach();
    } catch (const std::exception& e) {
        Outcome none;
        none.error = std::string("no thread for the query: ") + e.what();
        query->Finish(std::move(none));
    }
}

bool NetworkTime::DeliverAnswer() {
    if (!query_) return false;
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(query_->mutex);
        outcome.swap(query_->outcome);
    }
    if (!outcome) return false;
    query_.reset();  // the callbacks may query again

    for (const std::string& why : outcome->skipNotes)
        plat::Log::Info(
            "NetworkTime/GetNetworkTime()/跳过一个数据报：time server answer rejected: " + why);
    bool answered = false;  // tells a bad query from a failing succCall in the log
    const auto fail = [this, &answered](const std::string& reason) {
        plat::Log::Error(std::string("NetworkTime/GetNetworkTime()/") +
                         (answered ? "成功回调出错：" : "请求网络时间失败：") + reason);
        if (failCall) failCall();
    };
    if (!outcome->millis) {
        fail(outcome->error);
        return true;
    }
    try {
        // The transmit time is universal; eight hours more make it read as UTC+8.
        const DateTime serverTime = DateTime(1900, 1, 1) +
                                    std::chrono::milliseconds(*outcome->millis) +
                                    std::chrono::hours(8);
        const DateTime localTime = DateTime::Now();
        const std::int64_t serverSeconds = TimeHelper::DateTimeSecs(serverTime);
        initTime = serverTime;
        initLocalTime = localTime;
        initTimeSec = serverSeconds;

        answered = true;
        if (succCall) succCall();
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("未知错误");
    }
    return true;
}

bool NetworkTime::WaitForAnswer(double timeoutSeconds) const {
    const std::shared_ptr<Query> query = query_;
    if (!query) return true;
    std::unique_lock lock(query->mutex);
    return query->done.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                [&query] { return query->outcome.has_value(); });
}

DateTime NetworkTime::Now() const {
    const auto elapsed = static_cast<std::int64_t>(plat::Time::realtimeSinceStartup());
    return initTime + std::chrono::seconds(elapsed);
}

std::int64_t NetworkTime::NowStamp() const {
    return initTimeSec + static_cast<std::int64_t>(plat::Time::realtimeSinceStartup());
}

DateTime NetworkTime::GetCurrentTime() const {
    return initTime + (DateTime::Now() - initLocalTime);
}

DateTime NetworkTime::GetDay(int day) const {
    return GetCurrentTime().Date() + std::chrono::days(day);
}

void SetTimeServer(const std::string& host, std::uint16_t port) {
    NetworkTime& clock = NetworkTime::Ins();
    clock.TIME_SERVER_URL = host;
    clock.timeServerPort = port;
}
