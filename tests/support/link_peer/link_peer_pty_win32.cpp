// No pseudo-terminals on Windows: the serial tests there go through Wine's COM ports instead.
#include "support/link_peer/link_peer.h"

namespace linkpeer {

bool Peer::StartPty(Responder) { return false; }

}  // namespace linkpeer
