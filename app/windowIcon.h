#pragma once

// Gives the current window the program's own icon, for desktops that show
// one in title bars, taskbars and window switchers.
void setWindowIcon();
