#pragma once

#include <string>

// Shows why the program cannot run (no window could be made) where the user
// will see it. The reason is already on the console; one file per platform.
void showStartFailure(const std::string& reason);
