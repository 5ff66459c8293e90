#include "../windowIcon.h"

// The executable's icon resource (GLFW_ICON) is the window class's icon
// already, in every size Windows asks for.
void setWindowIcon() {}
