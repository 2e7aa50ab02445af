#pragma once
// The curve fitter of the lexical-diversity analysis: the D model of how the
// type-token ratio falls as samples grow, its inversion for one observed
// ratio, least-squares fits of D by golden-section search (over the whole
// table and per sample size), and the texts that report a fit. Pure
// arithmetic on a table of ratios; no widgets, no files.

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace gallivet {

// A value outside an operation's domain: a bisection range that does not
// bracket a root, a square root of a negative number. The per-ratio values
// and the summary table recover from this kind of failure only.
struct ValueError : std::domain_error {
    using std::domain_error::domain_error;
};

// Any other arithmetic failure: a division by zero, a residual without a
// value, the mean of no values.
struct ArithmeticError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace gallivet

class Gallivet {
public:
    // Sample size N -> the type-token ratios observed at N, in the order
    // drawn. Keys are positive; whole numbers in a run.
    using Table = std::map<double, std::vector<double>>;

    // One observed ratio and the D that the model gives it; none when the
    // bisection range does not bracket it.
    struct Individual {
        double N = 0;
        double T = 0;
        std::optional<double> D;
        bool operator==(const Individual &) const = default;
    };

    // The bisection's bracket, and the interval of both searches: D is
    // looked for up to the same bound everywhere, so that a fit above 100
    // is reported as it is.
    static constexpr double D_min = 1e-6;
    static constexpr double D_max = 250.0;
    static constexpr double bisection_tol = 1e-10;
    static constexpr double search_a = 1e-6;
    static constexpr double search_b = 250.0;
    static constexpr double search_tol = 1e-8;
    static constexpr int max_iter = 100;

    explicit Gallivet(Table data);

    // T(D, N) = x (sqrt(1 + 2 / x) - 1) with x = D / N; +inf for D <= 0.
    // Throws ArithmeticError for N = 0 (or x so small that 2 / x divides
    // by zero) and ValueError when 1 + 2 / x is negative (a negative N).
    static double T_model(double D, double N);

    // The D in [D_min, D_max] where the model's ratio at N equals T, by
    // bisection. Throws ValueError "Bisection range does not bracket a
    // root" when the residuals at both ends have the same sign. A model
    // evaluation that fails prints its text and a line break to standard
    // output and leaves the residual without value, which throws
    // ArithmeticError.
    static double solve_for_D(double T, double N, double D_min = Gallivet::D_min,
                              double D_max = Gallivet::D_max, double tol = bisection_tol,
                              int max_iter = Gallivet::max_iter);

    // Refills individual_Ds: one entry per ratio, N ascending, each N's
    // ratios in list order.
    void compute_individual_Ds();

    // Sum of (T - T(D, N))^2 over the whole table; 0.0 for an empty table.
    double total_squared_error(double D) const;

    // Golden-section search for the D in [a, b] where error_fn is least:
    // two fresh evaluations per iteration, the ends never evaluated; stops
    // once b - a < tol or after max_iter iterations; returns (a + b) / 2.
    static double golden_section_search_for_N(const std::function<double(double)> &error_fn,
                                              double a = search_a, double b = search_b,
                                              double tol = search_tol, int max_iter = Gallivet::max_iter);
    // The same search over total_squared_error.
    double golden_section_search(double a = search_a, double b = search_b, double tol = search_tol,
                                 int max_iter = Gallivet::max_iter) const;

    // Searches afresh with the defaults, keeps the result in best_D.
    double compute_best_fit_D();
    // A line feed, "Best-fit D = " and best_D with three decimals; fits
    // first while best_D has no value.
    QString print_best_fit_D();

    // The summary per sample size: title, header, rule and one row per N
    // with ratios (mean, sample deviation, D fitted to that N alone, or
    // "(no D)" when that fit meets a value error), joined by line feeds,
    // no line feed at the end.
    QString get_individual_Ds_table() const;

    // Mean and sample standard deviation (divisor n - 1; 0.0 for one
    // value). Throws ArithmeticError for no values.
    static std::pair<double, double> _mean_std(const std::vector<double> &values);

    const Table data;
    std::vector<Individual> individual_Ds;
    std::optional<double> best_D;
};
