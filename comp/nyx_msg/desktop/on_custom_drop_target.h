// TOnCustomDropTarget: makes a window accept drops of files, text, HTML and the program's own
// drag format, and hands what was dropped to the window through IDropHandler. The window
// creates it once its widget exists and frees it when it closes.
//
// A drag's formats are the MIME types of its QMimeData, in the order the source offers them;
// each maps to a format code (FormatDrop):
//   1     ANSI text: "text/plain" with a charset other than UTF-8 or UTF-16, read in the
//         client's ANSI code page;
//   13    Unicode text: "text/plain" bare or with a UTF-8 or UTF-16 charset;
//   15    file list: "text/uri-list" (only local files are used);
//   14    enhanced metafile: "image/emf", "image/x-emf";
//   kDropHtmlFormat  "text/html", read as UTF-8;
//   9977  the own format, named kNYDadiFormatName, read as ANSI text;
//   0     any other format; -1 when the source offers nothing.
//
// Every drop reports no effect back to the source, so a source never deletes what it moved
// here. Dropped text is only handed on as text; nothing dropped is opened or run here.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "forms/component_log.h"
#include "platform/drag_format.h"

class QMimeData;
class QWidget;
class QDragMoveEvent;
class QDropEvent;

inline constexpr int kDropNothing = -1;
inline constexpr int kDropOtherFormat = 0;
inline constexpr int kDropAnsiText = 1;
inline constexpr int kDropUnicodeText = 13;
inline constexpr int kDropEnhMetafile = 14;
inline constexpr int kDropFileList = 15;
inline constexpr int kDropHtmlFormat = 0xC100;
inline constexpr int kDropOwnFormat = 9977;

// The mouse buttons and modifier keys held during a drag.
struct TNY_drop_keys {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

// What a window implements to receive drops. Points are screen coordinates.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    // A text, HTML or own-format drop.
    virtual void HandleText(const QString& text, const QPoint& point) = 0;
    // A file drop: the dropped files and the regular files directly inside dropped folders.
    virtual void HandleFiles(const QStringList& files) = 0;
    virtual void HandleDragEnter(const TNY_drop_keys& keys, const QPoint& point) = 0;
    // The drag moves; the handler may change the offered effect.
    virtual void HandleDragOver(const TNY_drop_keys& keys, const QPoint& point,
                                Qt::DropAction& effect) = 0;
    // After a drop was processed.
    virtual void HandleDrop(const TNY_drop_keys& keys, const QPoint& point) = 0;
    virtual void HandleDragLeave() = 0;
};

class TOnCustomDropTarget : public QObject {
public:
    // window and handler are not owned; the handler may be null.
    TOnCustomDropTarget(QWidget* window, IDropHandler* handler);
    ~TOnCustomDropTarget() override;

    // The control the drag is shown over. Qt draws the source's drag picture itself, so this
    // only records the window's choice.
    QPointer<QWidget> Target;
    TNY_component_log OnLog;
    // Shows an information text with an OK button; unset, a message box on the window shows
    // it once the drop has returned to the source.
    std::function<void(const QString& text)> OnInformation;

    [[nodiscard]] bool IsFileDrop() const { return FIsFileDrop; }
    [[nodiscard]] bool IsTextDrop() const { return FIsTextDrop; }
    [[nodiscard]] int FormatDrop() const { return FFormatDrop; }

    // The code of one MIME type (see the head of this file).
    [[nodiscard]] static int format_code(const QString& mime_type);
    // The drag's format: the first ANSI text, HTML, Unicode text or file list, else the last
    // format offered; kDropNothing for a drag without formats.
    [[nodiscard]] static int find_drop_format(const QMimeData* data);
    // The dropped paths as the handler gets them: each existing file, and each regular file
    // directly inside each existing folder (no recursion; links and names starting with "."
    // inside folders are skipped); anything else is left out.
    [[nodiscard]] static QStringList dropped_files(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool can_drop(const QMimeData* data);
    void drag_enter(QDragMoveEvent* event);
    void drag_over(QDragMoveEvent* event);
    void drag_leave();
    void drop(QDropEvent* event);
    void process_drop(const QMimeData* data, const QPoint& point);
    void log(const QString& text);

    bool FCanDrop = false;
    IDropHandler* FDropHandler = nullptr;
    QPointer<QWidget> FHandle;
    bool FIsFileDrop = false;
    bool FIsTextDrop = false;
    int FFormatDrop = kDropNothing;
};
