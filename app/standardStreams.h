#pragma once

// Makes the standard streams safe to write for the program's whole life:
// - each of standard input, output and error that is closed is opened on the
//   null device. A launcher may start the program with them closed; the next
//   file the program opens (the display connection, say) would then take
//   their place, and the status lines would be written into it.
// - a write to a pipe whose reader has gone (`takecaller 2>&1 | head -1`, a
//   log reader that quits) fails quietly instead of ending the program.
// - a stream that blocks (a terminal stopped with Ctrl-S, a log reader that
//   stalls, a console in selection mode) holds neither the presses nor the
//   window: the lines are written on a thread of their own, and what it
//   cannot take is dropped, then counted in one line. So are the lines of a
//   job in the background (`takecaller &`) whose terminal is set to `stty
//   tostop`, which would otherwise stop the program at its first line.
void prepareStandardStreams();
