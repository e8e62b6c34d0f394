#pragma once
// A small SNTP server on 127.0.0.1, answering from its own thread with the
// machine's clock: for tests and for playing without internet. It can also be
// told to answer in each of the wrong ways a client must reject.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

class SntpResponder {
  public:
    enum class Answer {
        Proper,          // mode 4, stratum 2, leap indicator 0, originate = the request's transmit
        ShortDatagram,   // the proper answer cut to 47 bytes
        WrongMode,       // mode 5 (broadcast) instead of 4
        StratumZero,     // a kiss-o'-death answer
        Unsynchronised,  // leap indicator 3
        ZeroTransmit,    // transmit time stamp all zero
        WrongOriginate,  // originate time stamp not the request's transmit
        Silent,          // reads the request and answers nothing
        // The proper answer, but first: the same answer from another port of
        // 127.0.0.1, two 5-byte datagrams and an answer to another request.
        AfterJunk,
    };

    // Binds 127.0.0.1 at the port (0: any free port) and starts answering.
    // Throws std::runtime_error when the port cannot be had.
    explicit SntpResponder(std::uint16_t port = 0);
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    std::uint16_t port() const { return port_; }
    void SetAnswer(Answer answer);
    // Transmit time stamp to send instead of the clock's (NTP seconds in the
    // high 32 bits, fraction in the low 32), or nothing for the clock.
    void SetFixedTransmit(std::optional<std::uint64_t> ntpTimestamp);
    // Client requests received so far, answered or not.
    int requestsSeen() const { return requestsSeen_.load(); }
    // Stops answering and joins the thread; also done by the destructor.
    void Stop();

  private:
    void Serve();
    void AnswerRequest(const std::uint8_t* request, const void* from, unsigned fromLength);

    int socket_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> requestsSeen_{0};
    std::mutex settingsMutex_;
    Answer answer_ = Answer::Proper;
    std::optional<std::uint64_t> fixedTransmit_;
    std::thread thread_;
};

}  // namespace plat
