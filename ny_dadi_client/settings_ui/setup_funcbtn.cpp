// The function-button page: one row per server button that the user may place, with a LEFT
// and a MORE toggle; a click stores the placement at once in the user's button file.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_bit_btn.h"
#include "controls/on_scroll_box.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "platform/ansi_codec.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"
#include "web/control_factories.h"

using namespace setup_parts;

namespace {

constexpr TColor kPressed = TColor(0x00D6521A);

void set_pressed(TOnBitBtn* b, bool on) {
    b->SetLineColor(on ? kPressed : clSilver);
    TNY_font f = b->Font;
    f.Color = on ? kPressed : clBlack;
    b->SetFont(f);
    set_tag(b, on ? 1 : 0);
}

bool hidden_on_page(const TNY_dadi_btn_object& b) {
    if (b.Fbtn_visible_kind == utbvk_only_popup || b.Fbtn_visible_kind == utbvk_no || b.Fbtn_noshow)
        return true;
    for (const char* o : {"PROGRAM_ORGLIST", "PROGRAM_NO_SERVICE", "PROGRAM_CHATLIST",
                          "PROGRAM_MSGLIST", "PROGRAM_LINKLIST"})
        if (find_key_value(b.Furl_opt, QLatin1String(o), QStringLiteral(","),
                           QStringLiteral("=")) == QLatin1String("Y"))
            return true;
    return false;
}

// The placement of the last saved line of the code.
QString saved_placement(const QString& code) {
    QString place;
    for (const QString& line : user_button_list())
        if (line.section(u'|', 0, 0) == code) place = line.section(u'|', 2, 2);
    return place;
}

bool save_user_buttons() {
    const QString name = user_button_list_file();
    if (name.isEmpty() || !QDir().mkpath(QFileInfo(name).absolutePath())) return false;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (const QString& line : user_button_list()) file.write(to_ansi(line) + "\r\n");
    return true;
}

}  // namespace

void TFM_setup::PL_make_funcbtn_page() {
    TOnScrollBox* box = box_of(QStringLiteral("funcbtn_new"));
    const auto c = config();
    box->AdjustScroll();
    TFlow f(16);
    f.put(LA_funcbtn_new_svc, 16);
    LA_funcbtn_new_svc_info->SetFont([&] {
        TNY_font font = LA_funcbtn_new_svc_info->Font();
        font.Style = 0;
        return font;
    }());
    f.place(LA_funcbtn_new_svc_info, 0);
    TNY_dadi_btn_list& list = func_btn_list();
    const size_t n = size_t(std::max(list.Count(), 0));
    FC_func_list.resize(n, nullptr);
    FC_left_list.resize(n, nullptr);
    FC_more_list.resize(n, nullptr);
    int shown = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TNY_dadi_btn_object* b = list.get_btn_info(i);
        if (!b || hidden_on_page(*b)) continue;
        const bool more = saved_placement(b->Fbtn_code) == QLatin1String("MORE");
        const QString index = QString::number(i);
        auto* label = box->findChild<TOnSectionLabel*>(QStringLiteral("LA_funcbtn_") + index);
        auto* left = box->findChild<TOnBitBtn*>(QStringLiteral("BTN_funcbtn_left_") + index);
        auto* right = box->findChild<TOnBitBtn*>(QStringLiteral("BTN_funcbtn_more_") + index);
        if (!label || !left || !right) {
            label = make_font_label(box, c->Env_font_name, c->Env_font_size,
                                    get_multi_lang_name(b->Fcaption), clBlack);
            label->setObjectName(QStringLiteral("LA_funcbtn_") + index);
            label->resize(220, label->height());
            left = make_round_button(box, c->Env_font_name, c->Env_font_size,
                                     dictionary_text(10000036), clSilver, clBlack);
            left->setObjectName(QStringLiteral("BTN_funcbtn_left_") + index);
            right = make_round_button(box, c->Env_font_name, c->Env_font_size,
                                      dictionary_text(10000037), clSilver, clBlack);
            right->setObjectName(QStringLiteral("BTN_funcbtn_more_") + index);
            left->setToolTip(b->Fbtn_code + u'|' + b->Fcaption + QStringLiteral("|LEFT"));
            right->setToolTip(b->Fbtn_code + u'|' + b->Fcaption + QStringLiteral("|MORE|"));
            set_pressed(left, !more);
            set_pressed(right, more);
            for (TOnBitBtn* t : {left, right}) {
                t->OnClick = [this](TOnBitBtn* s) { PL_funcbtn_click(s); };
                t->show();
            }
            label->show();
            FC_func_list[size_t(i)] = label;
            FC_left_list[size_t(i)] = left;
            FC_more_list[size_t(i)] = right;
        }
        // Every row is placed after the info line from the running top, so rows stand one
        // info line (and the gaps) apart.
        ++shown;
        const int top =
            LA_funcbtn_new_svc_info->y() + shown * (LA_funcbtn_new_svc_info->height() + 8 + 14);
        label->move(16, top);
        left->move(260, top);
        right->move(350, top);
    }
    box->AdjustScroll();
}

void TFM_setup::PL_funcbtn_click(TOnBitBtn* sender) {
    const QStringList hint = sender->toolTip().split(u'|');
    const QString code = hint.value(0), caption = hint.value(1), place = hint.value(2),
                  marker = hint.value(3);
    const QString line = code + u'|' + caption + u'|' + place;
    if (user_button_list().isEmpty()) {
        user_button_list() << line;
    } else {
        (void)load_btnlist(QStringLiteral("PL_funcbtn_click"));
        QStringList& lines = user_button_list();
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const QString& l) { return l.section(u'|', 0, 0) == code; });
        if (it != lines.end())
            *it = line;
        else
            lines << line;
    }
    (void)save_user_buttons();
    // Only a toggle carrying the link marker switches the link box.
    if (!marker.isEmpty())
        update_config([&](TNY_dadi_config& w) {
            w.Env_use_link_box = place == QLatin1String("MORE");
            w.UpdateBool(QStringLiteral("program"), QStringLiteral("use_link_box"),
                         w.Env_use_link_box);
        });
    FC_func_btn_change = true;
    PL_set_func_config(code, place);
}

void TFM_setup::PL_set_func_config(const QString& code, const QString& type) {
    if (type != QLatin1String("LEFT") && type != QLatin1String("MORE")) return;
    TOnScrollBox* box = box_of(QStringLiteral("funcbtn_new"));
    for (TOnBitBtn* b : box->findChildren<TOnBitBtn*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QStringList hint = b->toolTip().split(u'|');
        if (hint.value(0) != code) continue;
        const bool is_left = hint.value(2) == QLatin1String("LEFT");
        set_pressed(b, type == QLatin1String("LEFT") ? is_left : !is_left);
    }
}
