// Clicks a window through libxdo, in-process, so a click costs microseconds
// rather than the milliseconds of starting one xdotool per click.
//
//   clicker latency WINDOW PORT COUNT  one click at a time; prints for each the
//                                      microseconds from the click to its
//                                      datagram on 127.0.0.1:PORT
//   clicker burst WINDOW COUNT         COUNT clicks as fast as libxdo makes them
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern "C" {
#include <xdo.h>
}

namespace {

int boundReceiver(int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int size = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        std::exit(2);
    }
    return fd;
}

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
    const int fd = boundReceiver(port);
    char buffer[2048];
    for (int i = 0; i < count; ++i) {
        const auto clicked = std::chrono::steady_clock::now();
        xdo_mouse_down(xdo, CURRENTWINDOW, 1);
        XFlush(xdo->xdpy);
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 2000) != 1) {
            std::fprintf(stderr, "no datagram for click %d\n", i);
            return 1;
        }
        const auto received = std::chrono::steady_clock::now();
        ::recv(fd, buffer, sizeof buffer, 0);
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
