// The editing commands of the web documents: edit mode, selection and clipboard, undo, paste
// (recoloured for the skin), select all, search-hit marking, focus, zoom and the command
// numbers the windows pass (undo 15, select all 17, optical zoom 63, view source 2).
//
// A selection counts as a control selection when it holds exactly one picture or form
// control and no text; every other selection, an empty one included, is a text range.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QVariant>

#include "config/color_math.h"

class TOnNullWebContainer;
struct TWebDocument;

inline constexpr int kWebCmdViewSource = 2;
inline constexpr int kWebCmdUndo = 15;
inline constexpr int kWebCmdSelectAll = 17;
inline constexpr int kWebCmdOpticalZoom = 63;
inline constexpr int kWebPromptUser = 1;
inline constexpr int kWebDontPromptUser = 2;
// The status codes of WEB_exec_command.
inline constexpr qint32 kWebOk = 0;
inline constexpr qint32 kWebNotSupported = qint32(0x80040100u);
inline constexpr qint32 kWebUnexpected = qint32(0x8000FFFFu);

// Design mode on for "ON" (any case), off otherwise; with "ON" the body's scroll attribute
// becomes scroll.
void WEB_set_edit_mode(TOnNullWebContainer* browser, const TWebDocument& document,
                       const QString& mode, const QString& scroll);
// Shows the page source (the host's new-window event gets it).
void WEB_view_source(const TWebDocument& document);
// The selected text, trimmed; empty for a control selection. text is left as it is for nil.
void WEB_get_selected_text(const TWebDocument& document, QString& text);
// Copies (cuts) the selection; when the clipboard then holds no text, the selection's range
// is put on the clipboard directly (and, for a cut in an editable page, removed).
void WEB_copy_selection(const TWebDocument& document);
void WEB_cut_selection(const TWebDocument& document);
void WEB_undo(const TWebDocument& document, TOnNullWebContainer* browser);
// Pastes, then recolours for background unless it is clNone (BODY and P keep their colours).
void WEB_paste(const TWebDocument& document, TColor background);
void WEB_select_all(const TWebDocument& document, TOnNullWebContainer* browser);
// Replaces the selected text range with html; nothing for a control selection.
void WEB_paste_html(TOnNullWebContainer* browser, const QString& html);
// Wraps every hit of search (case ignored) in a span of the two colours and scrolls the first
// one into view.
void WEB_set_text_color(TOnNullWebContainer* browser, const QString& search, TColor text_colour,
                        TColor background);
void WEB_set_focus(TOnNullWebContainer* browser);
// Runs a command by number; group is accepted and not needed. kWebUnexpected for nil,
// kWebNotSupported for a number the engine here does not know.
qint32 WEB_exec_command(const TWebDocument& document, const QString& group, int command, int option,
                        const QVariant& input, QVariant* output);
// The optical zoom in percent, then the page scrolled to the top left.
void WEB_set_zoom(const TWebDocument& document, int percent);
