// The diagnostic event of the component library: controls never write the program's log
// themselves; they raise OnLog with themselves and a text, and the window that owns them
// forwards the text to the log. A control without a handler logs nothing.
#pragma once

#include <QString>
#include <functional>

class QObject;

using TNY_component_log = std::function<void(QObject* sender, const QString& text)>;
