#pragma once

// Opens each of standard input, output and error that is closed on the null
// device. A launcher may start the program with them closed; the next file
// the program opens (the display connection, say) would then take their
// place, and the status lines would be written into it.
void openClosedStandardStreams();
