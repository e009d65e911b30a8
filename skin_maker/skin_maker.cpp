// ny_skin_maker: draws the shipped skins into the program folder at build time.
//
//   ny_skin_maker <program folder> <language folder> <icon font> <icon codepoints> <emoji font>
//
// Writes every picture that the skin names (skin_picture_names.h) for the light skin
// ("skin/default", "skin/form/default") and the dark one ("skin/default_dark",
// "skin/form/default_dark"), the emoticon set ("skin/emoticons/default" and the panel's tab
// pictures in "skin/emoticons/tabkind") and a
// contact sheet per skin ("skin/contact_sheet_<skin>.png"), then prints how long it took. Only
// the installed icon and emoji fonts are read; nothing is fetched.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <ctime>

#include "config/skin_picture_names.h"
#include "skin_drawing.h"
#include "skin_writers.h"

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "ny_skin_maker: %s\n", qPrintable(text));
    return 1;
}

// The icon set's glyph names and code points, from the set's own list ("name": hex,).
QHash<QString, char32_t> read_codepoints(const QString& file) {
    QHash<QString, char32_t> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    static const QRegularExpression row(QStringLiteral("\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-fA-F]+)"));
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out.insert(m.captured(1), char32_t(m.captured(2).toUInt(nullptr, 16)));
    }
    return out;
}

bool write_all(const QString& folder, const std::vector<TDrawnFile>& files, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make ") + folder;
        return false;
    }
    for (const TDrawnFile& f : files) {
        if (f.bytes.isEmpty() || !write_file(folder + u'/' + f.name, f.bytes)) {
            *error = QStringLiteral("cannot write ") + folder + u'/' + f.name;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return fail(
            QStringLiteral("usage: ny_skin_maker <program folder> <language folder> <icon font> "
                           "<icon codepoints> <emoji font>"));
    QElapsedTimer clock;
    clock.start();
    const QString program = args[1], language = args[2];
    TSkinFonts fonts;
    const int icons = QFontDatabase::addApplicationFont(args[3]);
    const int emoji = QFontDatabase::addApplicationFont(args[5]);
    if (icons < 0) return fail(QStringLiteral("cannot load the icon font ") + args[3]);
    if (emoji < 0) return fail(QStringLiteral("cannot load the emoji font ") + args[5]);
    fonts.icons = QFontDatabase::applicationFontFamilies(icons).value(0);
    fonts.emoji = QFontDatabase::applicationFontFamilies(emoji).value(0);
    fonts.text = QStringLiteral("NanumGothic");
    const QHash<QString, char32_t> glyphs = read_codepoints(args[4]);
    if (glyphs.isEmpty()) return fail(QStringLiteral("no glyphs in ") + args[4]);
    QStringList missing;
    for (const QString& g : recipe_glyph_names())
        if (!glyphs.contains(g)) missing << g;
    if (!missing.isEmpty())
        return fail(QStringLiteral("the icon set has no glyph ") + missing.join(u", "));
    const TSkinTexts texts = read_skin_texts(language);
    if (texts.korean.isEmpty() || texts.english.isEmpty())
        return fail(QStringLiteral("no dictionaries in ") + language);

    int count = 0;
    QString error;
    for (const TSkinPalette& palette : {light_skin_palette(), dark_skin_palette()}) {
        const TSkinPainter painter(palette, fonts);
        const TSkinDrawer drawer(painter, glyphs, texts);
        std::vector<TDrawnFile> skin, form, sheet;
        for (const char* n : kSkinPictureNames)
            for (TDrawnFile& f : drawer.draw(QLatin1String(n), false)) skin.push_back(std::move(f));
        for (const char* n : kFormPictureNames)
            for (TDrawnFile& f : drawer.draw(QLatin1String(n), true)) form.push_back(std::move(f));
        const QString skin_dir = program + QStringLiteral("/skin/") + palette.name;
        const QString form_dir = program + QStringLiteral("/skin/form/") + palette.name;
        if (!write_all(skin_dir, skin, &error) || !write_all(form_dir, form, &error))
            return fail(error);
        // The dark frame folder reads the same card settings as the light one.
        const QString opt = program + QStringLiteral("/skin/form/default/form_set.opt");
        if (palette.dark && QFile::exists(opt)) {
            QFile::remove(form_dir + QStringLiteral("/form_set.opt"));
            QFile::copy(opt, form_dir + QStringLiteral("/form_set.opt"));
        }
        count += int(skin.size() + form.size());
        sheet = skin;
        for (TDrawnFile& f : form) {
            f.name = QStringLiteral("form/") + f.name;
            sheet.push_back(f);
        }
        if (!palette.dark) {
            // The emoticons are the same for both skins: drawn once, beside the programs.
            const std::vector<TDrawnFile> set = drawer.emoticons();
            const std::vector<TDrawnFile> tabs = drawer.emoticon_tabs();
            if (!write_all(program + QStringLiteral("/skin/emoticons/default"), set, &error) ||
                !write_all(program + QStringLiteral("/skin/emoticons/tabkind"), tabs, &error))
                return fail(error);
            count += int(set.size() + tabs.size());
            for (const TDrawnFile& f : set)
                sheet.push_back({QStringLiteral("emoticons/") + f.name, f.picture, {}});
        }
        const QImage picture = contact_sheet(sheet, palette, fonts.text);
        if (!picture.save(program + QStringLiteral("/skin/contact_sheet_") + palette.name +
                          QStringLiteral(".png")))
            return fail(QStringLiteral("cannot write the contact sheet"));
        // The presence pictures by the state index a person's entry keeps, with its meaning.
        static constexpr std::pair<int, const char*> kStates[] = {
            {2, "online"},   {3, "away"},   {4, "busy"},    {5, "out"},
            {6, "phone"},    {7, "lunch"},  {8, "meeting"}, {9, "offline"},
            {10, "unknown"}, {13, "leave"}, {14, "mobile"}, {15, "mobile on"}};
        std::vector<TDrawnFile> states;
        for (const auto& [index, meaning] : kStates)
            for (const TDrawnFile& f : skin)
                if (f.name == QLatin1String(state_list_picture_name(index)))
                    states.push_back({QStringLiteral("%1 %2 %3")
                                          .arg(index)
                                          .arg(QLatin1String(meaning), f.name.chopped(4)),
                                      f.picture,
                                      {}});
        if (!contact_sheet(states, palette, fonts.text)
                 .save(program + QStringLiteral("/skin/contact_sheet_states_") + palette.name +
                       QStringLiteral(".png")))
            return fail(QStringLiteral("cannot write the contact sheet of the states"));
    }
    // Processor time is what the drawing costs on one core; the wall time also counts the
    // waits of a busy machine.
    std::printf(
        "ny_skin_maker: drew %d pictures of 2 skins in %lld ms of processor time (%lld ms "
        "elapsed)\n",
        count, static_cast<long long>(std::clock() * 1000LL / CLOCKS_PER_SEC),
        static_cast<long long>(clock.elapsed()));
    return 0;
}
