// kestrel_link_peer: the instant registrar on a pseudo-terminal, as a program, so that a test
// run elsewhere (a Windows test under Wine, through a dosdevices/comN link) can talk to it.
// Prints the pty's path on the first line, then serves until its standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "support/link_peer/link_peer.h"

int main() {
    linkpeer::Peer peer;
    if (!peer.StartPty(linkpeer::InstantRegistrar())) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    std::cout << peer.DevicePath() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    peer.Stop();
    return 0;
}
