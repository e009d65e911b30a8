// The base of the drop-down windows under an owner control (lists, pop-up forms, the
// calendar): a top-most tool window that is shown without taking activation, hides when it
// loses the focus, gives the focus back to its owner and tells the owner that it closed by a
// posted TOnPopupClosedEvent.
//
// Threads: main thread only.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

enum TOnPopupBorder { edit_pbDefault, edit_pbSingle, edit_pbFrame3D, edit_pbFlat, edit_pbShadow };
using TOnPopupBorderStyle = TOnPopupBorder;  // edit_pbSingle .. edit_pbShadow

// Posted to the owner when its pop-up has closed.
class TOnPopupClosedEvent : public QEvent {
public:
    TOnPopupClosedEvent() : QEvent(type()) {}
    [[nodiscard]] static QEvent::Type type();
    static constexpr int kMessage = 32869;  // the owner's private message number
};

class TOnInplacePopupControl : public QWidget {
    Q_OBJECT

public:
    // A pop-up control is a top-level pop-up window; otherwise a plain child control.
    explicit TOnInplacePopupControl(QWidget* parent = nullptr, bool is_popup = true);

    QPointer<QWidget> OwnerControl;
    bool FDrawNC = true;  // paint the frame
    [[nodiscard]] bool IsPopupControl() const { return FIsPopupControl; }
    [[nodiscard]] TOnPopupBorderStyle PopupBorderStyle() const { return FPopupBorderStyle; }
    void SetPopupBorderStyle(TOnPopupBorderStyle v);

    // Shows the pop-up top-most at its position, without activation.
    virtual void ShowPopup();
    // Hides it; the owner gets the focus back (while the program is active) and the event.
    virtual void HidePopup(bool by_mouse);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TOnPopupBorderStyle FPopupBorderStyle = edit_pbDefault;
    bool FIsPopupControl = true;
    qint64 last_tick_ = 0;
};
