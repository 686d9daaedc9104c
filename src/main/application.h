#pragma once
// Process start-up in order: single instance, shared state, handlers,
// set-up, event loop. Answers the process exit code.

namespace orvel {
int runApplication(int argc, char** argv);
}
