// The D model, its bisection, the golden-section searches and the texts of
// a fit. The model value of one D and N is the same for every ratio of N,
// so the sums work it out once per N, and sums that do not depend on one
// another (the two of an iteration, those of the table's sample sizes) are
// taken side by side; every sum keeps its own order, so the results are
// those of the plain steps to the last bit (the fuzz target "gallivet"
// compares them).

#include "Gallivet.h"

#include "Scan.h"
#include "TextRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

using gallivet::ArithmeticError;
using gallivet::ValueError;

namespace {

// The golden ratio, by which every search narrows its interval.
const double gr = (std::sqrt(5.0) + 1.0) / 2.0;

// T_model, inside this file without the call through the library's symbol
// table, so that the loops can have it inline.
inline double model(double D, double N)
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

// The plain search over any function (golden_section_search_for_N).
template <class Fn>
double golden_section(const Fn &g, double a, double b, double tol, int max_iter)
{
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

// The per-size searches of the summary table, side by side. Each takes
// exactly the steps of golden_section over its own error function (the
// model evaluated at c, then at d; each sum in list order), so each ends
// where it would alone; run together, the sums of the different sizes
// overlap instead of waiting on one another. After the first iteration
// one of the two points is the other point of the iteration before, whose
// error is known: only the new point is evaluated (an evaluation is a pure
// function of the point, so its value, and whether it fails, cannot differ).
struct RowSearch {
    double N = 0;
    const std::vector<double> *ratios = nullptr;
    double a = 0, b = 0, c = 0, d = 0;
    bool active = true;
    bool value_error = false;     // the row reads "(no D)"
    std::exception_ptr failure;   // any other failure: the table's own
    double error_c = 0, error_d = 0;
    // The point to evaluate (c or d after the first iteration), its model
    // value and where its error goes.
    double model_new = 0;
    double *error_new = nullptr;
    double point_new = 0;
};

#if defined(__SSE2__)
// The residual of two ratios (one per lane) against their rows' model
// values, squared and added to the lanes' sums: in each lane the steps of
// the plain sum.
inline __m128d add_square(__m128d sum, const double *low, const double *high, __m128d model)
{
    const __m128d r = _mm_sub_pd(_mm_loadh_pd(_mm_load_sd(low), high), model);
    return _mm_add_pd(sum, _mm_mul_pd(r, r));
}

// The errors of eight rows of n ratios each at their new points, rows 2i
// and 2i + 1 in the two lanes of one vector: each lane a sum of its own in
// list order, as the row would take alone.
void sum_eight(RowSearch *const *q, std::size_t n)
{
    const double *const t0 = q[0]->ratios->data(), *const t1 = q[1]->ratios->data();
    const double *const t2 = q[2]->ratios->data(), *const t3 = q[3]->ratios->data();
    const double *const t4 = q[4]->ratios->data(), *const t5 = q[5]->ratios->data();
    const double *const t6 = q[6]->ratios->data(), *const t7 = q[7]->ratios->data();
    const __m128d m01 = _mm_set_pd(q[1]->model_new, q[0]->model_new);
    const __m128d m23 = _mm_set_pd(q[3]->model_new, q[2]->model_new);
    const __m128d m45 = _mm_set_pd(q[5]->model_new, q[4]->model_new);
    const __m128d m67 = _mm_set_pd(q[7]->model_new, q[6]->model_new);
    __m128d e01 = _mm_setzero_pd(), e23 = _mm_setzero_pd(), e45 = _mm_setzero_pd(), e67 = _mm_setzero_pd();
    for (std::size_t j = 0; j < n; ++j) {
        e01 = add_square(e01, t0 + j, t1 + j, m01);
        e23 = add_square(e23, t2 + j, t3 + j, m23);
        e45 = add_square(e45, t4 + j, t5 + j, m45);
        e67 = add_square(e67, t6 + j, t7 + j, m67);
    }
    const __m128d sums[4] = {e01, e23, e45, e67};
    for (int v = 0; v < 4; ++v) {
        *q[2 * v]->error_new = _mm_cvtsd_f64(sums[v]);
        *q[2 * v + 1]->error_new = _mm_cvtsd_f64(_mm_unpackhi_pd(sums[v], sums[v]));
    }
}
#endif

void search_rows(std::vector<RowSearch> &rows, double a, double b, double tol, int max_iter)
{
    for (RowSearch &r : rows) {
        r.a = a;
        r.b = b;
        r.c = b - (b - a) / gr;
        r.d = a + (b - a) / gr;
    }
    std::vector<RowSearch *> active;
    for (int i = 0; i < max_iter; ++i) {
        active.clear();
        for (RowSearch &r : rows) {
            if (r.active && std::abs(r.b - r.a) < tol)
                r.active = false;
            if (!r.active)
                continue;
            try {
                if (i == 0) {
                    r.error_c = model(r.c, r.N); // the model values, until the sums replace them
                    r.error_d = model(r.d, r.N);
                } else {
                    r.model_new = model(r.point_new, r.N);
                }
            } catch (const ValueError &) {
                r.value_error = true;
                r.active = false;
                continue;
            } catch (...) {
                r.failure = std::current_exception();
                r.active = false;
                continue;
            }
            active.push_back(&r);
        }
        if (active.empty())
            break;
        if (i == 0) {
            for (RowSearch *r : active) {
                const double model_c = r->error_c;
                const double model_d = r->error_d;
                double error_c = 0.0;
                double error_d = 0.0;
                for (const double T : *r->ratios) {
                    const double rc = T - model_c;
                    const double rd = T - model_d;
                    error_c += rc * rc;
                    error_d += rd * rd;
                }
                r->error_c = error_c;
                r->error_d = error_d;
            }
        } else {
            // Eight rows of one length at a time where the processor has
            // two-lane vectors, then four, each sum its own chain in list
            // order; a row left over, or of another length, alone.
            std::size_t k = 0;
#if defined(__SSE2__)
            while (k + 8 <= active.size()) {
                RowSearch *const *q = active.data() + k;
                const std::size_t n = q[0]->ratios->size();
                if (!std::all_of(q + 1, q + 8, [n](const RowSearch *r) { return r->ratios->size() == n; }))
                    break;
                sum_eight(q, n);
                k += 8;
            }
#endif
            while (k + 4 <= active.size()) {
                RowSearch *const *q = active.data() + k;
                const std::size_t n = q[0]->ratios->size();
                if (q[1]->ratios->size() != n || q[2]->ratios->size() != n || q[3]->ratios->size() != n)
                    break;
                const double *t0 = q[0]->ratios->data(), *t1 = q[1]->ratios->data();
                const double *t2 = q[2]->ratios->data(), *t3 = q[3]->ratios->data();
                const double m0 = q[0]->model_new, m1 = q[1]->model_new;
                const double m2 = q[2]->model_new, m3 = q[3]->model_new;
                double e0 = 0.0, e1 = 0.0, e2 = 0.0, e3 = 0.0;
                for (std::size_t j = 0; j < n; ++j) {
                    const double r0 = t0[j] - m0, r1 = t1[j] - m1, r2 = t2[j] - m2, r3 = t3[j] - m3;
                    e0 += r0 * r0;
                    e1 += r1 * r1;
                    e2 += r2 * r2;
                    e3 += r3 * r3;
                }
                *q[0]->error_new = e0;
                *q[1]->error_new = e1;
                *q[2]->error_new = e2;
                *q[3]->error_new = e3;
                k += 4;
            }
            for (; k < active.size(); ++k) {
                RowSearch *r = active[k];
                const double m = r->model_new;
                double e = 0.0;
                for (const double T : *r->ratios) {
                    const double rn = T - m;
                    e += rn * rn;
                }
                *r->error_new = e;
            }
        }
        for (RowSearch *r : active) {
            if (r->error_c < r->error_d) {
                r->b = r->d;
                r->d = r->c;
                r->error_d = r->error_c;
                r->c = r->b - (r->b - r->a) / gr;
                r->point_new = r->c;
                r->error_new = &r->error_c;
            } else {
                r->a = r->c;
                r->c = r->d;
                r->error_c = r->error_d;
                r->d = r->a + (r->b - r->a) / gr;
                r->point_new = r->d;
                r->error_new = &r->error_d;
            }
        }
    }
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
    return model(D, N);
}

namespace {

// The bisection, with the missing bracket as an answer rather than a
// failure: the per-ratio pass meets it for every ratio the model cannot
// reach, and an exception each time would cost more than the bisection.
std::optional<double> bisect(double T, double N, double D_min, double D_max, double tol, int max_iter)
{
    auto residual = [T, N](double D) -> std::optional<double> {
        try {
            return model(D, N) - T;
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
        return std::nullopt;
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

} // namespace

double Gallivet::solve_for_D(double T, double N, double D_min, double D_max, double tol, int max_iter)
{
    const std::optional<double> D = bisect(T, N, D_min, D_max, tol, max_iter);
    if (!D)
        throw ValueError("Bisection range does not bracket a root");
    return *D;
}

void Gallivet::compute_individual_Ds()
{
    individual_Ds.clear();
    for (const auto &[N, ratios] : data) {
        // The ratios of one N are few distinct values (multiples of 1 / N
        // in a run); each is inverted once.
        std::map<double, std::optional<double>> solved;
        for (double T : ratios) {
            // solve_for_D's value error, as no value.
            auto invert = [T, N = N] {
                return bisect(T, N, D_min, D_max, bisection_tol, max_iter);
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
        const double m = model(D, N);
        for (double T : ratios) {
            const double r = T - m;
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

namespace {

// A golden-section bracket: the ends and the two inner points.
struct Bracket {
    double a, b, c, d;

    // The bracket after one comparison (`lower` when the error at c is
    // below that at d), the steps of golden_section; `point` is its new
    // inner point.
    Bracket next(bool lower, double &point) const
    {
        Bracket n = *this;
        if (lower) {
            n.b = d;
            n.d = c;
            n.c = n.b - (n.b - n.a) / gr;
            point = n.c;
        } else {
            n.a = c;
            n.c = d;
            n.d = n.a + (n.b - n.a) / gr;
            point = n.d;
        }
        return n;
    }
};

// The ratios of one sample size, as the sums below read them: in an
// array, so that no call (a step of the table's tree) stands between them.
struct Ratios {
    const double *data;
    std::size_t size;
};

// The sums of squared residuals of the table's ratios against the model
// values of seven points (`models`: `sizes` values per point, the table's
// sizes in order), each point's sum a chain of its own in list order, into
// `errors`. The chains are bound by the processor's floating-point units:
// two points to a vector with SSE2, four with AVX.
void seven_sums_plain(const std::vector<Ratios> &rows, const double *models, std::size_t sizes, double *errors)
{
#if defined(__SSE2__)
    __m128d e01 = _mm_setzero_pd(), e23 = _mm_setzero_pd(), e45 = _mm_setzero_pd(), e6 = _mm_setzero_pd();
    std::size_t k = 0;
    for (const Ratios &row : rows) {
        const double *m = models + k++;
        const __m128d m01 = _mm_set_pd(m[sizes], m[0]);
        const __m128d m23 = _mm_set_pd(m[3 * sizes], m[2 * sizes]);
        const __m128d m45 = _mm_set_pd(m[5 * sizes], m[4 * sizes]);
        const __m128d m6 = _mm_set_sd(m[6 * sizes]);
        const double *const end = row.data + row.size;
        for (const double *T = row.data; T != end; ++T) {
            const __m128d t = _mm_load1_pd(T);
            const __m128d r01 = _mm_sub_pd(t, m01), r23 = _mm_sub_pd(t, m23), r45 = _mm_sub_pd(t, m45);
            const __m128d r6 = _mm_sub_sd(t, m6);
            e01 = _mm_add_pd(e01, _mm_mul_pd(r01, r01));
            e23 = _mm_add_pd(e23, _mm_mul_pd(r23, r23));
            e45 = _mm_add_pd(e45, _mm_mul_pd(r45, r45));
            e6 = _mm_add_sd(e6, _mm_mul_sd(r6, r6));
        }
    }
    _mm_storeu_pd(errors, e01);
    _mm_storeu_pd(errors + 2, e23);
    _mm_storeu_pd(errors + 4, e45);
    _mm_store_sd(errors + 6, e6);
#else
    double e[7] = {};
    std::size_t k = 0;
    for (const Ratios &row : rows) {
        const double *m = models + k++;
        for (const double T : std::span(row.data, row.size)) {
            for (std::size_t s = 0; s < 7; ++s) {
                const double r = T - m[s * sizes];
                e[s] += r * r;
            }
        }
    }
    std::copy(e, e + 7, errors);
#endif
}

#if defined(__SSE2__)
[[gnu::target("avx")]] void seven_sums_avx(const std::vector<Ratios> &rows, const double *models,
                                           std::size_t sizes, double *errors)
{
    // Lanes 0-3 and 4-6 of two vectors; the eighth lane is idle.
    __m256d low = _mm256_setzero_pd();
    __m256d high = _mm256_setzero_pd();
    std::size_t k = 0;
    for (const Ratios &row : rows) {
        const double *m = models + k++;
        const __m256d m_low = _mm256_set_pd(m[3 * sizes], m[2 * sizes], m[sizes], m[0]);
        const __m256d m_high = _mm256_set_pd(0.0, m[6 * sizes], m[5 * sizes], m[4 * sizes]);
        __m256d e_low = low;
        __m256d e_high = high;
        const double *const end = row.data + row.size;
        for (const double *T = row.data; T != end; ++T) {
            const __m256d t = _mm256_broadcast_sd(T);
            const __m256d r_low = _mm256_sub_pd(t, m_low);
            const __m256d r_high = _mm256_sub_pd(t, m_high);
            e_low = _mm256_add_pd(e_low, _mm256_mul_pd(r_low, r_low));
            e_high = _mm256_add_pd(e_high, _mm256_mul_pd(r_high, r_high));
        }
        low = e_low;
        high = e_high;
    }
    _mm256_storeu_pd(errors, low);
    const __m128d high_low = _mm256_castpd256_pd128(high);
    _mm_storeu_pd(errors + 4, high_low);
    _mm_store_sd(errors + 6, _mm256_extractf128_pd(high, 1));
}

const bool has_avx = chat::processor_has_avx();
#endif

void seven_sums(const std::vector<Ratios> &rows, const double *models, std::size_t sizes, double *errors)
{
#if defined(__SSE2__)
    if (has_avx) {
        seven_sums_avx(rows, models, sizes, errors);
        return;
    }
#endif
    seven_sums_plain(rows, models, sizes, errors);
}

} // namespace

double Gallivet::golden_section_search(double a, double b, double tol, int max_iter) const
{
    // golden_section over total_squared_error, to the last bit. After the
    // first iteration one of the two points is a point of the iteration
    // before, whose error is known (the same sum of the same values), so
    // each iteration has one new point. Its sum is a chain of dependent
    // additions; the sums of the points that can be new in the next two
    // iterations (one for either outcome of this iteration's comparison,
    // then one for either outcome of the next) run beside it, seven chains
    // side by side, and those iterations find their point's sum among them:
    // an error is a pure function of its point. A failure of the model at a
    // point worked out ahead is only remembered: that point is evaluated
    // again, in its turn, if the search gets there.
    constexpr int ahead_count = 6;
    const std::size_t sizes = data.size();
    // The table's sizes and ratios in arrays, read many times below without
    // a step through the table's tree each time.
    std::vector<Ratios> rows;
    std::vector<double> row_sizes;
    rows.reserve(sizes);
    row_sizes.reserve(sizes);
    for (const auto &[N, ratios] : data) {
        rows.push_back({ratios.data(), ratios.size()});
        row_sizes.push_back(N);
    }
    std::vector<double> models((1 + ahead_count) * sizes);
    auto models_at = [&rows, &row_sizes, &models, sizes](double D, std::size_t slot) {
        double *out = models.data() + slot * sizes;
        for (std::size_t k = 0; k < sizes; ++k)
            out[k] = rows[k].size == 0 ? 0.0 : model(D, row_sizes[k]);
    };
    auto error_at = [&rows, &models, &models_at, sizes](double D) {
        models_at(D, 0);
        double error = 0.0;
        for (std::size_t k = 0; k < sizes; ++k) {
            const double m = models[k];
            for (const double T : std::span(rows[k].data, rows[k].size)) {
                const double r = T - m;
                error += r * r;
            }
        }
        return error;
    };
    Bracket bracket{a, b, b - (b - a) / gr, a + (b - a) / gr};
    double fc = 0.0;
    double fd = 0.0;
    // Which point is new in this iteration: 0 for c, 1 for d; -1 in the
    // first iteration, where both are.
    int side = -1;
    // The points worked out ahead: [0] and [1] the next iteration's new
    // point after this one's outcome (lower, or not), [2 + 2 o + p] the one
    // after outcome o and then p; their sums follow the new point's in
    // `sums`. A point whose model failed is not among them.
    double ahead_point[ahead_count] = {};
    double sums[1 + ahead_count] = {};
    bool ahead[ahead_count] = {};
    for (int i = 0; i < max_iter; ++i) {
        if (std::abs(bracket.b - bracket.a) < tol)
            break;
        if (side < 0) {
            fc = error_at(bracket.c);
            fd = error_at(bracket.d);
        } else {
            const double point = side == 0 ? bracket.c : bracket.d;
            double &error = side == 0 ? fc : fd;
            int found = -1;
            for (int s = 0; s < ahead_count; ++s)
                if (ahead[s] && ahead_point[s] == point)
                    found = s;
            if (found >= 0) {
                error = sums[1 + found];
            } else {
                models_at(point, 0); // fails as the plain search would
                for (int o = 0; o < 2; ++o) {
                    const Bracket one = bracket.next(o == 0, ahead_point[o]);
                    for (int q = 0; q < 2; ++q)
                        one.next(q == 0, ahead_point[2 + 2 * o + q]);
                }
                for (int s = 0; s < ahead_count; ++s) {
                    try {
                        models_at(ahead_point[s], static_cast<std::size_t>(s) + 1);
                        ahead[s] = true;
                    } catch (...) {
                        std::fill_n(models.begin() + static_cast<std::ptrdiff_t>((s + 1) * sizes), sizes, 0.0);
                        ahead[s] = false;
                    }
                }
                seven_sums(rows, models.data(), sizes, sums);
                error = sums[0];
            }
        }
        const bool lower = fc < fd;
        double point;
        bracket = bracket.next(lower, point);
        if (lower) {
            fd = fc;
            side = 0;
        } else {
            fc = fd;
            side = 1;
        }
    }
    return (bracket.a + bracket.b) / 2.0;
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
    // Rows for the sizes with ratios, in ascending order; every row's D
    // is searched with the per-size error function (the sum of squared
    // residuals of its ratios), all rows side by side.
    std::vector<RowSearch> rows;
    QStringList cells;
    for (const auto &[N, ratios] : data) {
        if (ratios.empty())
            continue;
        const auto [mean, sd] = _mean_std(ratios);
        cells.append(right(size_text(N), 4) + u' ' + right(rules::fixed(mean, 3), 10) + u' '
                     + right(rules::fixed(sd, 3), 10) + u' ');
        RowSearch row;
        row.N = N;
        row.ratios = &ratios;
        rows.push_back(row);
    }
    search_rows(rows, search_a, search_b, search_tol, max_iter);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowSearch &row = rows[k];
        if (row.failure)
            std::rethrow_exception(row.failure);
        const QString last = row.value_error ? QStringLiteral("(no D)") : rules::fixed((row.a + row.b) / 2.0, 3);
        lines.append(cells[static_cast<qsizetype>(k)] + right(last, 14));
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
