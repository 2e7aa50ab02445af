// The curve fitter: the model, its bisection, the golden-section searches,
// the best-fit line and the summary table.

#include "Gallivet.h"

#include "TextRules.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

Q_DECLARE_METATYPE(Gallivet::Table)

using gallivet::ArithmeticError;
using gallivet::ValueError;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The text of the failure that `fn` throws as E; empty when it throws
// nothing or something else.
template <class E, class Fn>
QString failure(Fn &&fn)
{
    try {
        fn();
    } catch (const E &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("<another failure>");
    }
    return QString();
}

} // namespace

class TestGallivet : public QObject {
    Q_OBJECT
private slots:
    void model_data();
    void model();
    void model_failures();
    void bisection_data();
    void bisection();
    void bisection_stops_at_the_tolerance();
    void bracket_error_data();
    void bracket_error();
    void individual_Ds();
    void total_error();
    void search_evaluations_data();
    void search_evaluations();
    void best_fit_data();
    void best_fit();
    void best_fit_text_is_kept();
    void best_fit_where_the_model_fails_data();
    void best_fit_where_the_model_fails();
    void best_fit_on_extreme_ratios_data();
    void best_fit_on_extreme_ratios();
    void table_data();
    void table();
    void table_failures();
    void table_rows_side_by_side();
    void mean_std();
};

void TestGallivet::model_data()
{
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("N");
    QTest::addColumn<double>("T");
    QTest::newRow("64 at 40") << 64.0 << 40.0 << 0.8;
    QTest::newRow("12.5 at 50") << 12.5 << 50.0 << 0.5;
    QTest::newRow("D 0") << 0.0 << 40.0 << inf;
    QTest::newRow("negative D") << -3.0 << 40.0 << inf;
    QTest::newRow("the bound at 35") << 250.0 << 35.0 << 0.9383632135605431;
    QTest::newRow("the bound at 50") << 250.0 << 50.0 << 0.9160797830996159;
}

void TestGallivet::model()
{
    QFETCH(double, D);
    QFETCH(double, N);
    QFETCH(double, T);
    if (std::isinf(T))
        QCOMPARE(Gallivet::T_model(D, N), T);
    else
        QVERIFY(std::abs(Gallivet::T_model(D, N) - T) <= 1e-15);
}

void TestGallivet::model_failures()
{
    QVERIFY(!failure<ArithmeticError>([] { Gallivet::T_model(64, 0); }).isEmpty());
    // 1 + 2 / x < 0 only for a negative sample size.
    QVERIFY(!failure<ValueError>([] { Gallivet::T_model(64, -200); }).isEmpty());
    QVERIFY(Gallivet::T_model(64, -10) > 1.0);
}

void TestGallivet::bisection_data()
{
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("N");
    QTest::addColumn<int>("max_iter");
    QTest::addColumn<double>("D");
    QTest::addColumn<double>("within");
    QTest::newRow("0.8 at 40") << 0.8 << 40.0 << 100 << 64.0 << 1e-9;
    QTest::newRow("three iterations: b, a, b moved") << 0.8 << 40.0 << 3 << 78.125 << 1e-5;
    QTest::newRow("no iteration: the bracket's middle") << 0.8 << 40.0 << 0 << 125.0 << 1e-5;
    QTest::newRow("above the old search bound") << 0.91 << 50.0 << 100 << 230.02777777777777 << 1e-6;
}

void TestGallivet::bisection()
{
    QFETCH(double, T);
    QFETCH(double, N);
    QFETCH(int, max_iter);
    QFETCH(double, D);
    QFETCH(double, within);
    const double got = Gallivet::solve_for_D(T, N, Gallivet::D_min, Gallivet::D_max, Gallivet::bisection_tol, max_iter);
    QVERIFY2(std::abs(got - D) <= within, qPrintable(QString::number(got, 'g', 17)));
}

void TestGallivet::bisection_stops_at_the_tolerance()
{
    // The 32nd midpoint is the first whose residual is within the
    // tolerance: after 31 iterations the middle of the bracket is that
    // midpoint, after 30 it is the 31st, still outside.
    auto solve = [](int max_iter) {
        return Gallivet::solve_for_D(0.8, 40, Gallivet::D_min, Gallivet::D_max, Gallivet::bisection_tol, max_iter);
    };
    const double full = solve(100);
    QCOMPARE(solve(31), full);
    QVERIFY(std::abs(Gallivet::T_model(full, 40) - 0.8) < Gallivet::bisection_tol);
    QVERIFY(std::abs(Gallivet::T_model(solve(30), 40) - 0.8) >= Gallivet::bisection_tol);
}

void TestGallivet::bracket_error_data()
{
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("N");
    QTest::newRow("0.95 at 50") << 0.95 << 50.0;
    QTest::newRow("all distinct at 35") << 1.0 << 35.0;
    QTest::newRow("below the lower end") << 0.0 << 35.0;
}

void TestGallivet::bracket_error()
{
    QFETCH(double, T);
    QFETCH(double, N);
    QCOMPARE(failure<ValueError>([&] { Gallivet::solve_for_D(T, N); }),
             QStringLiteral("Bisection range does not bracket a root"));
}

void TestGallivet::individual_Ds()
{
    // Filled with 50 first; 35 comes first all the same, each list in order.
    Gallivet fitter(Gallivet::Table{{50, {0.95, 0.8}}, {40, {0.8, 0.95, 0.8}}});
    fitter.compute_individual_Ds();
    fitter.compute_individual_Ds(); // a second call replaces, not appends
    QCOMPARE(fitter.individual_Ds.size(), std::size_t(5));
    const auto &ds = fitter.individual_Ds;
    QCOMPARE(ds[0].N, 40.0);
    QCOMPARE(ds[0].T, 0.8);
    QVERIFY(ds[0].D && std::abs(*ds[0].D - 64.0) < 1e-9);
    QCOMPARE(ds[1], (Gallivet::Individual{40, 0.95, std::nullopt}));
    QCOMPARE(ds[2], ds[0]);
    QCOMPARE(ds[3], (Gallivet::Individual{50, 0.95, std::nullopt}));
    QCOMPARE(ds[4].N, 50.0);
    QVERIFY(ds[4].D.has_value());

    // A sample size of 0 has no model value: not a value error, so it ends
    // the pass (its message goes to standard output).
    Gallivet zero(Gallivet::Table{{0, {0.5}}});
    QVERIFY(!failure<ArithmeticError>([&] { zero.compute_individual_Ds(); }).isEmpty());
}

void TestGallivet::total_error()
{
    QCOMPARE(Gallivet(Gallivet::Table{}).total_squared_error(10), 0.0);
    QCOMPARE(Gallivet(Gallivet::Table{{0, {}}, {35, {}}}).total_squared_error(10), 0.0);
    const double m = Gallivet::T_model(64, 40);
    QCOMPARE(Gallivet(Gallivet::Table{{40, {0.8, 0.7}}, {50, {}}}).total_squared_error(64),
             (0.8 - m) * (0.8 - m) + (0.7 - m) * (0.7 - m));
}

void TestGallivet::search_evaluations_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("max_iter");
    QTest::addColumn<int>("evaluations");
    QTest::newRow("up to 250: 50 iterations") << 1e-6 << 250.0 << 100 << 100;
    QTest::newRow("up to 100: 48 iterations") << 1e-6 << 100.0 << 100 << 96;
    QTest::newRow("iteration limit") << 1e-6 << 250.0 << 7 << 14;
    QTest::newRow("no iteration") << 1e-6 << 250.0 << 0 << 0;
    QTest::newRow("narrower than the tolerance") << 5.0 << 5.0 + 1e-9 << 100 << 0;
}

void TestGallivet::search_evaluations()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, max_iter);
    QFETCH(int, evaluations);
    int calls = 0;
    const double got = Gallivet::golden_section_search_for_N(
        [&calls](double D) {
            ++calls;
            return (D - 64) * (D - 64);
        },
        a, b, Gallivet::search_tol, max_iter);
    QCOMPARE(calls, evaluations);
    QVERIFY(got >= a && got <= b);
    if (max_iter == 0 || b - a < Gallivet::search_tol)
        QCOMPARE(got, (a + b) / 2);
    else if (max_iter == 100)
        QVERIFY(std::abs(got - 64) < 1e-8);

    // A constant function gives up the lower part every time: the result
    // lies within half the final width below b.
    const double flat = Gallivet::golden_section_search_for_N([](double) { return 1.0; });
    QVERIFY(flat < 250.0 && flat > 250.0 - 1e-8);
}

void TestGallivet::best_fit_data()
{
    QTest::addColumn<Gallivet::Table>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("one ratio") << Gallivet::Table{{40, {0.8}}} << "\nBest-fit D = 64.000";
    // Above the old bound of 100, as the ratio's inversion gives it.
    QTest::newRow("above 100") << Gallivet::Table{{50, {0.91}}} << "\nBest-fit D = 230.028";
    QTest::newRow("empty table: the upper bound") << Gallivet::Table{} << "\nBest-fit D = 250.000";
    QTest::newRow("all distinct: the upper bound") << Gallivet::Table{{35, {1.0, 1.0}}, {50, {1.0}}}
                                                   << "\nBest-fit D = 250.000";
    QTest::newRow("several sizes") << Gallivet::Table{{35, {0.9, 0.8, 0.85}}, {40, {0.7, 0.75}}, {45, {0.8}}}
                                   << "\nBest-fit D = 60.776";
}

void TestGallivet::best_fit()
{
    QFETCH(Gallivet::Table, data);
    QFETCH(QString, text);
    Gallivet fitter(data);
    QCOMPARE(fitter.print_best_fit_D(), text);
    QVERIFY(fitter.best_D.has_value());
    QVERIFY(*fitter.best_D > Gallivet::search_a && *fitter.best_D < Gallivet::search_b);
    // To the last bit where the plain search over the total error ends.
    QCOMPARE(*fitter.best_D, Gallivet::golden_section_search_for_N(
                                 [&fitter](double D) { return fitter.total_squared_error(D); }));
}

void TestGallivet::best_fit_where_the_model_fails_data()
{
    // With a negative N the model fails below D = -2 N: near the start
    // of the search for some rows, only at points worked out ahead and
    // never reached for others, and nowhere for the last ones.
    QTest::addColumn<Gallivet::Table>("data");
    for (const double N : {-300.0, -100.0, -60.0, -40.0, -20.0, -10.0, -1.0})
        for (const double T : {-0.5, 0.0, 0.5, 2.0})
            QTest::addRow("N %g, T %g", N, T) << Gallivet::Table{{N, {T}}, {40, {0.8}}};
}

void TestGallivet::best_fit_where_the_model_fails()
{
    // The search fails where the plain search fails, and otherwise ends
    // where it ends, to the last bit.
    QFETCH(Gallivet::Table, data);
    Gallivet fitter(data);
    std::optional<double> plain;
    try {
        plain = Gallivet::golden_section_search_for_N([&fitter](double D) { return fitter.total_squared_error(D); });
    } catch (const ValueError &) {
    }
    std::optional<double> fitted;
    try {
        fitted = fitter.compute_best_fit_D();
    } catch (const ValueError &) {
    }
    QCOMPARE(fitted, plain);
}

void TestGallivet::best_fit_on_extreme_ratios_data()
{
    // Ratios where bounds on the sums' rounding cannot tell a comparison
    // (values not finite, squares beyond the range of doubles or below its
    // normal numbers) or where the two errors of a comparison come near a
    // tie (ratios around the model's value at every point, equal or mixed
    // sizes, one size with no ratios).
    QTest::addColumn<Gallivet::Table>("data");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("nan") << Gallivet::Table{{40, {0.8, nan}}, {45, {0.7}}};
    QTest::newRow("inf") << Gallivet::Table{{40, {inf}}, {45, {0.7}}};
    QTest::newRow("minus inf") << Gallivet::Table{{40, {-inf, 0.5}}};
    QTest::newRow("huge") << Gallivet::Table{{40, {1e200, -1e200}}, {45, {1e300}}};
    QTest::newRow("tiny") << Gallivet::Table{{40, {1e-170, 3e-170}}, {45, {0.0, 1e-300}}};
    QTest::newRow("around one value") << Gallivet::Table{{40, {0.8 - 1e-12, 0.8 + 1e-12, 0.8}}};
    QTest::newRow("far apart") << Gallivet::Table{{35, {0.0, 1.0}}, {50, {1.0, 0.0, 0.5}}};
    QTest::newRow("an empty size") << Gallivet::Table{{35, {}}, {40, {0.75, 0.76}}, {50, {0.7}}};
    // A run's shape: 16 sizes of 100 ratios k / N.
    Gallivet::Table run;
    unsigned seed = 777;
    for (int n = 35; n <= 50; ++n) {
        std::vector<double> ratios(100);
        for (double &r : ratios) {
            seed = seed * 1103515245u + 12345u;
            r = double(n / 2 + (seed >> 16) % (n / 2)) / n;
        }
        run.emplace(double(n), ratios);
    }
    QTest::newRow("a run's shape") << run;
}

void TestGallivet::best_fit_on_extreme_ratios()
{
    // To the last bit where the plain search ends; each row of the table
    // where its plain search ends.
    QFETCH(Gallivet::Table, data);
    Gallivet fitter(data);
    const double plain = Gallivet::golden_section_search_for_N(
        [&fitter](double D) { return fitter.total_squared_error(D); });
    const double fitted = fitter.compute_best_fit_D();
    QVERIFY2(fitted == plain || (std::isnan(fitted) && std::isnan(plain)),
             qPrintable(rules::shortest(fitted) + u' ' + rules::shortest(plain)));
    const QStringList lines = fitter.get_individual_Ds_table().split(u'\n');
    qsizetype k = 3;
    for (const auto &[N, ratios] : data) {
        if (ratios.empty())
            continue;
        const Gallivet alone(Gallivet::Table{{N, ratios}});
        const double row = Gallivet::golden_section_search_for_N(
            [&alone](double D) { return alone.total_squared_error(D); });
        QVERIFY2(lines[k].endsWith(u' ' + rules::fixed(row, 3)), qPrintable(lines[k]));
        ++k;
    }
}

void TestGallivet::best_fit_text_is_kept()
{
    Gallivet fitter(Gallivet::Table{{40, {0.8}}});
    const double fitted = fitter.compute_best_fit_D();
    QVERIFY(std::abs(fitted - 64) < 1e-8);
    fitter.best_D = 12.0625; // formatted, not searched again; tie to even
    QCOMPARE(fitter.print_best_fit_D(), QStringLiteral("\nBest-fit D = 12.062"));
    QCOMPARE(fitter.compute_best_fit_D(), fitted); // every call searches afresh
}

void TestGallivet::table_data()
{
    QTest::addColumn<Gallivet::Table>("data");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty") << Gallivet::Table{} << QStringList{};
    QTest::newRow("one value")
        << Gallivet::Table{{40, {0.8}}} << QStringList{"  40      0.800      0.000         64.000"};
    QTest::newRow("ascending N, an empty list skipped")
        << Gallivet::Table{{50, {0.8}}, {35, {}}, {40, {0.8, 0.8}}}
        << QStringList{"  40      0.800      0.000         64.000", "  50      0.800      0.000         80.000"};
    // x = T^2 / (2 (1 - T)) inverts the model: 0.91 at 50 is D = 230.0277...
    QTest::newRow("above 100") << Gallivet::Table{{50, {0.91}}}
                               << QStringList{"  50      0.910      0.000        230.028"};
    QTest::newRow("value error: (no D)") << Gallivet::Table{{-200, {0.5}}, {40, {0.8}}}
                                         << QStringList{"-200      0.500      0.000         (no D)",
                                                        "  40      0.800      0.000         64.000"};
    QTest::newRow("wide values push the row")
        << Gallivet::Table{{12345, {0.5}}} << QStringList{"12345      0.500      0.000        250.000"};
}

void TestGallivet::table()
{
    QFETCH(Gallivet::Table, data);
    QFETCH(QStringList, rows);
    const Gallivet fitter(data);
    const QString header = QStringLiteral("   N  TTR (avg)       \u03C3(T)           Best-fit D");
    QCOMPARE(header.size(), 47);
    const QStringList expected = QStringList{QStringLiteral("Summary per N (least-squares fitted D):"), header,
                                             QString(47, u'-')}
        + rows;
    const QString text = fitter.get_individual_Ds_table();
    QCOMPARE(text.split(u'\n'), expected);
    QCOMPARE(fitter.get_individual_Ds_table(), text);
    for (const QString &row : rows)
        if (!row.startsWith(QLatin1String("12345")))
            QCOMPARE(row.size(), 41);
}

void TestGallivet::table_rows_side_by_side()
{
    // A run's shape (16 sizes of 100 ratios, searched eight and four at a
    // time) and rows of three lengths mixed: each row ends where the plain
    // search over its own error function ends.
    for (const int lengths : {1, 3}) {
        Gallivet::Table data;
        unsigned seed = 12345;
        for (int n = 35; n <= 50; ++n) {
            std::vector<double> ratios(static_cast<std::size_t>(100 - 7 * (n % lengths)));
            for (double &r : ratios) {
                seed = seed * 1103515245u + 12345u;
                r = double(15 + (seed >> 16) % 20) / n;
            }
            data.emplace(double(n), ratios);
        }
        const QStringList lines = Gallivet(data).get_individual_Ds_table().split(u'\n');
        QCOMPARE(lines.size(), 3 + 16);
        qsizetype k = 3;
        for (const auto &[N, ratios] : data) {
            const std::vector<double> &list = ratios;
            const double n = N;
            const double plain = Gallivet::golden_section_search_for_N([&list, n](double D) {
                double e = 0.0;
                for (double T : list)
                    e += (T - Gallivet::T_model(D, n)) * (T - Gallivet::T_model(D, n));
                return e;
            });
            QVERIFY2(lines[k].endsWith(u' ' + rules::fixed(plain, 3)), qPrintable(lines[k]));
            ++k;
        }
    }
}

void TestGallivet::table_failures()
{
    // Division by zero is no value error: the table is not finished.
    const Gallivet zero(Gallivet::Table{{0, {0.5}}});
    QVERIFY(!failure<ArithmeticError>([&] { zero.get_individual_Ds_table(); }).isEmpty());
}

void TestGallivet::mean_std()
{
    QCOMPARE(Gallivet::_mean_std({0.4}), std::make_pair(0.4, 0.0));
    const auto [mean, sd] = Gallivet::_mean_std({0.7, 0.75, 0.8});
    QVERIFY(std::abs(mean - 0.75) < 1e-15);
    QVERIFY(std::abs(sd - 0.05) < 1e-15);
    QVERIFY(!failure<ArithmeticError>([] { Gallivet::_mean_std({}); }).isEmpty());
}

QTEST_APPLESS_MAIN(TestGallivet)
#include "test_gallivet.moc"
