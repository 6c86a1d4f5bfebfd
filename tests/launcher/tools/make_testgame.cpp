// make-testgame <games/testgame> <folder>: copies the test game into
// <folder>/testgame and writes its background picture there.
#include "tests/launcher/TestGamePicture.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-testgame <games/testgame> <folder>\n");
        return 2;
    }
    if (!tandrel::test::makeTestGame(argv[1], argv[2])) {
        std::fprintf(stderr, "make-testgame: cannot write the test game into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
