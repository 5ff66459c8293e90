#include "../instanceLock.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// A file in the user's runtime folder, named after the configuration's path
// and locked (flock) by the running program: the system lets go of the lock
// when the program ends, however it ends, so a killed one blocks nothing.
// It holds "PID WINDOW DISPLAY" for the start that finds it locked.
namespace {
std::string lockPath(const std::string& configuration) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
    // The user's ID in the name too: /tmp is everybody's.
    return folder + "/takecaller-" + std::to_string(::geteuid()) + "-" + instanceKey(configuration) + ".lock";
}

void writeContents(int descriptor, const std::string& contents) {
    if (::ftruncate(descriptor, 0) == 0) {
        // A short write leaves a line the other start cannot read: it then
        // says only that the program runs.
        [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, contents.data(), contents.size(), 0);
    }
}

std::string readContents(int descriptor) {
    char buffer[256];
    const ssize_t got = ::pread(descriptor, buffer, sizeof buffer - 1, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

// Stale or foreign window IDs give X errors; none of them may end this start.
int ignoreXError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }
}  // namespace

InstanceLock::~InstanceLock() {
    if (handle >= 0) {
        ::close(static_cast<int>(handle));
    }
}

bool InstanceLock::claim(const std::string& path) {
    const int descriptor =
        ::open(lockPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        return true;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(descriptor);
        return true;  // not ours to trust
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        handle = descriptor;
        writeContents(descriptor, std::to_string(::getpid()) + " 0 -\n");
        return true;
    }
    // Held: the first start may still be making its window; a moment for it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::istringstream contents(readContents(descriptor));
        unsigned long window = 0;
        contents >> running >> window >> runningDisplay;
        runningWindow = window;
        if (runningWindow != 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(descriptor);
    return false;
}

void InstanceLock::publishWindow(std::uintptr_t window) {
    if (handle < 0) {
        return;
    }
    const char* display = std::getenv("DISPLAY");
    writeContents(static_cast<int>(handle), std::to_string(::getpid()) + " " + std::to_string(window) + " " +
                                                (display != nullptr && display[0] != '\0' ? display : "-") +
                                                "\n");
}

bool InstanceLock::showRunningWindow() {
    const char* display = std::getenv("DISPLAY");
    if (runningWindow == 0 || display == nullptr || runningDisplay != display) {
        return false;
    }
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        return false;
    }
    XSetErrorHandler(ignoreXError);
    const auto window = static_cast<Window>(runningWindow);
    // A window manager activates it (restored, raised, focused) on this
    // request; without one, the raise below does it.
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(connection, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 1;  // from an application
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, DefaultRootWindow(connection), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XMapRaised(connection, window);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}
