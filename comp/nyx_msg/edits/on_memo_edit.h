// The multi-line text field: the standard edit (frame, label, menu, placeholder, valid
// characters) on a plain-text window that wraps and scrolls. It keeps no text of its own: its
// lines are the window's lines, reached through TOnMemoStrings, whose every operation works on
// the window. Enter and Tab stay in the memo or leave it by WantReturns and WantTabs; the
// wheel moves the caret by five lines when the memo shows no scroll bars.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QStringList>

#include "controls/on_scroll_bar.h"
#include "edits/on_custom_edit.h"

class TOnCustomMemoEdit;

// The memo's lines. A final line break does not count as a line; an index that does not
// exist does nothing.
class TOnMemoStrings {
public:
    explicit TOnMemoStrings(TOnCustomMemoEdit* memo) : Memo(memo) {}
    [[nodiscard]] int Count() const;
    // The whole line; empty past the end.
    [[nodiscard]] QString Get(int index) const;
    void Put(int index, const QString& text);
    // Before the line at index; at the count, after the last line (not after an empty one).
    void Insert(int index, const QString& text);
    int Add(const QString& text);
    void Delete(int index);
    void Clear();
    [[nodiscard]] int IndexOf(const QString& text) const;
    [[nodiscard]] QStringList Strings() const;
    void Assign(const QStringList& lines);
    [[nodiscard]] QString Text() const;
    // Line breaks of any kind become the memo's; the same text changes nothing and sends no
    // change notice. Text longer than the memo's MaxLength leaves the old text: false.
    bool SetText(const QString& text);
    // Between the two the memo does not repaint; the end repaints it at once.
    void BeginUpdate();
    void EndUpdate();

    TOnCustomMemoEdit* Memo;

private:
    // The start of the window's line (a final empty line included), -1 past the end.
    [[nodiscard]] int line_index(int index) const;
    int updating_ = 0;
};

class TOnCustomMemoEdit : public TOnCustomEdit {
    Q_OBJECT

public:
    explicit TOnCustomMemoEdit(QWidget* parent = nullptr);
    ~TOnCustomMemoEdit() override;

    [[nodiscard]] TOnMemoStrings& Lines() { return *FLines; }
    [[nodiscard]] const TOnMemoStrings& Lines() const { return *FLines; }
    [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    [[nodiscard]] bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    [[nodiscard]] bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool v);
    // x: the selection end's column in its line, y: that line.
    [[nodiscard]] QPoint GetCaretPos() const;

    [[nodiscard]] std::unique_ptr<TOnEditViewData> CreateViewData(
        bool for_client_paint) const override;
    void CalcViewInfo(TOnEditViewData& view, bool auto_size, TOnEditViewInfo& info) const override;

protected:
    friend class TOnNativeMemo;
    friend class TOnMemoStrings;
    [[nodiscard]] bool NativePaintsText() const override { return true; }
    // After the window scrolled: without scroll bars the caret follows by five lines.
    void WheelMoved(int delta);

private:
    void apply_window_style();
    [[nodiscard]] TOnNativeMemo& memo_window() const;

    std::unique_ptr<TOnMemoStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TOnMemo : public TOnCustomMemoEdit {
    Q_OBJECT

public:
    explicit TOnMemo(QWidget* parent = nullptr) : TOnCustomMemoEdit(parent) {}
};
