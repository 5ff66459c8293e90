#include "../startFailure.h"

// Started from a terminal or a desktop entry, the log lines are what there
// is: a desktop shows the terminal, or keeps the lines in its session log.
void showStartFailure(const std::string& /*reason*/) {}
