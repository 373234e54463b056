// Socket book-keeping shared by both systems' socket files.
#include "platform/tcp_socket_counters.h"

#include "platform/tcp_socket.h"

namespace platform {
namespace socket_counters {

std::atomic<int> libraryStarts{0};
std::atomic<int> openSockets{0};
std::atomic<int> failStarts{0};
std::atomic<int> failCreates{0};

// Decrements only while the count is above zero. A failed compare_exchange_weak reloads n and
// retries, so two threads never take the same failure; with 2 left, two calls return true and the
// third returns false.
bool TakeInjectedFailure(std::atomic<int> &counter) {
    int n = counter.load();
    while (n > 0)
        if (counter.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

}  // namespace socket_counters

void SetSocketFaultsForTests(int starts, int creates) {
    socket_counters::failStarts = starts;
    socket_counters::failCreates = creates;
}

int SocketLibraryStartCount() { return socket_counters::libraryStarts; }

int TcpSocket::OpenCount() { return socket_counters::openSockets; }

}  // namespace platform
