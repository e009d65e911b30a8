// The chat transcript's settings and captions.
#include "views/chat_view_look.h"

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/text_lookup.h"
#include "graphics/markup_text.h"

TNYChatDisplayShape chat_person_shape(int kind) {
    if (kind == 1) return rvdsCircle;
    if (kind == 2) return rvdsRectangle;
    return rvdsRoundRect;
}

int chat_unread_line_limit(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 20;
}

void apply_list_view_options(TOnChatView* v) {
    const auto cfg = config();
    v->ViewCtrlRowGap = 6;
    v->UseHintSequence = cfg->Env_hint_view_seq;
    v->lineGap = cfg->Env_view_line_gap;
    v->UseButtonArea = cfg->Env_main_use_button_area;
    v->person_shape = v->bottom_person_shape = chat_person_shape(cfg->get_person_shape_kind());
    v->UseDateSingleLine = true;
    v->UseLastChatVisible = false;
    v->ChatInfoGap = cfg->Env_view_chat_list_chatinfoGap;
    v->RightMargin = 5;
    v->UseVisibleCurrentDate = v->UseHintCurrentDate = cfg->Env_main_use_hint;
    v->HintShow = true;
    v->UseInitialName = cfg->Env_use_buddy_initial_name;
    v->UseInitialColor = 0x00F6F6F6;
    v->AcceptTitlePenDeep = 0;
    v->BreakPenDeep = 16;
    v->ViewBaseLine = 10;
    v->UseViewList = true;
    v->UseRightTime = cfg->Env_use_view_list_time_right;
    v->AllowSelection = false;
    v->Transparent = false;
    v->emoticon_list = &eml_emoticons();
    v->different_color = false;
    v->UseBtnBackColor = cfg->Env_btn_use_back_color;
    v->InfoGraphicWidth = v->InfoGraphicHeight = 80;
    v->EmoticonWidth = v->EmoticonHeight = 60;
}

void apply_chat_view_options(TOnChatView* v) {
    if (!v) return;
    const auto cfg = config();
    // A link stays in its line: no preview card under it.
    v->OpenGraphicUse = false;
    v->UseInitialName = true;
    v->BreakPenDeep = 48;
    v->UseDateSingleLine = true;
    v->RoomMulti = true;
    v->UseVisibleCurrentDate = v->UseHintCurrentDate = cfg->Env_main_use_hint;
    v->AllDrawDateTime = false;
    v->BubbleRectRound = 3;
    v->BubbleAlpablendValue = 160;
    v->UseDrawSelected = cfg->Env_chat_draw_selected;
    v->ChatInfoGap = 5;
    v->LeftMargin = v->RightMargin = 6;
    v->BubbleLeftWidth = 10;
    v->emoticon_list = &eml_emoticons();
    v->ResizeImageWidth = v->ResizeImageHeight = 250;
    v->UseLastChatVisible = true;
    const TNYChatDisplayShape shape = chat_person_shape(cfg->get_person_shape_kind());
    v->person_shape = v->bottom_person_shape = shape;
    v->NoDisplayUnreadCount = !cfg->Env_use_unread_line_disp;
    v->UnreadLimitCount = chat_unread_line_limit(cfg->Env_unread_line_limit_cnt);
    v->SelfUserId = cfg->Env_userid;
    v->UseDisplayState = cfg->Env_chat_display_state;
    v->NoUseAIColor = cfg->Env_chat_no_use_ai_color;
    v->Transparent = true;
    const bool bubble = cfg->Env_chat_use_bubble_opt == 1;
    v->UseBubbleStyle = v->NoBubble = bubble;
    v->AllDrawPerson = !(bubble && cfg->Env_use_chat_same_user);
    v->MentionColor = cfg->Env_mention_color;
    v->ReactionBackColor = cfg->Env_reaction_color;
    v->ReactionLineColor = cfg->Env_mention_color;
    v->AcceptControlColor = 0x00FFFFFF;
    v->NoUseDirectoryOpen = cfg->Env_comp_company == u"KESTRUM_GROUP";
    v->UseMobileViewer = cfg->Env_use_mobile_viewer;
    const QString dir = skin_dir();
    v->FileIconXLS_L = dir + QStringLiteral("file_icon_xls_l.png");
    v->FileIconPDF_L = dir + QStringLiteral("file_icon_pdf_l.png");
    v->FileIconPPT_L = dir + QStringLiteral("file_icon_ppt_l.png");
    v->FileIconHWP_L = dir + QStringLiteral("file_icon_hwp_l.png");
    v->FileIconDOC_L = dir + QStringLiteral("file_icon_doc_l.png");
    v->FileIconETC_L = dir + QStringLiteral("file_icon_etc_l.png");
    v->TranslateIconFile = dir + QStringLiteral("icon_chat_trans.png");
    v->ReactionSmileFile = dir + QStringLiteral("reaction_smile_s.png");
    v->ReactionAmazeFile = dir + QStringLiteral("reaction_amaze_s.png");
    v->ReactionCryFile = dir + QStringLiteral("reaction_cry_s.png");
    v->ReactionAngryFile = dir + QStringLiteral("reaction_angry_s.png");
    v->ReactionCuriousFile = dir + QStringLiteral("reaction_curious_s.png");
    v->ReactionCheckFile = dir + QStringLiteral("reaction_check_s.png");
    v->ReactionLoveFile = dir + QStringLiteral("reaction_love_s.png");
    v->ReactionLikeFile = dir + QStringLiteral("reaction_like_s.png");
    v->ReactionListFile = dir + QStringLiteral("reaction_list.png");
    v->ReplyTextColor = cfg->Env_reply_text_color;
    v->NouseDeleteStyle = true;
}

void apply_chat_view_person_pictures(TOnChatView* v, bool pictures) {
    if (!v) return;
    const auto cfg = config();
    const int size = cfg->get_scale_factor(cfg->Env_chat_view_person_size);
    v->set_NoDrawPerson(!pictures);
    v->set_person_width(pictures ? size : 14);
    v->set_person_height(pictures ? size : 20);
}

void apply_chat_view_texts(TOnChatView* v) {
    if (!v) return;
    v->ChatLastBtnHint = dictionary_text(91605);
    v->OpenCaption = dictionary_text(91608);
    v->OpenFolderCaption = dictionary_text(91609);
    v->CancelCaption = dictionary_text(91610);
    v->DeleteCaption = dictionary_text(91611);
    v->CompleteCaption = dictionary_text(91612);
    v->SaveCaption = dictionary_text(91614);
    v->SaveOtherCaption = dictionary_text(91615);
    v->ErrorViewCaption = dictionary_text(91616);
    v->PictureCaption = dictionary_text(91618);
    v->EmoticonCaption = dictionary_text(91619);
    v->MultiTextCaption = dictionary_text(8000366);
    v->ClickLinkCaption = dictionary_text(91634);
    v->PreviewCaption = dictionary_text(8000836);
    v->ExpireCaption = dictionary_text(10000155);
    v->TempSaveCaption = dictionary_text(10000035);
    v->TodayCaption = dictionary_text(91632);
    v->WorkNameCaption = dictionary_text(8000313);
    v->ReplyDictionary = dictionary_text(8000426);
}

void apply_chat_view_pictures(TOnChatView* v) {
    if (!v) return;
    const QString dir = skin_dir();
    v->SetChatNoticeFloatBtnFile(dir + QStringLiteral("btn_floating_notice.png"));
    v->ChatPersonEmptyFile = skin_slot(TNY_skin_slot::no_person);
    v->SetChatLastBtnFile(dir + QStringLiteral("btn_last_view.png"));
    v->NotReadImageFile = dir + QStringLiteral("view_not_read.png");
    v->ChatNotiBtnFile = dir + QStringLiteral("view_filelist_noti.png");
    v->ImageTextViewFile = dir + QStringLiteral("view_chat_multitext.png");
    v->ChatCloseBtnFile = dir + QStringLiteral("view_chat_emoinfo_close.png");
    v->SetButtonThumnailGif(dir + QStringLiteral("view_chat_gif.png"));
    v->ChatP2pFile = dir + QStringLiteral("view_chat_p2p.png");
    v->LoadAniImagefile(dir + QStringLiteral("loading_big_"), 18);
}

void apply_file_list_icons(TOnChatView* v) {
    if (!v) return;
    const QString dir = skin_dir();
    v->FileIconXLS_S = dir + QStringLiteral("file_icon_xls_s.png");
    v->FileIconPDF_S = dir + QStringLiteral("file_icon_pdf_s.png");
    v->FileIconPPT_S = dir + QStringLiteral("file_icon_ppt_s.png");
    v->FileIconHWP_S = dir + QStringLiteral("file_icon_hwp_s.png");
    v->FileIconDOC_S = dir + QStringLiteral("file_icon_doc_s.png");
    v->FileIconETC_S = dir + QStringLiteral("file_icon_etc_s.png");
}
