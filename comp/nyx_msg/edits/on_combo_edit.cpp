// The combo edit: items, the selection steps, the list's preparation, opening and closing,
// the keys of both modes, and the painting of the chosen item.
#include "edits/on_combo_edit.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>

#include "graphics/draw_helpers.h"
#include "graphics/draw_text.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"

// ---- style -----------------------------------------------------------------------------------

TOnComboStyle::TOnComboStyle(TOnCustomComboEdit* parent) : parent_(parent) {
    FBarFont.Name = QStringLiteral("맑은 고딕");
    FBarFont.Size = 10;
    FBarFont.Color = clWhite;
}

void TOnComboStyle::SetImageList(const TNY_image_list* v) {
    FImageList = v;
    if (parent_) parent_->update();
}

void TOnComboStyle::SetBarFont(const TNY_font& v) {
    FBarFont = v;
    if (parent_) parent_->update();
}

void TOnComboStyle::Assign(const TOnComboStyle& o) {
    ColorBar = o.ColorBar;
    ColorOdd = o.ColorOdd;
    ColorEven = o.ColorEven;
    ColorsOddEven = o.ColorsOddEven;
    Imagepos = o.Imagepos;
    BarStyle = o.BarStyle;
    SetBarFont(o.FBarFont);
}

// ---- the combo -------------------------------------------------------------------------------

TOnCustomComboEdit::TOnCustomComboEdit(QWidget* parent) : TOnCustomDropDownEdit(parent) {
    register_combo_appliers();
    FEditComboStyle = std::make_unique<TOnComboStyle>(this);
    FPickList = new TOnCustomPopupListBox(this);
    SetButtonKind(edit_bkDown);
}

TOnCustomComboEdit::~TOnCustomComboEdit() {
    // The list goes before the edit it points to.
    FPickList->hide();
    delete FPickList;
    FPickList = nullptr;
}

void TOnCustomComboEdit::SetItems(const QStringList& items) {
    FItems = items;
    if (FSorted) FItems.sort(Qt::CaseInsensitive);
    if (FItemIndex >= FItems.size()) FItemIndex = -1;
    update();
}

void TOnCustomComboEdit::SetSorted(bool v) {
    FSorted = v;
    if (v) FItems.sort(Qt::CaseInsensitive);
}

int TOnCustomComboEdit::ItemIndex() const {
    return int(FItems.indexOf(Text()));
}

void TOnCustomComboEdit::SetItemIndex(int index) {
    if (index >= 0 && index < FItems.size()) {
        FItemIndex = index;
        if (EditCanModify()) SetTextFromList(FItems[index]);
        if (!FDropDownList) SelectAll();
    } else if (index == -1) {
        FItemIndex = -1;
        SetText(QString());
        SetModified(true);
    }
}

void TOnCustomComboEdit::SetDropDownList(bool v) {
    if (FDropDownList == v) return;
    FDropDownList = v;
    // A list-only combo has no text window: the control paints the chosen item and takes
    // the keys itself.
    QLineEdit* native = NativeEdit();
    native->setReadOnly(v || ReadOnly());
    native->setVisible(!v);
    setFocusProxy(v ? nullptr : native);
    LayoutChanged();
}

void TOnCustomComboEdit::DoSetReadOnly(bool value) {
    TOnCustomDropDownEdit::DoSetReadOnly(value);
    if (FDropDownList) NativeEdit()->setReadOnly(true);
}

bool TOnCustomComboEdit::CanModify() const {
    return !FDropDownList && TOnCustomDropDownEdit::CanModify();
}

void TOnCustomComboEdit::set_emoticon(bool v) {
    Femoticon = v;
    update();
}

void TOnCustomComboEdit::set_emoticon_imageList(const TNY_image_list* v) {
    Femoticon_imageList = v;
    update();
}

int TOnCustomComboEdit::GetItemMaxWidth(TNY_canvas& canvas) const {
    int w = 0;
    for (const QString& item : FItems) w = qMax(w, eml_get_text_width(canvas, item, false, false));
    return w;
}

void TOnCustomComboEdit::LoadFontName() {
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (!family.isEmpty() && !family.startsWith(u'@')) names << family;
    FItems = names;
    SetSorted(true);
}

int TOnCustomComboEdit::FindItemPrefix(const QString& text) const {
    if (text.isEmpty()) return -1;
    const QLocale locale;
    const QString wanted = locale.toLower(text);
    for (int i = 0; i < FItems.size(); ++i)
        if (locale.toLower(FItems[i].left(text.size())) == wanted) return i;
    return -1;
}

void TOnCustomComboEdit::SyncListIndex(const QString& text) {
    if (!FListVisible) return;
    FPickList->SetItemIndex(FItemIndex >= 0 && FItemIndex < FPickList->Items().size()
                                ? FItemIndex
                                : FindItemPrefix(text));
}

void TOnCustomComboEdit::SetTextFromList(const QString& value) {
    if (value == Text() || !EditCanModify()) return;
    SetText(value);
    SetModified(true);
}

void TOnCustomComboEdit::SelectNext(int delta, bool wrap) {
    if (ReadOnly() || FItems.isEmpty()) return;
    const int n = int(FItems.size());
    const int start = FItemIndex != -1 ? FItemIndex : FindItemPrefix(Text());
    int next;
    if (start == -1) {
        next = 0;
    } else if (start < n) {
        next = start + delta;
        if (next < 0) next = 0;
        if (next >= n) next = wrap ? 0 : n - 1;
    } else {
        next = 0;
    }
    FItemIndex = next;
    if (EditCanModify()) SetTextFromList(FItems[next]);
    if (!FDropDownList) SelectAll();
}

// ---- the list --------------------------------------------------------------------------------

QStringList TOnCustomComboEdit::image_items() const {
    QStringList out;
    for (int i = 0; i < FItems.size(); ++i) {
        int idx = i;
        if (OnGetImageIndex) OnGetImageIndex(const_cast<TOnCustomComboEdit*>(this), i, idx);
        out << QString::number(idx);
    }
    return out;
}

void TOnCustomComboEdit::prepare_list() {
    TOnCustomPopupListBox& l = *FPickList;
    l.Color = color_to_rgb(EditStyle().FocusColor());
    l.Font = edit_canvas_font(font(), FontColor());
    l.BorderColor = PopupBorderColor;
    l.SetPopupBorderStyle(PopupBorderStyle());
    l.SetItems(FItems);
    l.SetItemHeight(DropDownItemHeight);
    const TOnComboStyle& s = *FEditComboStyle;
    l.ColorBar = s.ColorBar;
    l.ColorOdd = s.ColorOdd;
    l.ColorEven = s.ColorEven;
    l.ColorsOddEven = s.ColorsOddEven;
    l.SetImageList(s.ImageList());
    l.Imagepos = s.Imagepos;
    l.BarStyle = s.BarStyle;
    l.SetBarFont(s.BarFont());
    l.List3D = s.List3D;
    l.Alignment = s.Alignment;
    l.OnGetImageIndex = OnGetImageIndex;
    l.ImageItems = image_items();
    const int rows = qMin(int(FItems.size()), DropDownRows > 0 ? DropDownRows : 1);
    int width = DropDownWidth;
    if (width == 0) {
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        TNY_canvas canvas(&probe);
        canvas.Font = l.Font;
        width = qMax(10, GetItemMaxWidth(canvas)) + 4;
        if (s.ImageList()) width += s.ImageList()->Width + 7;
        if (int(FItems.size()) > rows) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    l.SetClientSize(width, rows * l.ItemHeight());
    int selected = -1;
    for (int i = 0; i < FItems.size() && selected == -1; ++i)
        if (FItems[i].compare(Text(), Qt::CaseInsensitive) == 0) selected = i;
    l.SetItemIndex(selected);
    CalcPosition(&l, true);
}

void TOnCustomComboEdit::DropDown() {
    if (ReadOnly() || FListVisible) return;
    if (!TakeFocus()) return;
    EditButtonClick();
    FActiveList = FPickList;
    if (FItems.isEmpty()) return;
    prepare_list();
    FPickList->ShowPopup();
    FListVisible = true;
    update();
}

void TOnCustomComboEdit::CloseUp(bool accept) {
    if (!FListVisible) return;
    if (!IsFocused() && isEnabled() && isVisible()) TakeFocus();
    FPickList->hide();
    FListVisible = false;
    FForwardingToList = false;
    update();
    const int i = FPickList->ItemIndex();
    const QString value = i >= 0 && i < FPickList->Items().size() ? FPickList->Items()[i] : Text();
    if (!accept) return;
    SetTextFromList(value);
    if (!FDropDownList) SelectAll();
}

// ---- keys and mouse --------------------------------------------------------------------------

void TOnCustomComboEdit::EditKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (!FItems.isEmpty() && !(shift & Qt::AltModifier)) {
        const int rows = DropDownRows;
        bool step = true;
        int delta = 0;
        switch (key) {
            case Qt::Key_PageUp:
                delta = 1 - rows;
                break;
            case Qt::Key_PageDown:
                delta = rows - 1;
                break;
            case Qt::Key_Up:
                delta = -1;
                break;
            case Qt::Key_Down:
                delta = 1;
                break;
            case Qt::Key_Left:
            case Qt::Key_Right:
                step = FDropDownList;
                delta = key == Qt::Key_Left ? -1 : 1;
                break;
            case Qt::Key_Home:
                step = FDropDownList;
                if (step) FItemIndex = 0;
                break;
            case Qt::Key_End:
                step = FDropDownList;
                // Past the end: the step stops at the last item.
                if (step) {
                    FItemIndex = int(FItems.size()) - 1;
                    delta = 1;
                }
                break;
            default:
                step = false;
                break;
        }
        if (step) {
            SelectNext(delta, false);
            key = 0;
            return;
        }
    }
    TOnCustomDropDownEdit::EditKeyDown(key, shift);
}

void TOnCustomComboEdit::KeyPress(QChar& ch) {
    if (ReadOnly()) {
        ch = QChar();
        return;
    }
    TOnCustomDropDownEdit::KeyPress(ch);
}

void TOnCustomComboEdit::keyPressEvent(QKeyEvent* e) {
    if (!FDropDownList) return TOnCustomDropDownEdit::keyPressEvent(e);
    int key = e->key();
    if (FListVisible && FSendChildrenStyle && !e->text().isEmpty() && e->text()[0].isPrint()) {
        SendKeyToList(key, e->modifiers(), e->text());
        return e->accept();
    }
    KeyDown(key, e->modifiers());
    e->setAccepted(key == 0);
}

void TOnCustomComboEdit::TextAreaPressed(bool double_click) {
    TOnCustomDropDownEdit::TextAreaPressed(double_click);
    if (double_click && DoubleClickSelect && FItems.size() > 1) {
        SelectNext(1, true);
        SyncListIndex(Text());
    }
    if (!FListVisible && FDropDownList)
        DropDown();
    else if (FListVisible)
        CloseUp(false);
}

// ---- painting --------------------------------------------------------------------------------

std::unique_ptr<TOnEditViewData> TOnCustomComboEdit::CreateViewData(bool for_client_paint) const {
    auto base = TOnCustomDropDownEdit::CreateViewData(for_client_paint);
    auto v = std::make_unique<TOnComboEditViewData>();
    static_cast<TOnDropDownEditViewData&>(*v) = static_cast<const TOnDropDownEditViewData&>(*base);
    v->Focused = v->Focused && !FListVisible;
    v->FocusLine = UseFocusLine;
    if (const TNY_image_list* images = FEditComboStyle->ImageList()) {
        v->ImageList = images;
        v->ImageItems = image_items();
        v->SelItemIndex = FindItemPrefix(Text());
    }
    v->DropDownList = FDropDownList;
    return v;
}

bool TOnCustomComboEdit::DrawClientArea(TNY_canvas& canvas, const TRect& r, bool is_control,
                                        TOnEditViewData& view) const {
    auto& v = static_cast<TOnComboEditViewData&>(view);
    TRect tr = r;
    if (v.DropDownList && v.ImageList && v.ImageList->Width > 0 && !v.CalcHeight) {
        const TRect strip{r.Left, r.Top, r.Left + v.ImageList->Width + 4, r.Bottom};
        canvas.FillRect(strip, v.BkColor);
        tr.Left = strip.Right;
        bool ok = false;
        const int idx = v.SelItemIndex >= 0 && v.SelItemIndex < v.ImageItems.size()
                            ? v.ImageItems[v.SelItemIndex].toInt(&ok)
                            : -1;
        if (ok && idx >= 0)
            v.ImageList->Draw(canvas, r.Left + 2, r.Top + (r.Height() - v.ImageList->Height) / 2,
                              idx);
    }
    if (v.IsEditClass && is_control && !v.Data.isEmpty()) return false;
    if (v.FocusRect && v.FocusLine) tr = gfx_inset_rect(tr, 2);
    if (!Femoticon || v.CalcHeight)
        return TOnCustomDropDownEdit::DrawClientArea(canvas, tr, is_control, v);
    if (!is_control) canvas.FillRect(tr, v.BkColor);
    if (v.Data.isEmpty() && !v.EmptyText.isEmpty()) {
        TNY_font f = v.EditFont;
        f.Color = make_rgb(128, 128, 128);
        TRect t = tr;
        t.Left += 2;
        gfx_draw_text_3d(v.EmptyText, canvas, f, f.Color, tfSingleLine | tfVCenter | tfNoPrefix, 0,
                         false, tsNone, t);
        return true;
    }
    TNY_markup_options o;
    o.Center = v.Alignment == taCenter;
    o.RightAlign = v.Alignment == taRightJustify;
    canvas.Font = v.EditFont;
    TRect t = tr;
    t.Left += 2;
    t.Top +=
        qMax(0, (tr.Height() - gfx_text_size_font(v.EditFont, QStringLiteral("Wg")).height()) / 2);
    const QChar start = emoticon_start.isEmpty() ? u'/' : emoticon_start[0];
    const QChar end = emoticon_end.isEmpty() ? u'/' : emoticon_end[0];
    eml_draw_markup_text(canvas, t, tr, v.Data, start, end, Femoticon_imageList, nullptr,
                         emoticon_list, o);
    return true;
}
