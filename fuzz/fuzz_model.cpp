// Fuzz target: the comparison match (ModelDialog::match and result_lines)
// over lines made as the frame makes them, against the plain
// regular-expression form. The dialog is made once, on the offscreen
// platform; each input sets its widgets.
//
// Input: three option bytes (byte 0: bit 0 input tab, bits 1-3 speaker;
// byte 1: base tier (bits 0-2) and comparison tier (bits 3-5); byte 2: base
// filter (bits 0-3) and comparison filter (bits 4-7)), then the text.

#include "Normalize.h"
#include "Controller.h"
#include "FuzzSupport.h"
#include "ModelDialog.h"
#include "Reference.h"
#include "Wendrel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

ModelDialog *dialog = nullptr;

QString describe(const reference::Match &m)
{
    QString s;
    for (qsizetype i = 0; i < m.bases.size(); ++i) {
        s += m.bases[i] + QLatin1Char(':');
        for (const auto &[word, n] : m.pairs[i])
            s += QLatin1Char(' ') + word + QLatin1Char('x') + QString::number(n);
        s += QLatin1Char(';');
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication application(*argc, *argv);
    static QTemporaryDir home;
    static Controller controller(Controller::Options{home.filePath(QStringLiteral("tolvi.conf")),
                                                     home.filePath(QStringLiteral("tolvi.log"))});
    dialog = new ModelDialog(&controller);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 3);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, options.bit(0)));

    static const char16_t *const filters[] = {u"", u"", u"", u"", u"^v", u"v|", u"o", u" a ", u"\u00e9",
                                              u"x{2}", u"(?i)N", u"^$", u"\\d", u"[", u"\\", u"a)"};
    const int speaker = (options.byte(0) >> 1 & 7) % 6;
    const int base = options.byte(1) % 8 % 5;
    const int compare = (options.byte(1) >> 3) % 8 % 5;
    dialog->main_tier_combo->setCurrentIndex(speaker);
    dialog->sub_tier1_combo->setCurrentIndex(base);
    dialog->sub_tier2_combo->setCurrentIndex(compare);
    dialog->sub1_search_box->setText(QString::fromUtf16(filters[options.byte(2) & 15]));
    dialog->sub2_search_box->setText(QString::fromUtf16(filters[options.byte(2) >> 4]));

    const reference::MatchOptions o{dialog->tiers[speaker], dialog->sub_tiers[base], dialog->sub_tiers[compare],
                                    dialog->sub1_search_box->text(), dialog->sub2_search_box->text()};
    bool got_error = false, want_error = false;
    MatchTable got;
    reference::Match want;
    try {
        got = dialog->match(lines);
    } catch (const rules::PatternError &) {
        got_error = true;
    }
    try {
        want = reference::match(lines, o);
    } catch (const rules::PatternError &) {
        want_error = true;
    }
    if (got_error != want_error)
        fuzzing::fail("match: invalid filter", lines.join(QString()), got_error ? "error" : "no error",
                      want_error ? "error" : "no error");
    if (got_error)
        return 0;
    reference::Match have;
    have.bases = got.bases();
    for (qsizetype i = 0; i < got.size(); ++i)
        have.pairs.append(got.pairs_at(i));
    const QString args = o.speaker + QLatin1Char('/') + o.base_tier + QLatin1Char('/') + o.compare_tier
        + QStringLiteral(" filters \"") + o.base_filter + QStringLiteral("\" \"") + o.compare_filter
        + QStringLiteral("\"\n");
    if (!(have == want))
        fuzzing::fail("match", args + lines.join(QString()), describe(have), describe(want));
    const QStringList got_lines = ModelDialog::result_lines(got);
    const QStringList want_lines = reference::match_lines(want);
    if (got_lines != want_lines)
        fuzzing::fail("result_lines", args + lines.join(QString()), got_lines.join(QLatin1Char('\n')),
                      want_lines.join(QLatin1Char('\n')));
    return 0;
}
