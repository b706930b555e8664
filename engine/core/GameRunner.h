// The whole run of the quiverfell program: options in, exit code out.
#pragma once
#include "engine/core/CommandLine.h"

namespace qf {

// 0 success; 2 bad usage or bad content; 1 any other failure.
int runGame(const Options& options);
int runGame(int argc, char** argv);

}  // namespace qf
