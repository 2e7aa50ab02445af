#pragma once
// The counting core of the lexical-diversity analysis: one speaker's word,
// stem or lemma tokens taken from normalised transcript lines, random
// samples of 35 to 50 of them with their type-token ratios, and the run
// over one input with its result lines (the fits themselves are Gallivet's).
// No widgets: results go to a line sink, fit failures to a log sink.

#include "Lines.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace diversity {

// What is counted: "stems" and "lemmas" read the speaker's %mor lines,
// "words" the main lines.
enum class Mode { Stems, Lemmas, Words };

// One result line, or one record for the log.
using LineSink = std::function<void(const QString &)>;

// ---- Tokens ------------------------------------------------------------

// The tokens of one %mor item under `use` (Stems or Lemmas): the item
// cleared of its suffixes, clitics, compound joints and markers and of its
// part of speech, followed by its clitic words ("be", "not", "to", "have",
// "us", "will"). `main_word` is the main-tier word aligned with the item
// (chat::aligned_main_words), null when the line has none at its place:
// then, and when the word is an exempt one ("xxx", "yyy", "www", ",",
// "mm", "hm" or an omitted word "0..."), the item gives nothing. In Lemmas
// mode an item with a tense, number or diminutive marker becomes the main
// word. A suffix or fusion marker that is left ("be&1S", "big-CP") is cut
// off unless the main word was taken.
QStringList item_tokens(const QString &item, Mode use, const QString *main_word);

// The counted tokens of one input for the speaker `main_tier` ("CHI", ...),
// utterance by utterance. For every counted line that kept a token, `out`
// receives the line's tokens, each followed by one blank, as soon as the
// line is done. `lines` are the input's lines as the frame normalised them.
// In the %mor modes each %mor line of the speaker's block is aligned with
// the block's main line; the main line itself is not counted.
QStringList get_words(const QStringList &lines, const QString &main_tier, Mode use, const LineSink &out);
// The same over the lines of one input as views.
QStringList get_words(const chat::Lines &lines, const QString &main_tier, Mode use, const LineSink &out);

// The tokens of one input in their order, as run_input keeps them: each
// distinct text once, and the tokens as numbers of those texts, so that
// keeping them costs no string per token.
class Tokens {
public:
    Tokens() = default;
    // `chars` holds the texts back to back, text t from starts[t] up to
    // starts[t + 1]; `types` the tokens as text numbers.
    Tokens(std::vector<char16_t> chars, std::vector<qsizetype> starts, std::vector<int> types)
        : chars_(std::move(chars)), starts_(std::move(starts)), types_(std::move(types))
    {
    }

    qsizetype size() const { return static_cast<qsizetype>(types_.size()); }
    // Every token's text in order; the tokens of one text share it.
    QStringList list() const;

private:
    std::vector<char16_t> chars_;
    std::vector<qsizetype> starts_{0};
    std::vector<int> types_;
};

// ---- Sampling ------------------------------------------------------------

// A source of uniform whole numbers. The application draws from a securely
// seeded generator; tests and the benchmark put in one with a seed.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // One of 0 .. n - 1, each equally likely (n >= 1).
    virtual std::uint64_t below(std::uint64_t n) = 0;
};

// The generator xoshiro256**: seeded from the system's secure source by
// default, or from a seed (spread over its 256 bits by splitmix64).
class GeneratorSource final : public RandomSource {
public:
    GeneratorSource();
    explicit GeneratorSource(quint32 seed);
    std::uint64_t below(std::uint64_t n) override { return state_.below(n); }

    // The draws of Floyd's sampling: each(j, below(j + 1)) for every j from
    // first to end - 1, in that order. The same numbers as that many calls
    // of below, with the state held in registers meanwhile.
    template <class Each>
    void for_each_below(std::uint64_t first, std::uint64_t end, Each &&each)
    {
        State s = state_;
        // Two draws a round: one loop test for both.
#pragma GCC unroll 2
        for (std::uint64_t j = first; j != end; ++j)
            each(j, s.below(j + 1));
        state_ = s;
    }

private:
    struct State {
        std::uint64_t w[4];

        std::uint64_t next()
        {
            auto rotl = [](std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
            const std::uint64_t result = rotl(w[1] * 5, 7) * 9;
            const std::uint64_t t = w[1] << 17;
            w[2] ^= w[0];
            w[3] ^= w[1];
            w[1] ^= w[2];
            w[0] ^= w[3];
            w[2] ^= t;
            w[3] = rotl(w[3], 45);
            return result;
        }

        // Lemire's method: the high half of a 128-bit product, with the few
        // low halves that would favour some results drawn again.
        std::uint64_t below(std::uint64_t n)
        {
            const uint128 product = uint128(next()) * n;
            if (static_cast<std::uint64_t>(product) < n) [[unlikely]] {
                std::uint64_t value;
                const State now = *this;
                *this = settle(now, product, n, value);
                return value;
            }
            return static_cast<std::uint64_t>(product >> 64);
        }

    private:
        __extension__ using uint128 = unsigned __int128;

        // The rare end of below: the product's low half may favour some
        // results; draws again while it does, into `value`, and returns
        // the state after. Out of line and on copies, so that the common
        // path keeps the state in registers (and, the copy passed by
        // reference, its caller's stack pointer fixed).
        [[gnu::noinline]] static State settle(const State &now, uint128 product, std::uint64_t n,
                                              std::uint64_t &value);
    };

    State state_;
};

// `count` distinct whole numbers from start to end (both included), every
// subset of that size equally likely; their order means nothing. Throws
// std::invalid_argument "Cannot generate more unique numbers than available
// in the range." when the range holds fewer than `count` numbers.
std::vector<std::int64_t> get_numbers(std::int64_t start, std::int64_t end, std::int64_t count,
                                      RandomSource &random);

// The tokens of one input, ready to be sampled: each text is a type number.
class Sampler {
public:
    explicit Sampler(const QStringList &tokens);
    // Tokens already numbered: each a type number below `type_count`.
    Sampler(const std::vector<int> &types, qsizetype type_count);

    qsizetype size() const { return size_; }
    qsizetype type_count() const { return static_cast<qsizetype>(slots_.size()) - size_; }

    // Ratios of 100 samples of `num` positions each (1 <= num <= size()):
    // distinct texts (exactly equal code point by code point) over num.
    QList<double> calc_t(int num, RandomSource &random);

private:
    template <class Source>
    QList<double> draw(int num, Source &random);

    // A position (the first size() slots): the slot of its type and the
    // sample that last drew it. A type (the slots after them): the sample
    // that last counted it, in `drawn`. One array, so that both lookups of
    // a draw work from one base.
    struct Slot {
        std::uint32_t type;
        unsigned drawn;
    };
    void number_types(qsizetype type_count);
    std::vector<Slot> slots_;
    qsizetype size_ = 0;
    std::vector<std::uint64_t> drawn_; // per step: the position drawn for one sample, then for the next
    unsigned sample_ = 0;
};

// ---- The run over one input ------------------------------------------------

inline constexpr int fewest_tokens = 50;
inline constexpr int smallest_sample = 35;
inline constexpr int largest_sample = 50;
inline constexpr int samples_per_size = 100;
inline constexpr int repetitions = 3;

struct Options {
    QString main_tier = QStringLiteral("CHI");
    Mode use = Mode::Stems;
};

// The lines a run with these options looks into: the speaker's utterances
// (of another speaker's main line only its label), and of their dependent
// tiers none counting words, %mor in the %mor modes.
chat::TierChoice tiers_read(const Options &options);

// One input: its name, its token lines, then either the line that reports
// too few tokens, or three fits, each its summary table, its best-fit text
// and a line feed, every one a call of `out`. A fit that fails (the fitter,
// or `out` while the fit writes) sends the failure's text to `log` and the
// next fit follows; any other failure passes to the caller. Returns the
// tokens.
Tokens run_input(const QStringList &lines, const QString &name, const Options &options, RandomSource &random,
                 const LineSink &out, const LineSink &log);
// The same over the lines of one input as views.
Tokens run_input(const chat::Lines &lines, const QString &name, const Options &options, RandomSource &random,
                 const LineSink &out, const LineSink &log);

// "Transcript NAME does not contain enough words (50) to calculate
// diversity."
QString too_few_words(const QString &name);

} // namespace diversity
