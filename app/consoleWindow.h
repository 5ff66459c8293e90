#pragma once

// Hides the console window the system may have opened for the program, so
// only the program's own window shows. The standard streams stay usable.
void hideConsoleWindow();
