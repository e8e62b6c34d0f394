// Serves the machine's clock over SNTP on 127.0.0.1, for playing without
// internet: time_responder [--port N]. Prints the port, runs until SIGINT or SIGTERM.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "platform/sntp_responder.h"

namespace {
// Raised in OnStopSignal and polled by main, which leaves its wait loop at the next 100 ms check.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnStopSignal(int) {
    g_stop = true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: time_responder [--port N]   (N from 0 to 65535; 0: any free port)\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        // The second test catches a last --port with no value before argv[++i] is read.
        if (std::strcmp(argv[i], "--port") != 0 || i + 1 >= argc) return Usage();
        try {
            std::size_t used = 0;
            port = std::stol(argv[++i], &used);
            // stol stops at the first character it cannot use: for "80x", used is 2 and argv[i][2]
            // is 'x', so the text is refused. The range check keeps the uint16_t cast below
            // lossless.
            if (argv[i][used] != '\0' || port < 0 || port > 65535) return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    try {
        plat::SntpResponder responder(static_cast<std::uint16_t>(port));
        std::printf("%u\n", static_cast<unsigned>(responder.port()));
        // Piped stdout is normally buffered, so without the flush a reader on a pipe would not get
        // the port until the program ends.
        std::fflush(stdout);
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "time_responder: %s\n", e.what());
        return 1;
    }
    return 0;
}
