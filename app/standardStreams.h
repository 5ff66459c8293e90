#pragma once

// Makes the standard streams safe to write for the program's whole life:
// - each of standard input, output and error that is closed is opened on the
//   null device. A launcher may start the program with them closed; the next
//   file the program opens (the display connection, say) would then take
//   their place, and the status lines would be written into it.
// - a write to a pipe whose reader has gone (`takecaller 2>&1 | head -1`, a
//   log reader that quits) fails quietly instead of ending the program.
void prepareStandardStreams();
