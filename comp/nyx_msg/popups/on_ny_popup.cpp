// The alert component and its windows: making and naming alerts, where each stands and how
// they stack and wrap, their layout, clicks and closing.
#include "popups/on_ny_popup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <stdexcept>

#include "controls/glyph_pictures.h"
#include "controls/graphic_button.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "forms/plain_label.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_text.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"

namespace {

// Rethrows a failure of a list walk or a close with the routine's name in front.
[[noreturn]] void rethrow(const QString& prefix, const std::exception& e) {
    // The result is a std::runtime_error whatever was caught, so callers can rely on the text but
    // not on the former type.
    throw std::runtime_error((prefix + QString::fromUtf8(e.what())).toStdString());
}

// An empty or missing path gives QSize(), which is not valid; callers test isValid() to learn
// whether there is a picture to make room for. The file is decoded on each call.
QSize picture_size(const QString& file) {
    return !file.isEmpty() && QFileInfo::exists(file) ? QImage(file).size() : QSize();
}

// The text with every kind of line break as one carriage return.
QString cr_lines(const QString& text) {
    QString t = text;
    // The pair has to go first, or its line feed would become a second break: "a\r\nb\nc" turns
    // into "a\rb\rc", three lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(u'\n', u'\r');
    return t;
}

// The title and text labels: the caption wraps at the label's width and breaks at line
// breaks, with the markup of the section label (emoticons, bold, size and colour tags) and
// its glyph before it; "label: value" tables stay the section label's.
class TNY_PopupLabel : public TOnSectionLabel {
public:
    using TOnSectionLabel::TOnSectionLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        // "label: value" tables are the section label's own.
        if (!Label_char().isEmpty() && Caption().contains(Label_char()))
            return TOnSectionLabel::paintEvent(event);
        // Everything is drawn off screen and copied to the widget in one step at the end; a label
        // without width or height has nothing to draw.
        TNY_bitmap bitmap(width(), height());
        if (bitmap.Empty()) return;
        TNY_canvas& canvas = bitmap.Canvas();
        canvas.Font = Font();
        canvas.BkTransparent = true;
        TRect r{LeftIdent(), 0, width(), height()};
        bool is_png = false;
        QImage glyph = glyph_list_picture(Glyph());
        // The picture list comes first, and the glyph's own file is read only when the list has
        // none.
        if (glyph.isNull()) glyph = load_glyph_file(Glyph().BitmapFile(), !isEnabled(), is_png);
        if (!glyph.isNull()) {
            draw_glyph_picture(canvas, r.Left + Glyph().Margin(), (height() - glyph.height()) / 2,
                               glyph, true);
            // The text starts to the right of the glyph: a margin of 2 and a glyph 16 wide move it
            // by 2 + 16 + 4 = 22 pixels.
            r.Left += Glyph().Margin() + glyph.width() + 4;
        }
        TNY_markup_options o;
        o.WordBreak = true;
        o.TopAlign = true;
        // Only the first character of each marker setting is used, with a slash when the setting
        // is empty.
        const QChar start = emoticon_start().isEmpty() ? QChar(u'/') : emoticon_start()[0];
        const QChar end = emoticon_end().isEmpty() ? QChar(u'/') : emoticon_end()[0];
        eml_draw_markup_text(canvas, r, r, cr_lines(Caption()), start, end, nullptr,
                             system_imageList, emoticon() ? emoticon_list : nullptr, o);
        QPainter p(this);
        p.drawImage(0, 0, bitmap.image());
    }
};

// A picture button of the alert: no box, PNG only, the strip's frames shown on hover.
void set_picture_button(TOnGraphicButton* b, const QString& file, int frame_width, bool frames) {
    b->BoxStyle = obs_none;
    b->Setframesize(frame_width);
    b->SetBitmapFile(file);
    b->Effect = frames ? ieOver : ieNone;
    b->UseCaption = false;
    b->SetCaption(QString());
}

// Turns a path without a file into an empty string, so that callers choose their fallback with one
// isEmpty() test.
QString existing(const QString& file) {
    return !file.isEmpty() && QFileInfo::exists(file) ? file : QString();
}

}  // namespace

// ---- the component --------------------------------------------------------------------------

TOnNyPopup::TOnNyPopup(QObject* owner) : QObject(owner) {
    titlefont.Style = fsBold;
}

// TitleHeight is only ever raised here: a picture 40 high lifts a height of 30 to 45, and a
// smaller one set later does not lower it again.
void TOnNyPopup::set_imagefile_ci(const QString& file) {
    imagefile_ci_ = file;
    const QSize size = picture_size(file);
    if (size.isValid() && TitleHeight < size.height() + 5) TitleHeight = size.height() + 5;
}

// Raises the same TitleHeight as the logo does, so the band fits the taller of the two pictures.
void TOnNyPopup::set_imagefile_exit(const QString& file) {
    imagefile_exit_ = file;
    const QSize size = picture_size(file);
    if (size.isValid() && TitleHeight < size.height() + 5) TitleHeight = size.height() + 5;
}

// An exception leaving a destructor would end the program, so a failing close is swallowed.
// Closing only hides the shared alert, hence the delete; its destructor calls RemoveList, which
// works because list_ still exists at this point.
TOnNyPopup::~TOnNyPopup() {
    try {
        ClosePopups();
    } catch (const std::exception&) {
    }
    delete shared_.data();
}

// Turns the setting into the code that place() and the stacking in popup() use: 0 is bottom right
// running left, 1 bottom left running right, 2 top right running down and 3 top left running down.
// Other values follow the taskbar, whose edge number serves as the code.
int TOnNyPopup::PlacementCode() const {
    switch (popup_position) {
        case 0:
            return 2;
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 5;
        default: {
            // A desktop without a taskbar: the corner of a taskbar at the bottom.
            const int edge = get_taskbar_edge();
            return edge >= 0 && edge <= 3 ? edge : 3;
        }
    }
}

// The offset n moves the alert along the direction of its stack only. With a work area ending at
// 1920 x 1040, start distances of 10, an alert of 250 x 100 and n = 110, code 3 gives x = 1920 -
// 250 - 10 = 1660 and y = 1040 - 10 - 100 - 110 = 820.
QPoint TOnNyPopup::place(int code, int n, int w, int h) const {
    // Without a taskbar the primary work area stands for its work area: the alert stays on the
    // screen.
    TRect a = get_taskbar_work_area();
    if (a.is_empty()) a = get_primary_work_area();
    const int x = popupstartx, y = popupstarty;
    switch (code) {
        case 0:
            return {a.Left + x + n, a.Bottom - y - h};
        case 1:
            return {a.Right - w - x, a.Top + y + n};
        case 2:
            return {a.Right - w - x - n, a.Bottom - y - h};
        case 3:
            return {a.Right - w - x, a.Bottom - y - h - n};
        case 5:
            return {a.Left + x, a.Top + y + n};
        default:
            return {kOffScreenPoint, kOffScreenPoint};
    }
}

QString TOnNyPopup::unique_name() const {
    const QString stamp =
        QStringLiteral("Popup_") + QDateTime::currentDateTime().toString("yyyyMMddHHmmsszzz");
    // Several alerts can be made within one millisecond: a counter keeps the names apart.
    QString name = stamp;
    // FindName searches the listed alerts, so the first one of a millisecond keeps the bare stamp
    // and the next gets "_1".
    for (int i = 1; FindName(name); ++i) name = stamp + u'_' + QString::number(i);
    return name;
}

// The form is named but not yet listed; show_form adds it to list_ just before it appears.
TNY_PopupForm* TOnNyPopup::make_form() {
    auto* form = new TNY_PopupForm(this);
    form->setObjectName(unique_name());
    form->hide();
    return form;
}

TNY_PopupForm* TOnNyPopup::ShowPopup(const QString& title, const QString& text,
                                     const QString& image_file, const QString& user_name,
                                     int timeout, int width_req, int height_req,
                                     TOnNyPopupClick on_click, const QString& key,
                                     const QString& url, bool new_form) {
    TNY_PopupForm* form = nullptr;
    if (new_form) {
        form = make_form();
        form->new_form = true;
    } else {
        // The shared alert is made on first use and then refilled, so it keeps the object name of
        // its first showing, and a text still on display is replaced.
        if (!shared_) shared_ = make_form();
        form = shared_;
        // An alert refilled while open has not passed through closeEvent; a click left over from
        // its last text would make BodyClick ignore the new one.
        form->FC_click = form->FC_form_close = false;
    }
    form->FC_opt1 = key;
    form->FC_opt2 = url;
    form->OnClick = std::move(on_click);
    fill_and_show(form, title, text, image_file, user_name, timeout, width_req, height_req);
    return form;
}

TNY_PopupForm* TOnNyPopup::ShowPopup(const QString& title, const QString& text,
                                     const QString& image_file, const QString& user_name,
                                     bool button1, bool button2, int timeout, int width_req,
                                     int height_req, const QString& opt1, const QString& opt2,
                                     const QString& data1, const QString& data2,
                                     TOnNyPopupClick on_click, TOnNyViewPopupClick on_view_click) {
    // Empty button files make place_buttons fall back to the component's pictures, which are then
    // read as strips of 4 frames.
    return ShowPopup(title, text, image_file, user_name, button1, button2, {}, {}, 4, timeout,
                     width_req, height_req, opt1, opt2, data1, data2, std::move(on_click),
                     std::move(on_view_click));
}

TNY_PopupForm* TOnNyPopup::ShowPopup(const QString& title, const QString& text,
                                     const QString& image_file, const QString& user_name,
                                     bool button1, bool button2, const QString& button1_file,
                                     const QString& button2_file, int frame_size, int timeout,
                                     int width_req, int height_req, const QString& opt1,
                                     const QString& opt2, const QString& data1,
                                     const QString& data2, TOnNyPopupClick on_click,
                                     TOnNyViewPopupClick on_view_click) {
    // Alerts with buttons are always forms of their own and are freed after closing.
    TNY_PopupForm* form = make_form();
    form->new_form = true;
    form->FC_opt1 = opt1;
    form->FC_opt2 = opt2;
    form->FC_data1 = data1;
    form->FC_data2 = data2;
    form->FC_button1 = button1;
    form->FC_button2 = button2;
    form->FC_button_file1 = button1_file;
    form->FC_button_file2 = button2_file;
    form->FC_frame_size = frame_size;
    form->OnClick = std::move(on_click);
    form->OnViewClick = std::move(on_view_click);
    fill_and_show(form, title, text, image_file, user_name, timeout, width_req, height_req);
    return form;
}

void TOnNyPopup::fill_and_show(TNY_PopupForm* form, const QString& title, const QString& text,
                               const QString& image_file, const QString& user_name, int timeout,
                               int width_req, int height_req) {
    // These are requests: popup() checks them and writes the size really used back into the same
    // fields. All content has to be set before show_form, because popup() measures it.
    form->FC_width = width_req;
    form->FC_height = height_req;
    form->FC_timeout = timeout;
    form->FC_user_name = user_name;
    form->FC_imagefile = image_file;
    form->set_title(title);
    form->set_text(text);
    show_form(form);
}

void TOnNyPopup::show_form(TNY_PopupForm* form) {
    form->OnClosePopupForm = OnCloseForm;
    // The shared alert may still be listed from an earlier showing; a second entry would make the
    // list walks meet it twice.
    if (std::find(list_.begin(), list_.end(), form) == list_.end()) list_.emplace_back(form);
    form->popup();
}

// Takes each alert off the list before closing it, since closing runs the close handler and
// RemoveList, which may both change list_. Testing for an empty list in each round also closes
// alerts that a handler opens meanwhile.
void TOnNyPopup::ClosePopups() {
    try {
        while (!list_.empty()) {
            QPointer<TNY_PopupForm> form = list_.back();
            list_.pop_back();
            if (form) form->close_popup();
        }
    } catch (const std::exception& e) {
        rethrow(QStringLiteral("[ClosePopups] "), e);
    }
}

// Closes every alert of that name, newest first. It walks by index because a close handler may
// change the list, which would invalidate iterators.
void TOnNyPopup::ClosePopup(const QString& name) {
    try {
        for (int i = int(list_.size()) - 1; i >= 0; --i) {
            // If a close shortens the list from five entries to two, the indexes 3 and 2 are
            // passed over and the walk goes on at 1.
            if (i >= int(list_.size())) continue;
            QPointer<TNY_PopupForm> form = list_[size_t(i)];
            if (!form || form->objectName() != name) continue;
            list_.erase(list_.begin() + i);
            form->close_popup();
        }
    } catch (const std::exception& e) {
        rethrow(QStringLiteral("[ClosePopup(") + name + QStringLiteral(")] "), e);
    }
}

bool TOnNyPopup::FindName(const QString& name) const {
    return FindName_Form(name) != nullptr;
}

TNY_PopupForm* TOnNyPopup::FindName_Form(const QString& name) const {
    for (const QPointer<TNY_PopupForm>& f : list_)
        if (f && f->objectName() == name) return f;
    return nullptr;
}

void TOnNyPopup::RemoveList(TNY_PopupForm* form) {
    // Entries of forms destroyed elsewhere have become null and are swept out too; calling this
    // for a form no longer listed does no harm.
    std::erase_if(list_, [form](const QPointer<TNY_PopupForm>& f) { return !f || f == form; });
}

// ---- the alert window -----------------------------------------------------------------------

TNY_PopupForm::TNY_PopupForm(TOnNyPopup* component) : component_(component) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    NoReadForm = NoSaveForm = true;
    UsePopupForm = true;
    no_taskbar_button = true;
    form_type = uft_alert;
    set_bodyColor(component->begincolor);
    setCursor(Qt::PointingHandCursor);  // the body is clicked like the texts
    IMG_picture = plain_label(this);
    IMG_picture->setGeometry(8, 10, 65, 65);
    IMG_picture->hide();
    IMG_ci = plain_label(this);
    IMG_ci->move(5, 5);
    IMG_ci->hide();
    Title_line = new QWidget(this);
    Title_line->setGeometry(4, 0, 0, 1);
    Title_line->setAutoFillBackground(true);
    Title_line->hide();
    IMG_icon = plain_label(this);
    IMG_icon->setGeometry(10, 4, 16, 16);
    IMG_icon->hide();
    LA_company = new TOnSectionLabel(this);
    LA_title = new TNY_PopupLabel(this);
    LA_text = new TNY_PopupLabel(this);
    for (TOnSectionLabel* l : {LA_company, LA_title, LA_text}) {
        l->SetAutoSize(false);
        l->SetTransparent(true);
        l->SetLineDraw(false);
        // The company name stays on one line, while title and text may wrap.
        l->Setwordbreak(l != LA_company);
        l->Setemoticon(true);
        l->Setemoticon_start(QStringLiteral("/"));
        l->Setemoticon_end(QStringLiteral("/"));
        l->Setemoticon_key_size(50);
        l->emoticon_list = component->emoticon_list;
        l->emoticon_imageList = component->emoticon_ImageList;
        l->system_imageList = component->system_ImageList;
    }
    LA_company->hide();
    LA_text->SetLabel_char(component->label_char);
    LA_text->SetLabel_width(component->label_width);
    BT_exit = new TOnGraphicButton(this);
    BT_exit->resize(20, 20);
    BT_exit->setToolTip(dictionary_text(94225).remove(u'&'));
    // Closing with this button does not call OnClick; only the close handler hears of it.
    BT_exit->OnClick = [this](QObject*) { close_popup(); };
    BT_answer = new TOnGraphicButton(this);
    BT_answer->resize(50, 20);
    // The answer button counts as a click on the body, with the button as the sender.
    BT_answer->OnClick = [this](QObject* b) { BodyClick(b); };
    BT_viewer = new TOnGraphicButton(this);
    BT_viewer->resize(50, 20);
    BT_viewer->OnClick = [this](QObject*) { ViewerClick(); };
    for (TOnGraphicButton* b : {BT_exit, BT_answer, BT_viewer}) {
        b->OnlyUsePng = true;
        b->BoxStyle = obs_none;
    }
    BT_answer->hide();
    BT_viewer->hide();
    // Clicks on these children would not reach the form's mouseReleaseEvent as its own, so
    // eventFilter handles them.
    for (QWidget* w : {static_cast<QWidget*>(IMG_picture), static_cast<QWidget*>(IMG_icon),
                       static_cast<QWidget*>(LA_title), static_cast<QWidget*>(LA_text)})
        w->installEventFilter(this);
    TM_exit.setInterval(1000);
    // QTimer repeats by default; stopping it first makes this fire once per start.
    connect(&TM_exit, &QTimer::timeout, this, [this] {
        TM_exit.stop();
        close_popup();
    });
}

TNY_PopupForm::~TNY_PopupForm() {
    // Covers a form destroyed without closing; the component may already be gone.
    if (component_) component_->RemoveList(this);
}

void TNY_PopupForm::set_title(const QString& v) {
    FC_title = v;
    LA_title->SetCaption(v);
}

void TNY_PopupForm::set_text(const QString& v) {
    FC_text = v;
    LA_text->SetCaption(v);
    // A new text gets the full display time again; a countdown that has not begun is left alone.
    if (TM_exit.isActive()) TM_exit.start();
}

// Changing the interval of a running QTimer starts its wait anew. Zero has to stop it, since a
// zero timer would fire at once; a stopped timer is not started here.
void TNY_PopupForm::set_timer(int interval) {
    FC_timeout = interval;
    TM_exit.setInterval(interval);
    if (interval == 0) TM_exit.stop();
}

void TNY_PopupForm::enabled_answer(bool on) {
    BT_answer->setEnabled(on);
}

// Lays out the whole alert, then shows it. The order matters: the size comes before the position,
// the picture before the left column, and the left column before the title width. The shared alert
// passes through here again with old values, so parts not needed this time are hidden or reset.
void TNY_PopupForm::popup() {
    TOnNyPopup* c = component_;
    if (!c) return;
    const int code = c->PlacementCode();
    // The stacking offset: from the last open alert, wrapping when the next would leave the
    // work area (tested at the default size).
    int n = 0;
    const TRect sys = get_primary_work_area();
    if (!c->force_top && code >= 0) {
        for (auto it = c->list_.rbegin(); it != c->list_.rend(); ++it)
            if (*it && *it != this && (*it)->isVisible()) {
                // The stored offset is the one after that alert, thus the place of the next one.
                // Hidden alerts do not count, and with none open the stack starts at 0.
                n = (*it)->FC_popuppos;
                break;
            }
        // With a right edge of 1920, a width of 250 and no start distance, an offset of 1750 would
        // reach 2000, so the row begins again at 0.
        if ((code == 0 || code == 2) && n + c->width + c->popupstartx > sys.Right) n = 0;
        if ((code == 1 || code == 3 || code == 5) && n + c->height + c->popupstarty > sys.Bottom)
            n = 0;
    }
    c->nextpopuppos = n;
    // The size: the requested one unless it is not positive or too large for the work area.
    int w = FC_width > 0 ? FC_width : c->width;
    int h = FC_height > 0 ? FC_height : c->height;
    // On an area ending at 1920 the widest request allowed is 880; a larger one is not trimmed but
    // replaced by the component's width.
    if (w > sys.Right / 2 - 80) w = c->width;
    if (h > sys.Bottom - 80) h = c->height;
    FC_width = w;
    FC_height = h;
    resize(w, h);
    FC_storedborder = code;
    FC_can_close = true;
    // The position uses the offset before it is advanced: an alert 100 high with a margin of 5
    // stands at 0 and leaves 105 for the next in a vertical stack.
    const QPoint at = c->place(code, n, w, h);
    if (c->options & uptCascadePopups) {
        n += (code == 0 || code == 2) ? w + c->popupmarge : h + c->popupmarge;
    } else {
        // Without cascading, each alert appears in the same corner on top of the one before.
        n = 0;
    }
    FC_popuppos = n;
    c->nextpopuppos = n;

    // Fonts: the title and company bold at 11 in black, the text at 10 in grey blue.
    TNY_font title = c->titlefont;
    title.Size = 11;
    title.Style |= fsBold;
    title.Color = clBlack;
    LA_title->SetFont(title);
    LA_company->SetFont(title);
    TNY_font body = c->font;
    body.Size = 10;
    body.Color = 9405818;
    LA_text->SetFont(body);
    for (TOnGraphicButton* b : {BT_exit, BT_answer, BT_viewer}) b->Font = c->font;
    // The hand appears over the texts only when a click has a handler, though a click closes the
    // alert either way.
    const Qt::CursorShape cursor = OnClick ? Qt::PointingHandCursor : Qt::ArrowCursor;
    LA_title->setCursor(cursor);
    LA_text->setCursor(cursor);
    // The emoticon settings as the component has them now (the shared form outlives changes).
    for (TOnSectionLabel* l : {LA_company, LA_title, LA_text}) {
        l->emoticon_list = c->emoticon_list;
        l->emoticon_imageList = c->emoticon_ImageList;
        l->system_imageList = c->system_ImageList;
    }

    // The body's background picture.
    back_.BackgroundStyle = c->backgroundDrawMethod;
    const QString background = existing(c->background_file);
    // The picture is read again only when the path changed or the present one was sized, which
    // spares the shared alert a load on most showings.
    if (background != back_.BackImageFile() || back_.Sized)
        back_.SetBackImageFile(background, w, h);
    back_.Sized = false;

    // The title band: at least TitleHeight, as high as the logo and the close picture + 5.
    const QString logo_file = existing(c->imagefile_ci()),
                  exit_file = existing(c->imagefile_exit());
    const QSize logo = picture_size(logo_file), exit_pic = picture_size(exit_file);
    band_ = c->TitleHeight;
    // With TitleHeight 30, a logo 32 high and a close picture 20 high, the band is 37.
    if (logo.isValid()) band_ = std::max(band_, logo.height() + 5);
    if (exit_pic.isValid()) band_ = std::max(band_, exit_pic.height() + 5);
    if (!exit_pic.isValid()) BT_exit->resize(20, 20);
    const int close_frame =
        c->FrameSize > 0 && exit_pic.isValid() ? c->FrameSize : BT_exit->width();

    // The close button: the close strip's frames light up on hover.
    if (exit_pic.isValid()) {
        // Hovering needs at least two frames in the strip: with FrameSize 16 a picture 64 wide has
        // them, one 16 wide does not.
        const bool frames = c->FrameSize > 0 && exit_pic.width() >= 2 * close_frame;
        set_picture_button(BT_exit, exit_file, close_frame, frames);
        BT_exit->resize(close_frame + 4, exit_pic.height() + 4);
    } else {
        BT_exit->SetBitmapFile(QString());
    }
    BT_exit->move(w - close_frame - 6, std::max(0, (band_ - BT_exit->height()) / 2));
    BT_exit->raise();

    // Has to run before place_left_column, which reads whether the picture is hidden and how wide
    // it is.
    draw_person_picture();
    const QSize icon = picture_size(existing(c->imagefile_icon));
    place_left_column(icon, logo.isValid());

    // One title line when it fits, else two; never lower than the icon.
    const int title_w = w - title_left_ - 2 - (logo.isValid() ? 0 : BT_exit->width());
    TNY_bitmap scratch(1, 1);
    TNY_canvas& mc = scratch.Canvas();
    mc.Font = title;
    // One W is added as reserve: a title measuring 180 plus 12 fits in 200 and, at a text height
    // of 16, gets 20 pixels; otherwise two lines get 40.
    const int th = gfx_text_height(mc, QStringLiteral("Wg"));
    const int measured = eml_get_markup_text_width(mc, FC_title, c->emoticon_ImageList, 40, u'/',
                                                   u'/', c->emoticon_list);
    int title_h =
        measured + gfx_text_width(mc, QStringLiteral("W")) < title_w ? th + 4 : 2 * th + 8;
    // isHidden() is asked rather than isVisible(), which is false for every child while the form
    // itself is not shown.
    if (!IMG_icon->isHidden()) title_h = std::max(title_h, IMG_icon->height());

    // Vertical layout: the title and text block centred below the band.
    mc.Font = body;
    // Counts line breaks only; lines that arise from wrapping are not part of this estimate.
    const int lines = int(cr_lines(FC_text).count(u'\r')) + 1;
    const int line_h = gfx_text_height(mc, QStringLiteral("Wg"));
    // With h 120, a band of 30, two lines of 16 and a title of 20, g is (120 - 30 - 32 - 20) / 2 =
    // 19 and the title starts at 30 + 19 - 10 = 39. From 17 down the fixed distance of 8 applies,
    // so the title never comes closer to the band.
    const int g = (h - band_ - lines * line_h - title_h) / 2;
    const int title_top = g > 17 ? band_ + g - 10 : band_ + 8;
    LA_title->setGeometry(title_left_, title_top, std::max(0, title_w), title_h);
    if (logo.isValid()) {
        LA_text->move(text_left_, title_top + title_h);
        IMG_icon->move(IMG_icon->x(), title_top);
        IMG_picture->move(IMG_picture->x(), title_top);
    } else {
        LA_text->move(text_left_, title_top + title_h + 8);
        IMG_picture->move(IMG_picture->x(), 10);
    }
    // Reads the y of LA_text, so the text has to be moved first.
    PL_set_position_text();
    place_title_band(logo_file.isEmpty() ? QSize() : logo, close_frame);

    place_buttons(c->font);

    // Stops a countdown left from an earlier showing; the new one begins in start_exit_timer, and
    // a timeout of 0 leaves the alert open until something closes it.
    TM_exit.setInterval(FC_timeout);
    TM_exit.stop();
    show_blended(at);
}

void TNY_PopupForm::start_exit_timer() {
    // The display time counts from when the alert is fully shown.
    if (FC_timeout > 0)
        TM_exit.start(FC_timeout);
    else
        TM_exit.stop();
}

// Sets where title and text begin. With a picture 60 wide and an icon 16 wide, the icon stands at
// 70, the title at 16 + 74 = 90 and the text at 74; without the picture these are 10, 28 and 8.
// Lacking an icon, title and text share one left edge.
void TNY_PopupForm::place_left_column(const QSize& icon, bool with_logo) {
    TOnNyPopup* c = component_;
    // The picture needs both a loaded file, which draw_person_picture shows by unhiding the label,
    // and the uptPicture option.
    const bool picture = !IMG_picture->isHidden() && (c->options & uptPicture);
    if (!picture) IMG_picture->hide();
    const int pw = IMG_picture->width();
    if (icon.isValid()) {
        IMG_icon->setPixmap(QPixmap(c->imagefile_icon));
        // With a logo the y is only provisional: popup() moves the icon to the title's top later.
        IMG_icon->setGeometry(picture ? pw + 10 : 10, with_logo ? IMG_icon->y() : c->icontop + 5,
                              icon.width(), icon.height());
        IMG_icon->show();
        if (picture) IMG_picture->move(7, c->icontop + 6);
        title_left_ = icon.width() + (picture ? pw + 14 : 12);
        text_left_ = picture ? pw + 14 : 8;
    } else {
        IMG_icon->hide();
        if (picture) IMG_picture->move(8, IMG_picture->y());
        title_left_ = text_left_ = picture ? pw + 14 : 8;
    }
    // A glyph before the title moves the text under the title's words.
    if (!picture) {
        bool is_png = false;
        QImage glyph = glyph_list_picture(LA_title->Glyph());
        if (glyph.isNull()) glyph = load_glyph_file(LA_title->Glyph().BitmapFile(), false, is_png);
        // A glyph 16 wide before a title starting at 28 puts the text at 16 + 28 - 10 = 34.
        if (!glyph.isNull()) text_left_ = glyph.width() + title_left_ - 10;
    }
}

void TNY_PopupForm::place_title_band(const QSize& logo, int close_frame) {
    TOnNyPopup* c = component_;
    if (!logo.isValid()) {
        // The shared alert may have had a logo last time, so all three parts are hidden, not just
        // left alone.
        IMG_ci->hide();
        LA_company->hide();
        Title_line->hide();
        return;
    }
    IMG_ci->setPixmap(QPixmap(c->imagefile_ci()));
    IMG_ci->setGeometry(5, (band_ - logo.height()) / 2, logo.width(), logo.height());
    IMG_ci->show();
    const int left = IMG_ci->x() + logo.width() + 5;
    const int line_h = QFontMetrics(LA_company->Font().to_qfont()).height();
    // The name ends before the close button: at width 250, with a logo 40 wide and a close frame
    // of 16, it starts at 50 and has 250 - 50 - 16 - 15 = 169 pixels.
    LA_company->setGeometry(left, (band_ - line_h) / 2,
                            std::max(0, width() - left - close_frame - 15), line_h);
    LA_company->SetCaption(c->company);
    LA_company->show();
    QPalette pal = Title_line->palette();
    // The line is a plain widget one pixel high that fills itself with its palette's window
    // colour, so changing the palette recolours it.
    pal.setColor(QPalette::Window,
                 QColor::fromRgb(gfx_rgb_to_pixel(gfx_color_darken(c->begincolor, 64))));
    Title_line->setPalette(pal);
    Title_line->setGeometry(4, band_, width() - 8, 1);
    Title_line->show();
}

// For each button the alert's own picture wins, then the component's. The first button's picture
// decides for both: without it they are drawn as captioned boxes.
void TNY_PopupForm::place_buttons(const TNY_font& font) {
    TOnNyPopup* c = component_;
    const QString file1 =
        existing(FC_button_file1).isEmpty() ? existing(c->btn_bmpfile1) : existing(FC_button_file1);
    const QString file2 =
        existing(FC_button_file2).isEmpty() ? existing(c->btn_bmpfile2) : existing(FC_button_file2);
    // At least one frame, as the count divides the strip's width: 200 pixels in 4 frames make a
    // button picture 50 wide.
    const int frames = std::max(1, FC_frame_size);
    const int fw1 = file1.isEmpty() ? 0 : picture_size(file1).width() / frames;
    const int fw2 = file2.isEmpty() ? 0 : picture_size(file2).width() / frames;
    if (!file1.isEmpty()) {
        // Picture buttons: the captions become hints.
        set_picture_button(BT_answer, file1, fw1, frames > 1);
        BT_answer->setToolTip(c->btn_caption1);
        BT_answer->resize(fw1 + 4, fw1 + 4);
        if (!file2.isEmpty()) set_picture_button(BT_viewer, file2, fw2, frames > 1);
        BT_viewer->setToolTip(c->btn_caption2);
        BT_viewer->resize(fw1 + 4, fw2 + 4);
    } else {
        const QFontMetrics fm(font.to_qfont());
        const TColor border = gfx_color_darken(c->begincolor, 64);
        for (TOnGraphicButton* b : {BT_answer, BT_viewer}) {
            // Removes the picture that the shared alert may still have from an earlier showing.
            b->SetBitmapFile(QString());
            b->BoxStyle = obs_roundrect;
            b->Effect = ieBright;
            b->UseCaption = true;
            b->LineColor = border;
            b->EndColor = c->endcolor;
            b->SetCaption(b == BT_answer ? c->btn_caption1 : c->btn_caption2);
            // The extra W leaves room beside the caption.
            b->resize(fm.horizontalAdvance(b->Caption() + u'W'), fm.height() + 10);
        }
    }
    BT_answer->setVisible(FC_button1);
    BT_viewer->setVisible(FC_button2);
    const int w = FC_width;
    if (FC_button1 && FC_button2) {
        // The pair stands around the middle: at width 250 the first button ends at 122 and the
        // second starts at 127.
        BT_answer->move(w / 2 - 3 - BT_answer->width(), FC_height - 5 - BT_answer->height());
        BT_viewer->move(w / 2 + 2, FC_height - 5 - BT_viewer->height());
    } else {
        // With a single button, both are centred on the same spot, and the unwanted one is hidden.
        for (TOnGraphicButton* b : {BT_answer, BT_viewer})
            b->move((w - b->width()) / 2, FC_height - 5 - b->height());
    }
}

void TNY_PopupForm::show_blended(const QPoint& at) {
    showing_end = true;
    // The alert fades in when the desktop fades its tooltips in.
    const bool fade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
    // The shared alert can be shown again in the middle of a fade. Stopping before the end does
    // not emit finished, so the old fade starts no countdown.
    if (blend_) blend_->stop();
    // Made transparent before it appears, or it would flash up at full strength ahead of the fade.
    if (fade) setWindowOpacity(0.0);
    AnimateWindowForm(false, true, true, last_activation_tick, at.y(), at.x(), this, true);
    move(at);
    if (!fade) {
        // An interrupted fade may have left the window partly transparent.
        setWindowOpacity(1.0);
        delete blend_;
        blend_ = nullptr;
        start_exit_timer();
        return;
    }
    if (!blend_) {
        // Made once and reused, so finished stays connected once; the form is its parent and frees
        // it.
        blend_ = new QPropertyAnimation(this, "windowOpacity", this);
        connect(blend_, &QPropertyAnimation::finished, this, [this] { start_exit_timer(); });
    }
    blend_->setDuration(200);
    blend_->setStartValue(0.0);
    blend_->setEndValue(1.0);
    blend_->start();
}

// Fits title and text to the final size in FC_width and FC_height, so popup() must have settled
// both, as well as the left edges and the text's top.
void TNY_PopupForm::PL_set_position_text() {
    TOnNyPopup* c = component_;
    const bool logo = c && picture_size(existing(c->imagefile_ci())).isValid();
    LA_title->resize(std::max(0, FC_width - title_left_ - 2 - (logo ? 0 : BT_exit->width())),
                     LA_title->height());
    const int top = LA_text->y();
    // The text reaches to 10 pixels above the bottom: at a height of 120 and a top of 60 it gets
    // 50. Values below zero become 0.
    LA_text->resize(std::max(0, FC_width - text_left_ - 2), std::max(0, FC_height - top - 10));
    // Without a label width set, the label column takes the full width of the text.
    if (c && c->label_width <= 0) LA_text->SetLabel_width(LA_text->width());
    // Line feeds, as the label's table splits its lines there.
    LA_text->SetCaption(cr_lines(FC_text).replace(u'\r', u'\n'));
}

void TNY_PopupForm::draw_person_picture() {
    TOnNyPopup* c = component_;
    if (!c || FC_imagefile.isEmpty() || !QFileInfo::exists(FC_imagefile)) {
        IMG_picture->hide();
        return;
    }
    FC_person_rect = picture_size(FC_imagefile);
    const TRect r{0, 0, c->person_width, c->person_height};
    // The image begins in the body colour, so whatever the shape leaves uncovered matches the
    // alert around it.
    QImage img = gfx_new_bitmap(c->person_width, c->person_height, bodyColor());
    gdi_draw_shaped_image_file(c->person_shape_kind, r, img, false, c->person_shape_div,
                               gfx_rgb_to_pixel(bodyColor()), true, FC_imagefile);
    if (!c->person_empty_file.isEmpty() && FC_imagefile == c->person_empty_file) {
        TNY_canvas canvas(&img);
        eml_draw_initial_name(canvas, r, FC_user_name, 0xF6F6F6, 12, false, false);
    }
    IMG_picture->resize(c->person_width, c->person_height);
    IMG_picture->setPixmap(QPixmap::fromImage(img));
    IMG_picture->show();
}

void TNY_PopupForm::paintEvent(QPaintEvent*) {
    const TOnNyPopup* c = component_;
    // Once the component is gone, both ends of the gradient are the body colour and the fill is
    // even.
    const TColor begin = c ? c->begincolor : bodyColor();
    const TColor end = c ? c->endcolor : bodyColor();
    TNY_bitmap body(width(), height());
    if (body.Empty()) return;
    TNY_canvas& canvas = body.Canvas();
    const TRect r{0, 0, width(), height()};
    gfx_gradient_fill(canvas, r, begin, false, c ? c->gradient_style : gtDown, end);
    if (back_.Active()) {
        // Stretched means over the whole body, not at the picture's own size.
        if (back_.BackgroundStyle == bsStretched) back_.FBackImageRect = r;
        back_.PaintBackground(canvas, r, begin, width());
    }
    canvas.Pen = {gfx_color_darken(begin, 64), psSolid, 1};
    // With a clear brush the rectangle draws only its outline and leaves the filled body visible.
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(r);
    QPainter p(this);
    p.drawImage(0, 0, body.image());
}

void TNY_PopupForm::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the alert does not count, so a press can be taken back by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        BodyClick(this);
    // The click may just have closed the alert, but deleteLater keeps the object alive until
    // control returns to the event loop.
    TNY_form::mouseReleaseEvent(event);
}

bool TNY_PopupForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // A right click closes without calling OnClick; on the picture it is left to the base
        // class.
        if (me->button() == Qt::RightButton && watched != IMG_picture) {
            close_popup();
            return true;
        }
        if (me->button() == Qt::LeftButton) {
            BodyClick(watched);
            return true;
        }
    }
    return TNY_form::eventFilter(watched, event);
}

// Runs the click handler at most once per showing, then closes unless the handler sets keep.
// Without a handler a click simply closes. An alert kept open ignores further body clicks, as
// FC_click is cleared only by closing or by a refill of the shared alert.
void TNY_PopupForm::BodyClick(QObject* sender) {
    FC_can_close = false;
    if (FC_click) return;  // only the first click of an alert counts
    FC_click = true;
    bool keep = false;
    if (OnClick) {
        // If either option is set, both are passed; otherwise the handler gets the form key and an
        // empty string.
        if (!FC_opt1.isEmpty() || !FC_opt2.isEmpty())
            OnClick(sender, FC_opt1, FC_opt2, keep);
        else
            OnClick(sender, FC_form_key, QString(), keep);
    }
    if (!keep) close_after_click(QStringLiteral("[LA_textClick] "));
}

void TNY_PopupForm::close_after_click(const QString& prefix) {
    try {
        close_popup();
    } catch (const std::exception& e) {
        rethrow(prefix, e);
    }
}

// Ignored once the alert is closing. Unlike BodyClick it does not mark the click as used, so an
// alert that the handler keeps open can be viewed again.
void TNY_PopupForm::ViewerClick() {
    if (FC_form_close) return;
    FC_can_close = false;
    bool keep = false;
    if (OnViewClick) OnViewClick(this, FC_opt1, FC_data1, FC_data2, keep);
    if (!keep) close_after_click(QStringLiteral("[BT_viewClick] "));
}

void TNY_PopupForm::close_popup() {
    TM_exit.stop();
    // close() runs closeEvent before it returns, and that reads both flags, so they have to be set
    // first.
    FC_can_close = true;
    FC_form_close = true;
    close();
}

// Tells the handler first and unlists the alert afterwards, so the handler can still find it by
// name unless ClosePopup or ClosePopups took it off the list already. Freeing waits for the event
// loop, because the callers up the stack are still running inside this object.
void TNY_PopupForm::closeEvent(QCloseEvent* event) {
    // Readies the shared alert for a click on its next showing.
    FC_click = false;
    TM_exit.stop();
    if (OnClosePopupForm)
        OnClosePopupForm(this, FC_opt1, FC_form_key.isEmpty() ? FC_opt2 : FC_form_key, FC_data1,
                         FC_data2);
    if (FC_can_close && component_) component_->RemoveList(this);
    event->accept();
    // Alerts made as new forms are freed once closed; the shared one is only hidden.
    if ((FC_form_close || FC_can_close) && new_form) deleteLater();
}
