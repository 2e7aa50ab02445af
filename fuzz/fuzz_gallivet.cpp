// Fuzz target: the curve fitter on ratio tables of every shape a run can
// hand it and more (sizes from 1 to 1000, whole or halves; lists of any
// length, empty ones too; ratios anywhere in [0, 1]). Checked: nothing
// fails, no value leaves its bounds, no "nan" or "inf" reaches a text, the
// per-ratio values invert the model, and the fast forms of the searches
// (the table's side-by-side searches, the paired sums of the best fit)
// end exactly where the plain golden-section search does.
//
// Input: pairs of bytes (size, count) each followed by `count` ratio bytes
// (ratio = byte / 255); at most 20 sizes.

#include "Gallivet.h"

#include "TextRules.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Gallivet::Table table;
    std::size_t i = 0;
    while (i + 2 <= size && table.size() < 20) {
        const unsigned key = data[i] | (data[i + 1] & 3u) << 8;
        const double N = (key % 1000) + 1 + ((data[i + 1] & 4u) ? 0.5 : 0.0);
        const std::size_t count = data[i + 1] >> 3;
        i += 2;
        std::vector<double> &ratios = table[N];
        for (std::size_t k = 0; k < count && i < size; ++k, ++i)
            ratios.push_back(data[i] / 255.0);
    }

    for (const auto &[N, ratios] : table) {
        for (double D : {Gallivet::D_min, 1.0, 64.0, Gallivet::D_max}) {
            const double T = Gallivet::T_model(D, N);
            if (!(T > 0 && T <= 1))
                fail("model out of (0, 1]", rules::shortest(T));
        }
    }

    Gallivet fitter(table);
    fitter.compute_individual_Ds();
    std::size_t ratios_seen = 0;
    for (const auto &[N, ratios] : table)
        ratios_seen += ratios.size();
    if (fitter.individual_Ds.size() != ratios_seen)
        fail("individual_Ds size", QString::number(fitter.individual_Ds.size()));
    for (const Gallivet::Individual &d : fitter.individual_Ds) {
        const double low = Gallivet::T_model(Gallivet::D_min, d.N);
        const double high = Gallivet::T_model(Gallivet::D_max, d.N);
        const bool reachable = d.T >= low && d.T <= high;
        if (d.D.has_value() != reachable)
            fail("bracket", rules::shortest(d.N) + u' ' + rules::shortest(d.T));
        if (d.D) {
            if (!(*d.D >= Gallivet::D_min && *d.D <= Gallivet::D_max))
                fail("D out of range", rules::shortest(*d.D));
            if (std::abs(Gallivet::T_model(*d.D, d.N) - d.T) > 1e-9)
                fail("D does not invert the model", rules::shortest(d.N) + u' ' + rules::shortest(d.T));
            if (*d.D != Gallivet::solve_for_D(d.T, d.N))
                fail("remembered D differs", rules::shortest(d.T));
        }
    }

    const QString table_text = fitter.get_individual_Ds_table();
    const QStringList lines = table_text.split(u'\n');
    static const QRegularExpression row(QStringLiteral(R"(^ *\d+(?:\.5)? +\d\.\d{3} +\d\.\d{3} +\d+\.\d{3}$)"));
    std::size_t k = 3;
    for (const auto &[N, ratios] : table) {
        if (ratios.empty())
            continue;
        if (k >= static_cast<std::size_t>(lines.size()) || !row.match(lines[static_cast<qsizetype>(k)]).hasMatch())
            fail("table row", table_text);
        // The row's D is where the plain search over this size's error
        // function ends.
        const std::vector<double> &list = ratios;
        const double n = N;
        const double plain = Gallivet::golden_section_search_for_N([&list, n](double D) {
            double e = 0.0;
            for (double T : list)
                e += (T - Gallivet::T_model(D, n)) * (T - Gallivet::T_model(D, n));
            return e;
        });
        if (!lines[static_cast<qsizetype>(k)].endsWith(u' ' + rules::fixed(plain, 3)))
            fail("table D differs from the plain search", lines[static_cast<qsizetype>(k)] + u' ' + rules::fixed(plain, 3));
        ++k;
    }
    if (static_cast<std::size_t>(lines.size()) != k)
        fail("table lines", table_text);

    const double best = fitter.compute_best_fit_D();
    if (!(best >= Gallivet::search_a && best <= Gallivet::search_b))
        fail("best fit out of range", rules::shortest(best));
    const double plain = Gallivet::golden_section_search_for_N([&fitter](double D) { return fitter.total_squared_error(D); });
    if (best != plain)
        fail("best fit differs from the plain search", rules::shortest(best) + u' ' + rules::shortest(plain));
    const QString best_text = fitter.print_best_fit_D();
    if (best_text != QStringLiteral("\nBest-fit D = ") + rules::fixed(best, 3))
        fail("best-fit text", best_text);
    return 0;
}
