#include "../standardStreams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "ofLog.h"

void prepareStandardStreams() {
    // A log line is never worth the program: without this, SIGPIPE ends it.
    ::signal(SIGPIPE, SIG_IGN);
    // Nor does any write to the terminal stop it, as SIGTTOU would in a job
    // in the background under "stty tostop": a library's warning, or a line
    // of its own whose job went to the background just as it was written;
    // the terminal takes those. Its lines are withheld there (ofConsoleWrite).
    ::signal(SIGTTOU, SIG_IGN);
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1) {
            // open() takes the lowest free descriptor: this one, as the lower ones are open.
            const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened != descriptor && opened >= 0) {
                ::close(opened);
            }
        }
    }
    // Once the descriptors are all there: the first status line goes this way too.
    ofLogToConsoleInBackground();
}
