// A URL split into its parts the way the link code needs them. Plain functions: any thread.
#pragma once

#include <QString>

// Parts of a URL. Path begins and ends with "/" (empty when the URL names no path); Document
// is its last part; Port is as written (empty when none).
struct TWeb_URL_info {
    QString Host;
    QString Port;
    QString HostName;  // protocol "://" host [":" port]
    QString Path;
    QString HostRest;  // HostName "/" first path segment "/" (see get_url_info)
    QString Document;
    QString Params;    // the query, or with own_query the text after the first "?"
    QString Resource;  // Path "/" Document, and for "GET" "?" and the query

    TWeb_URL_info() = default;
    // method is compared with "GET" exactly. With own_query, Params is the URL's text after
    // its first "?" (the whole URL when it has none).
    TWeb_URL_info(const QString& method, const QString& url, bool own_query);
};

[[nodiscard]] TWeb_URL_info get_url_info(const QString& method, const QString& url, bool own_query);
// The address of a split URL without its query and bookmark: host name, path ("/" when it has
// none) and document.
[[nodiscard]] QString url_without_query(const TWeb_URL_info& info);

struct TWeb_URL_parts {
    QString protocol, host, bookmark, port, document, path, query;
};
[[nodiscard]] TWeb_URL_parts split_url(const QString& url);
[[nodiscard]] QString url_host(const QString& url);
// host ":" port, the port "80" when the URL names none.
[[nodiscard]] QString url_host_port(const QString& url);
// url_host_port followed by the path.
[[nodiscard]] QString url_host_port_path(const QString& url);
