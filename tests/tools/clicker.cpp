// Clicks a window through libxdo, in-process, so a click costs microseconds
// rather than the milliseconds of starting one xdotool per click.
//
//   clicker latency COUNT WINDOW:PORT...  one click at a time, each window once
//                                         a round in a shuffled order, COUNT
//                                         rounds; prints for each
//                                         the window's index and the
//                                         microseconds from the click to its
//                                         datagram on 127.0.0.1:PORT
//   clicker burst WINDOW COUNT            COUNT clicks as fast as libxdo makes them
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <xdo.h>
}

#include "LoopbackReceiver.h"

namespace {

struct Target {
    Window window;
    std::uint16_t port;
};

// Puts the pointer in the middle of the window: clicks land there.
void pointAt(const xdo_t* xdo, Window window) {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    Screen* screen = nullptr;
    xdo_get_window_location(xdo, window, &x, &y, &screen);
    xdo_get_window_size(xdo, window, &width, &height);
    xdo_move_mouse(xdo, x + static_cast<int>(width / 2), y + static_cast<int>(height / 2), 0);
    XSync(xdo->xdpy, False);
}

// Clicks each window in turn, count rounds, and prints "INDEX MICROSECONDS"
// for each click: the window's place in the list and the time from the
// click to its datagram. Taking turns lets drift weigh on all alike.
int latency(const xdo_t* xdo, const std::vector<Target>& targets, int count) {
    std::vector<std::unique_ptr<LoopbackReceiver>> receivers;
    for (const Target& target : targets) {
        receivers.push_back(std::make_unique<LoopbackReceiver>(target.port, 4 * 1024 * 1024));
        if (!receivers.back()->isBound()) {
            std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", target.port);
            return 2;
        }
    }
    // Each round in an order of its own: no window always follows the same
    // one. Seeded, so that runs click alike.
    std::mt19937 shuffler(1);
    std::vector<std::size_t> order(targets.size());
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < count; ++i) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const std::size_t t : order) {
            pointAt(xdo, targets[t].window);
            // Lets the program go back to waiting, as between a user's clicks.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto clicked = std::chrono::steady_clock::now();
            xdo_mouse_down(xdo, CURRENTWINDOW, 1);
            XFlush(xdo->xdpy);
            if (receivers[t]->receive(2000).empty()) {
                std::fprintf(stderr, "no datagram for click %d of window %zu\n", i, t);
                return 1;
            }
            const auto received = std::chrono::steady_clock::now();
            xdo_mouse_up(xdo, CURRENTWINDOW, 1);
            XSync(xdo->xdpy, False);
            std::printf(
                "%zu %lld\n", t,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(received - clicked).count()));
        }
    }
    return 0;
}

int burst(const xdo_t* xdo, int count) {
    for (int i = 0; i < count; ++i) {
        xdo_click_window(xdo, CURRENTWINDOW, 1);
    }
    XSync(xdo->xdpy, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::vector<Target> targets;
    for (int i = 3; mode == "latency" && i < argc; ++i) {
        const char* colon = std::strchr(argv[i], ':');
        if (colon == nullptr) {
            targets.clear();
            break;
        }
        targets.push_back({static_cast<Window>(std::strtoul(argv[i], nullptr, 0)),
                           static_cast<std::uint16_t>(std::atoi(colon + 1))});
    }
    if (!((mode == "latency" && !targets.empty()) || (mode == "burst" && argc == 4))) {
        std::fprintf(stderr, "usage: clicker latency COUNT WINDOW:PORT... | clicker burst WINDOW COUNT\n");
        return 2;
    }
    xdo_t* xdo = xdo_new(nullptr);
    if (xdo == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    int status = 2;
    if (mode == "latency") {
        status = latency(xdo, targets, std::atoi(argv[2]));
    } else {
        pointAt(xdo, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
        status = burst(xdo, std::atoi(argv[3]));
    }
    xdo_free(xdo);
    return status;
}
