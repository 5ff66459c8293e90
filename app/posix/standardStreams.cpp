#include "../standardStreams.h"

#include <fcntl.h>
#include <unistd.h>

void openClosedStandardStreams() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1) {
            // open() takes the lowest free descriptor: this one, as the lower ones are open.
            const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened != descriptor && opened >= 0) {
                ::close(opened);
            }
        }
    }
}
