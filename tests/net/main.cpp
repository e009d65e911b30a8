#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "second_user.h"
#include "test_main.h"

namespace {

// As the second user: "udp-send <bind address> <bind port> <to port> <text>" sends one
// datagram from that address and port to 127.0.0.1 and closes the socket at once.
int second_user_main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[0], "udp-send") != 0) return 64;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(quint16(std::atoi(argv[2])));
    if (fd < 0 || ::inet_pton(AF_INET, argv[1], &from.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
        return 2;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(std::atoi(argv[3])));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const size_t n = std::strlen(argv[4]);
    const bool sent =
        ::sendto(fd, argv[4], n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == ssize_t(n);
    ::close(fd);
    return sent ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kSecondUserMark) == 0)
        return second_user_main(argc - 2, argv + 2);
    return run_all_tests(argc, argv);
}
