// Literal encoders and the single ":name" pass of the query-server SQL text.
#include "fetch/sql_literals.h"

#include "platform/ansi_codec.h"

namespace {

bool is_name_char(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

void set_error(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

QString sql_text_literal(TNY_fetch_DB_kind kind, const QString& text, bool* ok) {
    if (text.contains(QChar(0))) {
        if (ok) *ok = false;
        return {};
    }
    QString out;
    out.reserve(text.size() + 8);
    // mysql reads backslash escapes inside literals unless told otherwise; PostgreSQL does
    // when standard_conforming_strings is off. An escape-string literal (E'...') reads them
    // whatever that setting is, so a backslash there is always doubled.
    const bool escapes = kind == fdk_mysql || kind == fdk_postsql;
    if (kind == fdk_postsql) out += u'E';
    out += u'\'';
    for (const QChar c : text) {
        if (c == u'\'') out += u'\'';
        if (c == u'\\' && escapes) out += u'\\';
        out += c;
    }
    out += u'\'';
    if (ok) *ok = true;
    return out;
}

QString sql_int_literal(qint64 value) {
    return QString::number(value);
}

bool replace_sql_params(const QString& sql_template, TNY_fetch_DB_kind kind,
                        const TNY_sql_values& values, QString& out, QString* error) {
    out.clear();
    QString result;
    result.reserve(sql_template.size() + 64);
    const qsizetype n = sql_template.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql_template[i];
        if (c == u'\'') {
            // The template's own literal, copied whole ('' inside stays as it is).
            const qsizetype start = i++;
            while (i < n) {
                if (sql_template[i] == u'\'') {
                    if (i + 1 < n && sql_template[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            result += QStringView(sql_template).mid(start, i - start);
            continue;
        }
        if (c != u':') {
            // The text up to the next literal or name, in one piece.
            const qsizetype start = i++;
            while (i < n && sql_template[i] != u'\'' && sql_template[i] != u':') ++i;
            result += QStringView(sql_template).mid(start, i - start);
            continue;
        }
        if (i + 1 < n && sql_template[i + 1] == u':') {
            result += QStringLiteral("::");
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && is_name_char(sql_template[j])) ++j;
        const QString name = sql_template.mid(i + 1, j - i - 1);
        const auto it = name.isEmpty() ? values.constEnd() : values.constFind(name);
        if (name.isEmpty() || it == values.constEnd()) {
            result += QStringView(sql_template).mid(i, j - i);
            i = j;
            continue;
        }
        if (const auto* number = std::get_if<qint64>(&*it)) {
            result += sql_int_literal(*number);
        } else {
            bool ok = false;
            const QString literal = sql_text_literal(kind, std::get<QString>(*it), &ok);
            if (!ok) {
                set_error(error,
                          QStringLiteral("the value of :%1 holds a NUL character").arg(name));
                return false;
            }
            result += literal;
        }
        i = j;
    }
    out = result;
    return true;
}

bool build_named_params(const std::vector<std::pair<QString, QString>>& pairs, TNY_param_bar bar,
                        bool utf8, QByteArray& out, QString* error) {
    out.clear();
    QString text;
    for (const auto& [name, raw] : pairs) {
        if (name.isEmpty() || name.contains(u'|') || name.contains(u'=')) {
            set_error(error, QStringLiteral("bad parameter name \"%1\"").arg(name));
            return false;
        }
        QString value = raw;
        if (value.contains(u'|')) {
            if (bar == TNY_param_bar::refuse) {
                set_error(error, QStringLiteral("the value of %1 holds \"|\"").arg(name));
                return false;
            }
            value.remove(u'|');
        }
        if (value.contains(QChar(0))) {
            set_error(error, QStringLiteral("the value of %1 holds a NUL character").arg(name));
            return false;
        }
        if (!text.isEmpty()) text += u'|';
        text += name + u'=' + value;
    }
    const QByteArray bytes = utf8 ? text.toUtf8() : to_ansi(text);
    if (bytes.size() > kFetchParamMaxBytes) {
        set_error(error, QStringLiteral("the parameter text has %1 bytes (at most %2)")
                             .arg(bytes.size())
                             .arg(kFetchParamMaxBytes));
        return false;
    }
    out = bytes;
    return true;
}
