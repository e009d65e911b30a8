// Small routines of the transcript: the hover buttons over a row, the link-preview page
// reader, the file-size text and the comparer of the view's sort.
//
// Threads: main thread, except parse_open_graph and file_size_text (reentrant).
#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "chatlines/chat_line_data.h"

// One hover button of a view: a picture, or a strip of framesize frames.
class TOnChatButton {
public:
    TOnChatButton() = default;
    [[nodiscard]] const QString& BitmapFile() const { return FBitmapFile; }
    // Stores a changed name and takes the size of the picture (one frame wide for a strip).
    void SetBitmapFile(const QString& file);
    int Width = 24;
    int Height = 24;
    QString Hint;  // hint and command
    QRect BitmapRect;
    bool Visible = true;
    int framesize = 0;
    bool OnlyDisplay = false;
    bool Favor = false;
    // Picture (size read again), Width, Height, Hint and BitmapRect of the source.
    void Assign(const TOnChatButton& source);
    void RestoreDefaults() { Width = Height = 24; }

private:
    QString FBitmapFile;
};

class TOnChatButtons {
public:
    // Height of the picture of the last added button; the view's top-button height.
    int TopButtonHeight = 0;
    TOnChatButton& Add() { return items_.emplace_back(); }
    TOnChatButton& AddButton(const QString& Afile, const QString& Ahint, bool Avisible, bool Afavor,
                             bool AonlyDisplay, int AframeSize);
    void ModifyButton(int Aindex, const QString& Afile, const QString& Ahint);
    void ClearButtons() {
        TopButtonHeight = 0;
        items_.clear();
    }
    // The first button whose BitmapRect holds the point, edges included; null when none.
    [[nodiscard]] const TOnChatButton* IsInButtonRect(int X, int Y) const;
    [[nodiscard]] int GetTopButtonWidth() const;
    [[nodiscard]] int GetTopButtonHeight() const {
        return items_.empty() ? 0 : items_.back().Height;
    }
    [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] TOnChatButton& Items(int i) { return items_.at(static_cast<size_t>(i)); }

private:
    std::vector<TOnChatButton> items_;
};

// Reads the Open Graph properties of a page's head into the record (first og:image wins, "//"
// gets "http:", og_home the host of og_url, the title falls back to the page title, the site
// name, then "None"; the description to default_description); tags inside comments and scripts
// are not read. status becomes "OK" when any property was found, else empty.
void parse_open_graph(const QString& html, const QString& default_description, QString* status,
                      TNYOpenGraphicInfo& record);

// "1,023 Bytes", "1 Kb", "4,768 MB": the size in the largest unit that is at least 1, whole
// numbers with thousands separators.
[[nodiscard]] QString file_size_text(double size);

// What a list view sorts its lines by.
enum TNYChatSortItem { si_None = 0, si_line_numdate, si_unread, si_favor, si_name };

// The flags the view's sort sets before it compares.
struct TNYChatSortFlags {
    bool SortUseInteger = false;
    bool SortDesc = false;
    bool SortDesc2 = false;
};
// Integer mode: L1 and R1 as integers (a non-number is 0), ties by L2 and R2 without case, all
// negated by SortDesc. Text mode: L1 and R1 without case (SortDesc), ties by L2 and R2
// (SortDesc2). Below, equal to or above 0.
[[nodiscard]] int chat_sort_compare(const QString& L1, const QString& R1, const QString& L2,
                                    const QString& R2, const TNYChatSortFlags& flags);
