// Host-name lookups for the sockets. getaddrinfo cannot be cancelled and blocks for as long as
// the resolver takes, so on the main thread it runs on a worker of its own while the caller
// waits within its deadline and keeps dispatching events: a slow resolver never freezes a
// window. Other threads call it directly.
#pragma once

#include <QByteArray>
#include <QString>

struct addrinfo;

// Resolves name (and service, when not empty) with the hints. True with the list in *list,
// which the caller frees with freeaddrinfo; false with the reason in *error. On the main
// thread at most timeout_ms is waited (and the wait ends when the application closes); a
// lookup left behind frees its answer itself when it ends.
bool resolve_address(const QByteArray& name, const QByteArray& service, const addrinfo& hints,
                     int timeout_ms, addrinfo** list, QString* error);
