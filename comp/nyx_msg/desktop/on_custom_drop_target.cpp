// The drop target of the client's windows.
#include "desktop/on_custom_drop_target.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>

#include "core/text_lookup.h"
#include "forms/form_message_box.h"
#include "platform/ansi_codec.h"

namespace {

// The charset parameter of a MIME type, lower case, without quotes; empty when none.
QString charset_of(const QString& mime_type) {
    const qsizetype at = mime_type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    QString value = mime_type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (value.startsWith(QLatin1Char('"'))) value = value.mid(1).section(QLatin1Char('"'), 0, 0);
    return value;
}

bool is_utf16(const QString& charset) {
    return charset.startsWith(QLatin1String("utf-16")) ||
           charset.startsWith(QLatin1String("utf16"));
}

bool is_stop_format(int code) {
    return code == kDropAnsiText || code == kDropHtmlFormat || code == kDropUnicodeText ||
           code == kDropFileList;
}

bool is_droppable(int code) {
    return code == kDropAnsiText || code == kDropUnicodeText || code == kDropFileList ||
           code == kDropOwnFormat || code == kDropHtmlFormat || code == kDropEnhMetafile;
}

// The format the drag is read in, with its code: see find_drop_format.
std::pair<int, QString> drop_format(const QMimeData* data) {
    std::pair<int, QString> answer{kDropNothing, {}};
    if (!data) return answer;
    for (const QString& f : data->formats()) {
        const int code = TOnCustomDropTarget::format_code(f);
        // An address list without a file (a browser's link) is not a file list: the link's
        // text comes in through the text formats offered beside it.
        if (code == kDropFileList) {
            const QList<QUrl> urls = data->urls();
            if (std::none_of(urls.cbegin(), urls.cend(),
                             [](const QUrl& url) { return url.isLocalFile(); }))
                continue;
        }
        answer = {code, f};
        if (is_stop_format(answer.first)) break;
    }
    return answer;
}

// Text formats end at their first NUL, as a C string on the clipboard does.
QByteArray up_to_nul(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

QString decode_text(const QByteArray& bytes, int code, const QString& mime_type) {
    if (code == kDropUnicodeText && is_utf16(charset_of(mime_type))) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        QString text = utf16.decode(bytes);
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text : text.left(nul);
    }
    if (code == kDropUnicodeText) return QString::fromUtf8(up_to_nul(bytes));
    if (code == kDropHtmlFormat) return QString::fromUtf8(bytes);
    if (code == kDropOwnFormat) return decode_own_drag_text(bytes);
    return from_ansi(up_to_nul(bytes));
}

// The effect offered while the drag moves over the window.
Qt::DropAction offered_effect(bool droppable, Qt::DropActions allowed) {
    if (droppable && (allowed & Qt::CopyAction)) return Qt::CopyAction;
    if (allowed & Qt::MoveAction) return Qt::MoveAction;
    if (allowed & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

TNY_drop_keys keys_of(const QDropEvent* event) {
    return {event->buttons(), event->modifiers()};
}

}  // namespace

TOnCustomDropTarget::TOnCustomDropTarget(QWidget* window, IDropHandler* handler)
    : QObject(window), FDropHandler(handler), FHandle(window) {
    if (!window) return;
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

TOnCustomDropTarget::~TOnCustomDropTarget() {
    if (!FHandle) return;
    FHandle->removeEventFilter(this);
    FHandle->setAcceptDrops(false);
}

int TOnCustomDropTarget::format_code(const QString& mime_type) {
    if (mime_type == QLatin1String(kNYDadiFormatName)) return kDropOwnFormat;
    const QString type = mime_type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (type == QLatin1String("text/uri-list")) return kDropFileList;
    if (type == QLatin1String("text/html")) return kDropHtmlFormat;
    if (type == QLatin1String("image/emf") || type == QLatin1String("image/x-emf"))
        return kDropEnhMetafile;
    if (type == QLatin1String("text/plain")) {
        const QString charset = charset_of(mime_type);
        const bool unicode = charset.isEmpty() || charset == QLatin1String("utf-8") ||
                             charset == QLatin1String("utf8") || is_utf16(charset);
        return unicode ? kDropUnicodeText : kDropAnsiText;
    }
    return kDropOtherFormat;
}

int TOnCustomDropTarget::find_drop_format(const QMimeData* data) {
    return drop_format(data).first;
}

QStringList TOnCustomDropTarget::dropped_files(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isFile()) {
            files << path;
        } else if (info.isDir()) {
            // Regular files only: no hidden names, no links, no folders, nothing below.
            const QDir dir(path);
            for (const QFileInfo& entry : dir.entryInfoList(
                     QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name))
                files << entry.filePath();
        }
    }
    return files;
}

void TOnCustomDropTarget::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

bool TOnCustomDropTarget::can_drop(const QMimeData* data) {
    FFormatDrop = find_drop_format(data);
    FCanDrop = is_droppable(FFormatDrop);
    FIsFileDrop = FFormatDrop == kDropFileList;
    FIsTextDrop = FCanDrop && !FIsFileDrop;
    log(QStringLiteral("[CanDrop] Format=%1").arg(FFormatDrop));
    return FCanDrop;
}

bool TOnCustomDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FHandle) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
            drag_enter(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::DragMove:
            drag_over(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::DragLeave:
            drag_leave();
            return true;
        case QEvent::Drop:
            drop(static_cast<QDropEvent*>(event));
            return true;
        default:
            return false;
    }
}

void TOnCustomDropTarget::drag_enter(QDragMoveEvent* event) {
    can_drop(event->mimeData());
    const Qt::DropAction effect = offered_effect(FCanDrop, event->possibleActions());
    log(QStringLiteral("[DragEnter] dwEffect=%1").arg(int(effect)));
    const QPoint point = FHandle->mapToGlobal(event->position().toPoint());
    if (FDropHandler) FDropHandler->HandleDragEnter(keys_of(event), point);
    // Accepted whatever the effect, so that the moves keep coming and may change it.
    event->setDropAction(effect);
    event->accept();
}

void TOnCustomDropTarget::drag_over(QDragMoveEvent* event) {
    Qt::DropAction effect = offered_effect(FCanDrop, event->possibleActions());
    const QPoint point = FHandle->mapToGlobal(event->position().toPoint());
    if (FDropHandler) FDropHandler->HandleDragOver(keys_of(event), point, effect);
    event->setDropAction(effect);
    if (effect == Qt::IgnoreAction)
        event->ignore();
    else
        event->accept();
}

void TOnCustomDropTarget::drag_leave() {
    if (FDropHandler) FDropHandler->HandleDragLeave();
}

void TOnCustomDropTarget::drop(QDropEvent* event) {
    const bool droppable = can_drop(event->mimeData());
    const Qt::DropActions allowed = event->possibleActions();
    const QPoint point = FHandle->mapToGlobal(event->position().toPoint());
    // Copy and link drops are processed; a move-only drag drops nothing.
    if (droppable && (allowed & (Qt::CopyAction | Qt::LinkAction)))
        process_drop(event->mimeData(), point);
    if (FDropHandler) FDropHandler->HandleDrop(keys_of(event), point);
    // The source is told nothing happened, so it never deletes what it moved here.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void TOnCustomDropTarget::process_drop(const QMimeData* data, const QPoint& point) {
    const auto [code, mime_type] = drop_format(data);
    if (code == kDropFileList) {
        QStringList paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
        if (FDropHandler) FDropHandler->HandleFiles(dropped_files(paths));
        return;
    }
    if (code == kDropAnsiText || code == kDropUnicodeText || code == kDropHtmlFormat ||
        code == kDropOwnFormat) {
        const QString text = decode_text(data->data(mime_type), code, mime_type);
        if (FDropHandler) FDropHandler->HandleText(text, point);
        return;
    }
    const QString text =
        dictionary_text_or(9700103, QStringLiteral("Drop data object not supported"));
    if (OnInformation) {
        OnInformation(text);
        return;
    }
    // Shown after the drop has returned, so the source is not held in its drag loop.
    QPointer<QWidget> window = FHandle;
    QTimer::singleShot(0, this, [window, text] {
        if (window) show_form_message(window, fbk_information, text);
    });
}
