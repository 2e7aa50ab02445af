// The D model, its bisection, the golden-section searches and the texts of
// a fit. The model value of one D and N is the same for every ratio of N,
// so the sums work it out once per N; the results are those of evaluating
// it per ratio.

#include "Gallivet.h"

#include "TextRules.h"

#include <cmath>
#include <cstdio>
#include <limits>

using gallivet::ArithmeticError;
using gallivet::ValueError;

namespace {

// The search of both golden-section operations over any callable.
template <class Fn>
double golden_section(const Fn &g, double a, double b, double tol, int max_iter)
{
    const double gr = (std::sqrt(5.0) + 1.0) / 2.0;
    double c = b - (b - a) / gr;
    double d = a + (b - a) / gr;
    for (int i = 0; i < max_iter; ++i) {
        if (std::abs(b - a) < tol)
            break;
        const double fc = g(c);
        const double fd = g(d);
        if (fc < fd) {
            b = d;
            d = c;
            c = b - (b - a) / gr;
        } else { // also when the two cannot be ordered
            a = c;
            c = d;
            d = a + (b - a) / gr;
        }
    }
    return (a + b) / 2.0;
}

// Sum of squared residuals of one N's ratios at D.
double squared_error(const std::vector<double> &ratios, double D, double N)
{
    if (ratios.empty())
        return 0.0;
    const double model = Gallivet::T_model(D, N);
    double error = 0.0;
    for (double T : ratios) {
        const double r = T - model;
        error += r * r;
    }
    return error;
}

QString right(const QString &text, qsizetype width)
{
    return text.rightJustified(width, u' ');
}

QString size_text(double N)
{
    return N == std::trunc(N) ? rules::fixed(N, 0) : rules::shortest(N);
}

} // namespace

Gallivet::Gallivet(Table table) : data(std::move(table)) {}

double Gallivet::T_model(double D, double N)
{
    if (D <= 0)
        return std::numeric_limits<double>::infinity();
    if (N == 0)
        throw ArithmeticError("division by zero: the sample size is 0");
    const double x = D / N;
    if (x == 0)
        throw ArithmeticError("division by zero: D / N is 0");
    const double q = 2.0 / x;
    const double u = 1.0 + q;
    if (u < 0)
        throw ValueError("square root of a negative number");
    const double s = std::sqrt(u);
    const double r = s - 1.0;
    return x * r;
}

double Gallivet::solve_for_D(double T, double N, double D_min, double D_max, double tol, int max_iter)
{
    auto residual = [T, N](double D) -> std::optional<double> {
        try {
            return T_model(D, N) - T;
        } catch (const std::exception &e) {
            std::printf("%s\n", e.what());
            std::fflush(stdout);
            return std::nullopt;
        }
    };
    auto value = [](const std::optional<double> &r) {
        if (!r)
            throw ArithmeticError("the model has no value for this sample size, so the residual has none");
        return *r;
    };
    double a = D_min;
    double b = D_max;
    const std::optional<double> ra = residual(a);
    const std::optional<double> rb = residual(b);
    double fa = value(ra);
    if (fa * value(rb) > 0)
        throw ValueError("Bisection range does not bracket a root");
    for (int i = 0; i < max_iter; ++i) {
        const double c = (a + b) / 2.0;
        const double fc = value(residual(c));
        if (std::abs(fc) < tol)
            return c;
        if (fa * fc < 0) {
            b = c;
        } else {
            a = c;
            fa = fc;
        }
    }
    return (a + b) / 2.0;
}

void Gallivet::compute_individual_Ds()
{
    individual_Ds.clear();
    for (const auto &[N, ratios] : data) {
        // The ratios of one N are few distinct values (multiples of 1 / N
        // in a run); each is inverted once.
        std::map<double, std::optional<double>> solved;
        for (double T : ratios) {
            auto invert = [T, N = N]() -> std::optional<double> {
                try {
                    return solve_for_D(T, N);
                } catch (const ValueError &) {
                    return std::nullopt;
                }
            };
            if (std::isnan(T)) { // no place in an ordered map
                individual_Ds.push_back({N, T, invert()});
                continue;
            }
            auto found = solved.find(T);
            if (found == solved.end())
                found = solved.emplace(T, invert()).first;
            individual_Ds.push_back({N, T, found->second});
        }
    }
}

double Gallivet::total_squared_error(double D) const
{
    double error = 0.0;
    for (const auto &[N, ratios] : data) {
        if (ratios.empty())
            continue;
        const double model = T_model(D, N);
        for (double T : ratios) {
            const double r = T - model;
            error += r * r;
        }
    }
    return error;
}

double Gallivet::golden_section_search_for_N(const std::function<double(double)> &error_fn, double a,
                                             double b, double tol, int max_iter)
{
    return golden_section(error_fn, a, b, tol, max_iter);
}

double Gallivet::golden_section_search(double a, double b, double tol, int max_iter) const
{
    return golden_section([this](double D) { return total_squared_error(D); }, a, b, tol, max_iter);
}

double Gallivet::compute_best_fit_D()
{
    best_D = golden_section_search();
    return *best_D;
}

QString Gallivet::print_best_fit_D()
{
    if (!best_D)
        compute_best_fit_D();
    return QStringLiteral("\nBest-fit D = ") + rules::fixed(*best_D, 3);
}

QString Gallivet::get_individual_Ds_table() const
{
    const QString header = right(QStringLiteral("N"), 4) + u' ' + right(QStringLiteral("TTR (avg)"), 10) + u' '
        + right(QStringLiteral("\u03C3(T)"), 10) + u' ' + right(QStringLiteral("Best-fit D"), 20);
    QStringList lines{QStringLiteral("Summary per N (least-squares fitted D):"), header,
                      QString(header.size(), u'-')};
    for (const auto &[N, ratios] : data) {
        if (ratios.empty())
            continue;
        const auto [mean, sd] = _mean_std(ratios);
        const double n = N;
        const std::vector<double> &list = ratios;
        const auto error_fn = [&list, n](double D) { return squared_error(list, D, n); };
        const QString cells = right(size_text(N), 4) + u' ' + right(rules::fixed(mean, 3), 10) + u' '
            + right(rules::fixed(sd, 3), 10) + u' ';
        QString last;
        try {
            last = rules::fixed(golden_section(error_fn, search_a, search_b, search_tol, max_iter), 3);
        } catch (const ValueError &) {
            last = QStringLiteral("(no D)");
        }
        lines.append(cells + right(last, 14));
    }
    return lines.join(u'\n');
}

std::pair<double, double> Gallivet::_mean_std(const std::vector<double> &values)
{
    const std::size_t n = values.size();
    if (n == 0)
        throw ArithmeticError("division by zero: the mean of no values");
    double sum = 0.0;
    for (double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(n);
    double variance = 0.0;
    if (n > 1) {
        double squares = 0.0;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        variance = squares / static_cast<double>(n - 1);
    }
    return {mean, std::sqrt(variance)};
}
