#pragma once
// The network clock: one SNTP query at start-up gives a date and time the
// player cannot move by setting the phone's clock; from then on the engine's
// monotonic clock carries it forward. The query runs off the main thread, so
// frames go on while the server takes its time; its outcome is taken on the
// main thread, where the callbacks run.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "data/date_time.h"

class NetworkTime {
  public:
    static constexpr const char* DEFAULT_TIME_SERVER = "pool.ntp.org";
    static constexpr std::uint16_t DEFAULT_TIME_SERVER_PORT = 123;
    static constexpr int RECEIVE_TIMEOUT_MS = 5000;

    // Created on the first call and kept in the engine's context (under its lock).
    static NetworkTime& Ins();

    std::function<void()> failCall;
    std::function<void()> succCall;
    std::string TIME_SERVER_URL = DEFAULT_TIME_SERVER;  // host name of the time server
    std::uint16_t timeServerPort = DEFAULT_TIME_SERVER_PORT;
    int receiveTimeoutMs = RECEIVE_TIMEOUT_MS;  // tests shorten it
    DateTime initTime;             // the server's transmit time, as wall-clock time at UTC+8
    DateTime initLocalTime;        // the device's clock right after the answer
    std::int64_t initTimeSec = 0;  // initTime in seconds since the local epoch

    // Stores the callbacks, then queries.
    void InitTime(std::function<void()> _succCall, std::function<void()> _failCall);
    // Sends the query and returns at once. The name look-up and the wait of up to
    // receiveTimeoutMs for the answer run on a thread of their own, which wakes
    // the frame loop when they are over. A query still out is dropped. While the
    // query is out, the engine's pre-frame services include DeliverAnswer.
    void GetNetworkTime();
    // Main thread: when the outcome is in, takes the answer and runs succCall, or
    // failCall when anything failed (succCall throwing included), and returns true.
    // An error thrown by failCall goes to the caller.
    bool DeliverAnswer();
    // Blocks until the outcome is in (at once with no query out); false on time-out.
    // Headless runs wait before each frame, so the answer lands on the same frame
    // on every run.
    bool WaitForAnswer(double timeoutSeconds) const;
    bool querying() const { return query_ != nullptr; }
    // Forgets the query out, if any: its outcome is never delivered (a run ending early).
    void DropQuery();

    // initTime plus the whole seconds of real time since the program started.
    DateTime Now() const;
    // initTimeSec plus the same seconds.
    std::int64_t NowStamp() const;
    // initTime plus the device clock's advance since the answer; follows changes of the device
    // clock.
    DateTime GetCurrentTime() const;
    // Midnight of GetCurrentTime()'s day, moved by that many days.
    DateTime GetDay(int day) const;

  private:
    struct Query;
    NetworkTime() = default;
    void StopDelivery();
    std::shared_ptr<Query> query_;  // the query out, shared with its thread
    std::size_t delivery_ = 0;      // the engine's service that takes the outcome, if any
};

// Points the network clock at another time server (the app's --time-server option).
void SetTimeServer(const std::string& host,
                   std::uint16_t port = NetworkTime::DEFAULT_TIME_SERVER_PORT);
