// tandrel-install: puts a game from its disc onto the hard disk.
#include "installer/CInstallApp.h"

int main(int argc, char** argv) { return CInstallApp::run(argc, argv); }
