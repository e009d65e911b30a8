// The translation requests the file server answers: a chat text (plain or HTML), the list of
// translations known for a line's attachment, and the request to translate that attachment.
// Each opens its own connection and closes it on every path; any failure gives ''.
#include <QFileInfo>

#include "core/dadi_buffer.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "net/fs_client.h"
#include "net/net_packet.h"
#include "platform/ansi_codec.h"

namespace {

// Longest list or translation text accepted from the server.
constexpr qint64 kMaxReplyText = 16 << 20;

QByteArray ansi_cut(const QString& text, int max) {
    return to_ansi(text).left(max);
}

void put32(QByteArray& b, int offset, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
}

std::int32_t get32(const QByteArray& b, int offset) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(b[offset + i])) << (8 * i);
    return std::int32_t(v);
}

// connect_server without its reports: a translation that cannot connect only gives '' and
// leaves the line's state and the error event alone.
bool connect_quietly(TNY_ftp& ftp) {
    TNY_ftp_line* line = ftp.Lineinfo;
    const int saved_port = ftp.ftp_port;
    TNY_error_event saved_event = std::move(ftp.OnError);
    ftp.OnError = nullptr;
    if (line) ftp.ftp_port = line->ftp_port();
    ftp.Lineinfo = nullptr;
    const bool ok = ftp.connect_server();
    ftp.Lineinfo = line;
    ftp.ftp_port = saved_port;
    ftp.OnError = std::move(saved_event);
    return ok;
}

}  // namespace

QString TNY_ftp::translate_text(const QString& Atext, bool Ahtml) {
    const QString text = trim_text(Atext);
    if (text.isEmpty() || !connect_quietly(*this)) return {};
    const QByteArray body = text.toUtf8();
    QByteArray head(kFsTranslateHeadSize, '\0');
    put32(head, 0, Ahtml ? FS_TRANSLATE_HTML : FS_TRANSLATE_TEXT);
    put32(head, 4, kFsTranslateHeadSize);
    put_fixed_field(head, 8, utf8_cut(Fuser_id + QStringLiteral("|PC"), 59), 59);
    put_fixed_field(head, 68, utf8_cut(src_lang, 7), 7);
    put_fixed_field(head, 76, utf8_cut(tgt_lang, 7), 7);
    put32(head, 92, std::int32_t(body.size()));
    const QByteArray request = head + body;
    QString result;
    QByteArray reply(kFsTranslateHeadSize, '\0');
    if (write_buffer(FTCP_client.get(), request.constData(), request.size(), CallbackErrorEvent) &&
        read_buffer(FTCP_client.get(), reply.data(), reply.size(), CallbackErrorEvent,
                    reply_timeout_ms)) {
        const qint64 r = get32(reply, 96);
        const qint64 n = body.size();
        QByteArray rest;
        if (r > 0 && r <= kMaxReplyText &&
            read_packet_body(FTCP_client.get(), rest, n + r, n + kMaxReplyText, CallbackErrorEvent,
                             reply_timeout_ms))
            result = QString::fromUtf8(QByteArray::fromBase64(rest.mid(n)));
    }
    disconnect_server();
    return result;
}

QString TNY_ftp::translate_file_list(const QString& Akey) {
    if (!connect_quietly(*this)) return {};
    QByteArray record(kFsTranslateListSize, '\0');
    put32(record, 0, FS_TRANSLATE_LIST);
    put32(record, 4, kFsTranslateListSize);
    put_fixed_field(record, 8, utf8_cut(own_user_id(), 59), 59);
    const QString key = !Akey.isEmpty() ? Akey : (Lineinfo ? Lineinfo->Linekey() : QString());
    put_fixed_field(record, 68, ansi_cut(key, 127), 127);
    put_fixed_field(record, 196, utf8_cut(Lineinfo ? Lineinfo->file_svr_name() : QString(), 127),
                    127);
    QString result;
    QByteArray reply(kFsTranslateListSize, '\0');
    if (write_buffer(FTCP_client.get(), record.constData(), record.size(), CallbackErrorEvent) &&
        read_buffer(FTCP_client.get(), reply.data(), reply.size(), CallbackErrorEvent,
                    reply_timeout_ms)) {
        const qint64 n = get32(reply, 324);
        QByteArray text;
        if (n > 0 && read_packet_body(FTCP_client.get(), text, n, kMaxReplyText, CallbackErrorEvent,
                                      reply_timeout_ms))
            result = trim_text(QString::fromUtf8(text));
    }
    disconnect_server();
    return result;
}

QString TNY_ftp::translate_file_request(const QString& Asrc_lang, const QString& Atgt_lang,
                                        const QString& Agubun, const QString& Akey) {
    if (!connect_quietly(*this)) return {};
    QByteArray record(kFsTranslateFileSize, '\0');
    put32(record, 0, FS_TRANSLATE_FILE);
    put32(record, 4, kFsTranslateFileSize);
    put_fixed_field(record, 8, utf8_cut(own_user_id(), 59), 59);
    const QString key = !Akey.isEmpty() ? Akey : (Lineinfo ? Lineinfo->Linekey() : QString());
    put_fixed_field(record, 68, ansi_cut(key, 127), 127);
    const QByteArray kind = ansi_cut(Agubun, 4);
    record.replace(196, kind.size(), kind);  // 4 bytes, no NUL when full
    const QString file = Lineinfo ? QFileInfo(Lineinfo->file_name()).fileName() : QString();
    put_fixed_field(record, 200, utf8_cut(file, 127), 127);
    put_fixed_field(record, 328, utf8_cut(Lineinfo ? Lineinfo->file_svr_name() : QString(), 127),
                    127);
    put_fixed_field(record, 456, utf8_cut(Asrc_lang, 7), 7);
    put_fixed_field(record, 464, utf8_cut(Atgt_lang, 7), 7);
    put_fixed_field(
        record, 472,
        utf8_cut(key + QLatin1Char('_') + Asrc_lang + QLatin1Char('_') + Atgt_lang, 127), 127);
    QString result;
    QByteArray reply(kFsTranslateFileSize, '\0');
    if (write_buffer(FTCP_client.get(), record.constData(), record.size(), CallbackErrorEvent) &&
        read_buffer(FTCP_client.get(), reply.data(), reply.size(), CallbackErrorEvent,
                    translate_file_timeout_ms))
        result =
            trim_text(QString::fromLatin1(ansi_from_buffer(QByteArrayView(reply).sliced(600, 8))));
    disconnect_server();
    return result;
}
