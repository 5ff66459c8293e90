// Clicks a window through libxdo, in-process, so a click costs microseconds
// rather than the milliseconds of starting one xdotool per click.
//
//   clicker latency WINDOW PORT COUNT  one click at a time; prints for each the
//                                      microseconds from the click to its
//                                      datagram on 127.0.0.1:PORT
//   clicker burst WINDOW COUNT         COUNT clicks as fast as libxdo makes them
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern "C" {
#include <xdo.h>
}

#include "LoopbackReceiver.h"

namespace {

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

int latency(const xdo_t* xdo, int port, int count) {
    const LoopbackReceiver receiver(static_cast<std::uint16_t>(port), 4 * 1024 * 1024);
    if (!receiver.isBound()) {
        std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", port);
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        const auto clicked = std::chrono::steady_clock::now();
        xdo_mouse_down(xdo, CURRENTWINDOW, 1);
        XFlush(xdo->xdpy);
        if (receiver.receive(2000).empty()) {
            std::fprintf(stderr, "no datagram for click %d\n", i);
            return 1;
        }
        const auto received = std::chrono::steady_clock::now();
        xdo_mouse_up(xdo, CURRENTWINDOW, 1);
        XSync(xdo->xdpy, False);
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::microseconds>(received - clicked).count()));
        // Lets the program go back to waiting, as between a user's clicks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    if (argc < 4) {
        std::fprintf(stderr, "usage: clicker latency WINDOW PORT COUNT | clicker burst WINDOW COUNT\n");
        return 2;
    }
    xdo_t* xdo = xdo_new(nullptr);
    if (xdo == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const std::string mode = argv[1];
    const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    pointAt(xdo, window);
    int status = 2;
    if (mode == "latency" && argc == 5) {
        status = latency(xdo, std::atoi(argv[3]), std::atoi(argv[4]));
    } else if (mode == "burst") {
        status = burst(xdo, std::atoi(argv[3]));
    }
    xdo_free(xdo);
    return status;
}
