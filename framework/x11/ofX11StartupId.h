#pragma once

#include <string>

// The ID of the launch that started this program (DESKTOP_STARTUP_ID), read
// once and taken out of the environment, as the protocol asks, so that no
// program started from here claims it; empty when no launcher gave one.
const std::string& ofX11StartupId();
