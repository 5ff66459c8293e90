#pragma once

#include "instanceLock.h"

// The start of the program as a whole, as far as other starts go: claims the
// configuration for this start, or, where a running takecaller holds it,
// brings that one's window forward, says what became of it, ends this
// start's launch feedback and returns false: this start then ends.
bool claimOrHandOver(InstanceLock& instance);
