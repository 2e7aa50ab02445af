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

// What the comparison of two sums of squared residuals needs to know of
// one sample size's ratios: their count, sum, sum of magnitudes and sum of
// squares (in any order: only bounds are drawn from them).
struct SizeStats {
    double n = 0;
    double sum = 0;
    double magnitudes = 0;
    double squares = 0;
};

SizeStats stats_of(const double *ratios, std::size_t size)
{
    SizeStats s;
    s.n = static_cast<double>(size);
    for (const double T : std::span(ratios, size)) {
        s.sum += T;
        s.magnitudes += std::abs(T);
        s.squares += T * T;
    }
    return s;
}

// Whether the sum of squared residuals at the models `at_c` is below the
// one at `at_d` (one model value per size of `stats`), as the summed
// floating-point chains of `terms` terms would find it, without summing
// them: 1 below, 0 not, -1 when this cannot tell.
//
// In exact arithmetic sum (T - m)^2 is Q - 2 m S + n m^2, so the difference
// of the two sums is (m_c - m_d) (n (m_c + m_d) - 2 S) per size. A chain of
// k nonnegative terms, each one subtraction and one product, differs from
// its exact value by at most (k + 2) u times it (u = 2^-53, to first
// order), and that value is at most the
// identity's value worked out in floating point, plus that one's own
// rounding. When the difference, less every such bound (each taken four
// times over), keeps its sign, the chains compare the same way; otherwise,
// and for anything not finite, the chains are summed. A golden-section
// search can tell its comparisons this way until its two points come close
// to the least error; the last dozen or so need the sums.
[[gnu::always_inline]] inline int compare_sums(const SizeStats *stats, const double *at_c, const double *at_d, std::size_t sizes, double terms)
{
    constexpr double u = 0x1p-53;
    double difference = 0.0;
    double spread = 0.0;   // bounds the rounding of `difference`
    double identity = 0.0; // the two sums by the identity
    double scale = 0.0;    // bounds the rounding of `identity`
    for (std::size_t k = 0; k < sizes; ++k) {
        const SizeStats &s = stats[k];
        if (s.n == 0)
            continue;
        const double mc = at_c[k];
        const double md = at_d[k];
        const double step = mc - md;
        difference += step * (s.n * (mc + md) - 2.0 * s.sum);
        spread += std::abs(step) * (s.n * (std::abs(mc) + std::abs(md)) + 2.0 * s.magnitudes);
        identity += std::max(s.squares - 2.0 * mc * s.sum + s.n * mc * mc, 0.0)
            + std::max(s.squares - 2.0 * md * s.sum + s.n * md * md, 0.0);
        scale += 2.0 * s.squares + 2.0 * (std::abs(mc) + std::abs(md)) * s.magnitudes + s.n * (mc * mc + md * md);
    }
    // Every count of roundings above is below `rounds`; underflow adds at
    // most 2^-1074 an operation, far below the last term.
    const double rounds = terms + static_cast<double>(sizes) + 16.0;
    const double margin = 4.0 * u * rounds * (spread + identity + 2.0 * rounds * u * scale) + (terms + 1.0) * 1e-300;
    if (!std::isfinite(difference) || !std::isfinite(margin))
        return -1;
    if (difference < -margin)
        return 1;
    if (difference > margin)
        return 0;
    return -1;
}

// The per-size searches of the summary table, side by side. Each takes
// exactly the steps of golden_section over its own error function (the
// model evaluated at c, then at d; each sum in list order), so each ends
// where it would alone. A comparison is told by compare_sums where it can;
// the sums that the others need, of the different sizes, are taken side by
// side instead of waiting on one another. An error, once summed, is kept
// while its point stays in the bracket; a point's model value is worked out
// once, when it enters the bracket (an evaluation is a pure function of the
// point, so its value, and whether it fails, cannot differ).
struct RowSearch {
    double N = 0;
    const std::vector<double> *ratios = nullptr;
    SizeStats stats;
    double a = 0, b = 0, c = 0, d = 0;
    bool active = true;
    bool value_error = false;     // the row reads "(no D)"
    std::exception_ptr failure;   // any other failure: the table's own
    double model_c = 0, model_d = 0;
    double error_c = 0, error_d = 0;
    bool summed_c = false, summed_d = false; // whether error_c, error_d hold the sums
    int entered = -1; // the point new in the bracket: 0 for c, 1 for d, -1 for both (at first)
};

// One sum of squared residuals to take: the ratios, the model value and
// where the sum goes.
struct SumJob {
    const std::vector<double> *ratios;
    double model;
    double *out;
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

// Eight sums of n ratios each, jobs 2i and 2i + 1 in the two lanes of one
// vector: each lane a sum of its own in list order, as the job would take
// alone.
void sum_eight(const SumJob *q, std::size_t n)
{
    const double *const t0 = q[0].ratios->data(), *const t1 = q[1].ratios->data();
    const double *const t2 = q[2].ratios->data(), *const t3 = q[3].ratios->data();
    const double *const t4 = q[4].ratios->data(), *const t5 = q[5].ratios->data();
    const double *const t6 = q[6].ratios->data(), *const t7 = q[7].ratios->data();
    const __m128d m01 = _mm_set_pd(q[1].model, q[0].model);
    const __m128d m23 = _mm_set_pd(q[3].model, q[2].model);
    const __m128d m45 = _mm_set_pd(q[5].model, q[4].model);
    const __m128d m67 = _mm_set_pd(q[7].model, q[6].model);
    __m128d e01 = _mm_setzero_pd(), e23 = _mm_setzero_pd(), e45 = _mm_setzero_pd(), e67 = _mm_setzero_pd();
    for (std::size_t j = 0; j < n; ++j) {
        e01 = add_square(e01, t0 + j, t1 + j, m01);
        e23 = add_square(e23, t2 + j, t3 + j, m23);
        e45 = add_square(e45, t4 + j, t5 + j, m45);
        e67 = add_square(e67, t6 + j, t7 + j, m67);
    }
    const __m128d sums[4] = {e01, e23, e45, e67};
    for (int v = 0; v < 4; ++v) {
        *q[2 * v].out = _mm_cvtsd_f64(sums[v]);
        *q[2 * v + 1].out = _mm_cvtsd_f64(_mm_unpackhi_pd(sums[v], sums[v]));
    }
}
#endif

// Every job's sum: eight of one length at a time where the processor has
// two-lane vectors, then four, each sum its own chain in list order; a job
// left over, or of another length, alone.
void sum_jobs(const std::vector<SumJob> &jobs)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    while (k + 8 <= jobs.size()) {
        const SumJob *q = jobs.data() + k;
        const std::size_t n = q[0].ratios->size();
        if (!std::all_of(q + 1, q + 8, [n](const SumJob &j) { return j.ratios->size() == n; }))
            break;
        sum_eight(q, n);
        k += 8;
    }
#endif
    while (k + 4 <= jobs.size()) {
        const SumJob *q = jobs.data() + k;
        const std::size_t n = q[0].ratios->size();
        if (q[1].ratios->size() != n || q[2].ratios->size() != n || q[3].ratios->size() != n)
            break;
        const double *t0 = q[0].ratios->data(), *t1 = q[1].ratios->data();
        const double *t2 = q[2].ratios->data(), *t3 = q[3].ratios->data();
        const double m0 = q[0].model, m1 = q[1].model, m2 = q[2].model, m3 = q[3].model;
        double e0 = 0.0, e1 = 0.0, e2 = 0.0, e3 = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const double r0 = t0[j] - m0, r1 = t1[j] - m1, r2 = t2[j] - m2, r3 = t3[j] - m3;
            e0 += r0 * r0;
            e1 += r1 * r1;
            e2 += r2 * r2;
            e3 += r3 * r3;
        }
        *q[0].out = e0;
        *q[1].out = e1;
        *q[2].out = e2;
        *q[3].out = e3;
        k += 4;
    }
    for (; k < jobs.size(); ++k) {
        const SumJob &job = jobs[k];
        double e = 0.0;
        for (const double T : *job.ratios) {
            const double r = T - job.model;
            e += r * r;
        }
        *job.out = e;
    }
}

// One row's step after its comparison (`lower` when the error at c is
// below that at d): the point kept moves over with what is known of it.
void advance(RowSearch &r, bool lower)
{
    if (lower) {
        r.b = r.d;
        r.d = r.c;
        r.model_d = r.model_c;
        r.error_d = r.error_c;
        r.summed_d = r.summed_c;
        r.c = r.b - (r.b - r.a) / gr;
        r.summed_c = false;
        r.entered = 0;
    } else {
        r.a = r.c;
        r.c = r.d;
        r.model_c = r.model_d;
        r.error_c = r.error_d;
        r.summed_c = r.summed_d;
        r.d = r.a + (r.b - r.a) / gr;
        r.summed_d = false;
        r.entered = 1;
    }
}

void search_rows(std::vector<RowSearch> &rows, double a, double b, double tol, int max_iter)
{
    for (RowSearch &r : rows) {
        r.stats = stats_of(r.ratios->data(), r.ratios->size());
        r.a = a;
        r.b = b;
        r.c = b - (b - a) / gr;
        r.d = a + (b - a) / gr;
    }
    // Each iteration takes every row that is still searching as far as it
    // can: its new point's model value, then its comparison and its step
    // where compare_sums tells the comparison. The rows it cannot tell wait
    // for their sums, taken together, and then take their step.
    std::vector<RowSearch *> waiting;
    std::vector<SumJob> jobs;
    waiting.reserve(rows.size());
    jobs.reserve(2 * rows.size());
    for (int i = 0; i < max_iter; ++i) {
        bool any = false;
        waiting.clear();
        jobs.clear();
        for (RowSearch &r : rows) {
            if (r.active && std::abs(r.b - r.a) < tol)
                r.active = false;
            if (!r.active)
                continue;
            try {
                if (r.entered != 1)
                    r.model_c = model(r.c, r.N);
                if (r.entered != 0)
                    r.model_d = model(r.d, r.N);
            } catch (const ValueError &) {
                r.value_error = true;
                r.active = false;
                continue;
            } catch (...) {
                r.failure = std::current_exception();
                r.active = false;
                continue;
            }
            any = true;
            const int lower = compare_sums(&r.stats, &r.model_c, &r.model_d, 1, r.stats.n);
            if (lower >= 0) {
                advance(r, lower == 1);
                continue;
            }
            waiting.push_back(&r);
            if (!r.summed_c)
                jobs.push_back({r.ratios, r.model_c, &r.error_c});
            if (!r.summed_d)
                jobs.push_back({r.ratios, r.model_d, &r.error_d});
        }
        if (!any)
            break;
        sum_jobs(jobs);
        for (RowSearch *r : waiting) {
            r->summed_c = r->summed_d = true;
            advance(*r, r->error_c < r->error_d);
        }
    }
}

QString right(const QString &text, qsizetype width)
{
    return text.rightJustified(width, u' ');
}

// right(text, width) at the end of `out`, without a string of its own.
void append_right(QString &out, const QString &text, qsizetype width)
{
    if (text.size() < width)
        out.resize(out.size() + width - text.size(), u' ');
    out += text;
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
    // golden_section over total_squared_error, to the last bit. Most
    // comparisons are told by compare_sums from the model values alone.
    // The others need the errors at the two points: an error, once summed,
    // is kept while its point stays in the bracket (the same sum of the
    // same values), so an iteration has at most one new point to sum. Its
    // sum is a chain of dependent additions; the sums of the points that
    // can be new in the next two iterations (one for either outcome of this
    // iteration's comparison, then one for either outcome of the next) run
    // beside it, seven chains side by side, and those iterations find their
    // point's sum among them: an error is a pure function of its point. A
    // failure of the model at a point worked out ahead is only remembered:
    // that point is evaluated again, in its turn, if the search gets there.
    constexpr int ahead_count = 6;
    const std::size_t sizes = data.size();
    // The table's sizes and ratios in arrays, read many times below without
    // a step through the table's tree each time.
    std::vector<Ratios> rows;
    std::vector<double> row_sizes;
    std::vector<SizeStats> stats;
    rows.reserve(sizes);
    row_sizes.reserve(sizes);
    stats.reserve(sizes);
    double terms = 0.0;
    for (const auto &[N, ratios] : data) {
        rows.push_back({ratios.data(), ratios.size()});
        row_sizes.push_back(N);
        stats.push_back(stats_of(ratios.data(), ratios.size()));
        terms += static_cast<double>(ratios.size());
    }
    // The model values at c and at d, then those of the points summed
    // together (the point asked for, then the ones worked out ahead).
    std::vector<double> at_c(sizes);
    std::vector<double> at_d(sizes);
    std::vector<double> models((1 + ahead_count) * sizes);
    auto models_at = [&rows, &row_sizes, sizes](double D, double *out) {
        for (std::size_t k = 0; k < sizes; ++k)
            out[k] = rows[k].size == 0 ? 0.0 : model(D, row_sizes[k]);
    };
    Bracket bracket{a, b, b - (b - a) / gr, a + (b - a) / gr};
    // The points worked out ahead: [0] and [1] the next iteration's new
    // point after this one's outcome (lower, or not), [2 + 2 o + p] the one
    // after outcome o and then p; their sums follow the asked point's in
    // `sums`. A point whose model failed is not among them.
    double ahead_point[ahead_count] = {};
    double sums[1 + ahead_count] = {};
    bool ahead[ahead_count] = {};
    // The error at `point` of the bracket, whose model values are `at`.
    auto error_at = [&](double point, const std::vector<double> &at) {
        for (int s = 0; s < ahead_count; ++s)
            if (ahead[s] && ahead_point[s] == point)
                return sums[1 + s];
        std::copy(at.begin(), at.end(), models.begin());
        for (int o = 0; o < 2; ++o) {
            const Bracket one = bracket.next(o == 0, ahead_point[o]);
            for (int q = 0; q < 2; ++q)
                one.next(q == 0, ahead_point[2 + 2 * o + q]);
        }
        for (int s = 0; s < ahead_count; ++s) {
            double *out = models.data() + static_cast<std::size_t>(s + 1) * sizes;
            try {
                models_at(ahead_point[s], out);
                ahead[s] = true;
            } catch (...) {
                std::fill_n(out, sizes, 0.0);
                ahead[s] = false;
            }
        }
        seven_sums(rows, models.data(), sizes, sums);
        return sums[0];
    };
    double fc = 0.0;
    double fd = 0.0;
    bool summed_c = false;
    bool summed_d = false;
    // Which point is new in the bracket: 0 for c, 1 for d; -1 in the first
    // iteration, where both are. Its model values are worked out first
    // (they fail as the plain search would).
    int entered = -1;
    for (int i = 0; i < max_iter; ++i) {
        if (std::abs(bracket.b - bracket.a) < tol)
            break;
        if (entered != 1)
            models_at(bracket.c, at_c.data());
        if (entered != 0)
            models_at(bracket.d, at_d.data());
        int lower = compare_sums(stats.data(), at_c.data(), at_d.data(), sizes, terms);
        if (lower < 0) {
            if (!summed_c)
                fc = error_at(bracket.c, at_c);
            if (!summed_d)
                fd = error_at(bracket.d, at_d);
            summed_c = summed_d = true;
            lower = fc < fd ? 1 : 0;
        }
        double point;
        bracket = bracket.next(lower == 1, point);
        // The point kept moves to the other side, with what is known of it.
        at_c.swap(at_d);
        if (lower == 1) {
            fd = fc;
            summed_d = summed_c;
            summed_c = false;
            entered = 0;
        } else {
            fc = fd;
            summed_c = summed_d;
            summed_d = false;
            entered = 1;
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
    static const QString header = right(QStringLiteral("N"), 4) + u' ' + right(QStringLiteral("TTR (avg)"), 10)
        + u' ' + right(QStringLiteral("\u03C3(T)"), 10) + u' ' + right(QStringLiteral("Best-fit D"), 20);
    static const QString top = QStringLiteral("Summary per N (least-squares fitted D):\n") + header + u'\n'
        + QString(header.size(), u'-');
    // Rows for the sizes with ratios, in ascending order; every row's D
    // is searched with the per-size error function (the sum of squared
    // residuals of its ratios), all rows side by side.
    std::vector<RowSearch> rows;
    std::vector<std::pair<double, double>> spreads; // each row's mean and deviation
    for (const auto &[N, ratios] : data) {
        if (ratios.empty())
            continue;
        spreads.push_back(_mean_std(ratios));
        RowSearch row;
        row.N = N;
        row.ratios = &ratios;
        rows.push_back(row);
    }
    search_rows(rows, search_a, search_b, search_tol, max_iter);
    // The lines joined by line feeds, written into one text as they come.
    QString text = top;
    text.reserve(top.size() + static_cast<qsizetype>(rows.size()) * (header.size() + 8));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const RowSearch &row = rows[k];
        if (row.failure)
            std::rethrow_exception(row.failure);
        text += u'\n';
        append_right(text, size_text(row.N), 4);
        text += u' ';
        append_right(text, rules::fixed(spreads[k].first, 3), 10);
        text += u' ';
        append_right(text, rules::fixed(spreads[k].second, 3), 10);
        text += u' ';
        append_right(text, row.value_error ? QStringLiteral("(no D)") : rules::fixed((row.a + row.b) / 2.0, 3), 14);
    }
    return text;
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
