// Drawing one named picture of the skin from its recipe, and the skin's other pictures: the
// emoticon set, the emoticon panel's tab pictures and the contact sheet.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <vector>

#include "skin_painters.h"
#include "skin_recipes.h"

// The two shipped dictionaries, by number.
struct TSkinTexts {
    QHash<int, QString> korean, english;
};
[[nodiscard]] TSkinTexts read_skin_texts(const QString& language_dir);

// A drawn file: its name, the picture shown on the contact sheet and the bytes to write.
struct TDrawnFile {
    QString name;
    QImage picture;
    QByteArray bytes;
};

class TSkinDrawer {
public:
    TSkinDrawer(const TSkinPainter& painter, const QHash<QString, char32_t>& glyphs,
                const TSkinTexts& texts);
    // The file of a table name; a frame prefix ("loading_big_") gives its 18 numbered frames.
    [[nodiscard]] std::vector<TDrawnFile> draw(const QString& name, bool form_folder) const;
    // The shipped emoticon set: faces and objects, and the panel's two tab pictures.
    [[nodiscard]] std::vector<TDrawnFile> emoticons() const;
    [[nodiscard]] std::vector<TDrawnFile> emoticon_tabs() const;

private:
    [[nodiscard]] QImage picture(const TRecipe& r, const QString& name) const;
    [[nodiscard]] QImage icon_strip(const TRecipe& r, const QString& name) const;
    [[nodiscard]] char32_t glyph(const QString& name) const;
    [[nodiscard]] QString label(const TRecipe& r) const;

    const TSkinPainter& p_;
    const QHash<QString, char32_t>& glyphs_;
    const TSkinTexts& texts_;
};

// One picture with every drawn picture and its name, on the skin's surface colour.
[[nodiscard]] QImage contact_sheet(const std::vector<TDrawnFile>& files,
                                   const TSkinPalette& palette, const QString& text_family);
