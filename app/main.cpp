// quiverfell: the game, its command line and its headless mode.
#include "engine/core/GameRunner.h"

int main(int argc, char** argv) {
    return qf::runGame(argc, argv);
}
