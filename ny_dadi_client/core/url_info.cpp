// URL parts: one splitter under the record and the host helpers.
#include "core/url_info.h"

TWeb_URL_parts split_url(const QString& url) {
    TWeb_URL_parts p;
    qsizetype at = 0;
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        p.protocol = url.left(scheme);
        at = scheme + 3;
        qsizetype end = at;
        while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#') ++end;
        QString authority = url.mid(at, end - at);
        const qsizetype user = authority.lastIndexOf(QLatin1Char('@'));
        if (user >= 0) authority = authority.mid(user + 1);
        // A bracketed IPv6 host keeps its colons.
        const qsizetype close = authority.startsWith(QLatin1Char('['))
                                    ? authority.indexOf(QLatin1Char(']'))
                                    : qsizetype(-1);
        const qsizetype colon = authority.indexOf(QLatin1Char(':'), close < 0 ? 0 : close);
        p.host = colon < 0 ? authority : authority.left(colon);
        if (colon >= 0) p.port = authority.mid(colon + 1);
        at = end;
    }
    qsizetype hash = url.indexOf(QLatin1Char('#'), at);
    const qsizetype q = url.indexOf(QLatin1Char('?'), at);
    if (q >= 0 && hash >= 0 && hash < q) {
        // "#" before "?": the rest is all bookmark.
    } else if (q >= 0) {
        hash = url.indexOf(QLatin1Char('#'), q);
        p.query = url.mid(q + 1, (hash < 0 ? url.size() : hash) - q - 1);
    }
    if (hash >= 0) p.bookmark = url.mid(hash + 1);
    const qsizetype path_end =
        q >= 0 && (hash < 0 || q < hash) ? q : (hash >= 0 ? hash : url.size());
    const QString path_doc = url.mid(at, path_end - at);
    const qsizetype slash = path_doc.lastIndexOf(QLatin1Char('/'));
    p.path = path_doc.left(slash + 1);
    p.document = path_doc.mid(slash + 1);
    if (!p.path.isEmpty() && !p.path.startsWith(QLatin1Char('/'))) p.path.prepend(u'/');
    return p;
}

TWeb_URL_info::TWeb_URL_info(const QString& method, const QString& url, bool own_query) {
    const TWeb_URL_parts p = split_url(url);
    Host = p.host;
    Port = p.port;
    HostName = p.protocol + QLatin1String("://") + p.host;
    if (!p.port.isEmpty()) HostName += QLatin1Char(':') + p.port;
    Path = p.path;
    Document = p.document;
    if (Path.isEmpty()) {
        HostRest = HostName;
    } else {
        const QString first = Path.section(QLatin1Char('/'), 1, 1);
        HostRest = HostName + QLatin1Char('/');
        if (!first.isEmpty()) HostRest += first + QLatin1Char('/');
    }
    if (own_query) {
        const qsizetype q = url.indexOf(QLatin1Char('?'));
        Params = q < 0 ? url : url.mid(q + 1);
    } else {
        Params = p.query;
    }
    Resource = Path + QLatin1Char('/') + Document;
    if (method == QLatin1String("GET")) Resource += QLatin1Char('?') + p.query;
}

TWeb_URL_info get_url_info(const QString& method, const QString& url, bool own_query) {
    return TWeb_URL_info(method, url, own_query);
}

QString url_without_query(const TWeb_URL_info& info) {
    return info.HostName + (info.Path.isEmpty() ? QStringLiteral("/") : info.Path) + info.Document;
}

QString url_host(const QString& url) {
    return split_url(url).host;
}

QString url_host_port(const QString& url) {
    const TWeb_URL_parts p = split_url(url);
    return p.host + QLatin1Char(':') + (p.port.isEmpty() ? QStringLiteral("80") : p.port);
}

QString url_host_port_path(const QString& url) {
    return url_host_port(url) + split_url(url).path;
}
