// The least a GLFW program with takecaller's window settings can do: clear
// its window, and on each press send a precomputed 32-byte datagram to
// 127.0.0.1 and the port given. The desktop benchmark's floor.
//
// The settings and the GLFW hints made of them are the program's own
// (ofWindowSettings.h, ofGLFWWindowHints.h: header-only), so the floor asks
// for the same window whenever they change; nothing of the program is
// linked in.
#include <GLFW/glfw3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>

#include <string>

#include "Datagrams.h"
#include "ofGLFWWindowHints.h"

namespace {
// The remote's own size (ofApp::windowSize), which comes with the app's
// headers and all they include: not for a plain GLFW program.
constexpr int windowSize = 200;

int sendSocket = -1;
const std::string* startDatagram = nullptr;

void onMouseButton(GLFWwindow* /*window*/, int /*button*/, int action, int /*mods*/) {
    if (action == GLFW_PRESS) {
        ::send(sendSocket, startDatagram->data(), startDatagram->size(), 0);
    }
}

void onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || glfwInit() == GLFW_FALSE) {
        return 1;
    }
    try {
        startDatagram = &datagrams::start();  // read before the window exists: a press only sends
    } catch (const std::exception&) {
        return 1;
    }
    sendSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
    if (::connect(sendSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return 1;
    }

    const ofGLFWWindowSettings settings;
    ofSetGLFWWindowHints(settings);
    // Untitled and of no window class: no desktop or test takes it for the program.
    GLFWwindow* window = glfwCreateWindow(settings.width, settings.height, "", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(settings.verticalSync ? 1 : 0);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetKeyCallback(window, onKey);
    glfwSetWindowSize(window, windowSize, windowSize);

    bool first = true;
    while (glfwWindowShouldClose(window) == GLFW_FALSE) {
        if (first) {
            glfwShowWindow(window);
            first = false;
        }
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwWaitEvents();
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    ::close(sendSocket);
    return 0;
}
