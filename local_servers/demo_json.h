// The JSON of the commands the local servers keep: a field as text, a packet's object, the
// compact text of an answer.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A field as text, whether the client sent a text or a number.
inline QString demo_json_text(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// The JSON object of a packet's body, up to a closing zero.
inline QJsonObject demo_json_packet(QByteArray body) {
    if (const qsizetype end = body.indexOf('\0'); end >= 0) body.truncate(end);
    return QJsonDocument::fromJson(body.trimmed()).object();
}

inline QByteArray demo_json_compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

inline QByteArray demo_json_compact(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}
