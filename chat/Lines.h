#pragma once
// The lines of one input as views into one text: a transcript file is
// decoded once, its line ends unified while it is decoded, and each line is
// a range of that text, so no line needs a string of its own.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace chat {

// The dependent tiers (lines that begin with "%") that a reader of an
// input's lines looks into. The decoder asks it once for each such line
// whose label ("%" up to the first ":", ASCII, at most 32 bytes) it finds,
// with that label; a line the reader does not look into is checked as
// UTF-8 like every other but only its label (and its line end) is kept as
// its text, and the continuation lines after it, which would be joined to
// it, are checked and left out. So a reader may refuse a tier only when it
// never looks past the label of such a line: what it makes of the label
// must be what it would make of the whole line. A choice can also take
// only some speakers' utterances (only_speakers), cut main lines to their
// labels (cut_main_lines) or keep main lines alone (main_lines).
class TierChoice {
public:
    // Every tier: every line decoded whole.
    TierChoice() = default;
    explicit TierChoice(std::function<bool(QStringView label)> reads) : reads_(std::move(reads)) {}

    bool every_tier() const { return !reads_ && !no_tier_ && !speaks_ && !main_lines_only_ && !cut_main_lines_; }
    bool no_tier() const { return no_tier_; }
    bool reads(QStringView label) const { return !no_tier_ && (!reads_ || reads_(label)); }

    // Only the utterances of the speakers that `speaks` takes: it is asked
    // the same way about each main line (a line that begins with "*") with
    // its label ("*" up to the first ":"). A main line it refuses is cut to
    // its label as a refused tier is, and every line after it up to the
    // next main line is checked as UTF-8 and left out. So a reader may
    // refuse a speaker only when it makes nothing of such a main line past
    // its label, nor of the lines that follow it up to the next main line.
    TierChoice &only_speakers(std::function<bool(QStringView label)> speaks)
    {
        speaks_ = std::move(speaks);
        return *this;
    }
    bool speakers_chosen() const { return static_cast<bool>(speaks_); }
    bool speaks(QStringView label) const { return !speaks_ || speaks_(label); }

    // The main lines of the utterances read cut to their labels as well
    // (their tiers still read as the choice says). So a reader may take it
    // only when it makes nothing of a main line past its label.
    TierChoice &cut_main_lines()
    {
        cut_main_lines_ = true;
        return *this;
    }
    bool cuts_main_lines() const { return cut_main_lines_; }

    // A test of labels for the lines that may start with `prefix`, compared
    // as `cs` says: a label at least as long as the prefix must start with
    // it (the line starts with its label), a shorter one must be where the
    // prefix could go on from.
    static std::function<bool(QStringView label)> may_start_with(QString prefix, Qt::CaseSensitivity cs)
    {
        return [prefix = std::move(prefix), cs](QStringView label) {
            return label.size() >= prefix.size() ? label.startsWith(prefix, cs)
                                                 : QStringView(prefix).startsWith(label, cs);
        };
    }

    // No dependent tier at all.
    static TierChoice none()
    {
        TierChoice choice;
        choice.no_tier_ = true;
        return choice;
    }

    // Main lines alone: every line that does not begin with "*" (a
    // dependent tier, a header, any other line) is checked as UTF-8 and left
    // out, and so are the continuation lines after it; only those after a
    // main line are kept, as parts of it. So a reader may take this choice
    // only when, of the lines as normalised, it makes nothing of any but the
    // main lines (nor of how many others there are).
    static TierChoice main_lines()
    {
        TierChoice choice = none();
        choice.main_lines_only_ = true;
        return choice;
    }
    bool main_lines_only() const { return main_lines_only_; }

private:
    std::function<bool(QStringView)> reads_;
    std::function<bool(QStringView)> speaks_;
    bool no_tier_ = false;
    bool main_lines_only_ = false;
    bool cut_main_lines_ = false;
};

class Lines {
    struct Span {
        qsizetype from;
        qsizetype size;
    };

public:
    Lines() = default;

    // The lines of a transcript file's bytes: strict UTF-8 with one leading
    // byte-order mark dropped; LF, CR LF and a lone CR each end a line and
    // become "\n", which stays at the end of its line (the last line has
    // none when the text does not end with a line end). Invalid bytes throw
    // the rules::TextFileError of rules::decode_utf8, naming `source`, the
    // offset and the line of the first one. The same lines as
    // rules::split_lines_keep_ends(rules::decode_utf8(bytes, source)).
    // With a TierChoice, the lines of the tiers it refuses are cut to their
    // labels as TierChoice says.
    static Lines decode(QByteArrayView bytes, const QString &source, const TierChoice &tiers = {});

    // rules::read_file, then decode with the path as the source.
    static Lines read(const QString &path, const TierChoice &tiers = {});

    // Text split at every "\n", the breaks left out and empty pieces kept,
    // also a last one after a final "\n": the lines of the input tab.
    static Lines split_at_line_feeds(const QString &text);

    qsizetype size() const { return static_cast<qsizetype>(spans_.size()); }
    bool isEmpty() const { return spans_.empty(); }
    QStringView at(qsizetype i) const { return view(spans_[static_cast<std::size_t>(i)]); }
    QStringView operator[](qsizetype i) const { return at(i); }

    // One string per line, for code that wants a list.
    QStringList to_list() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QStringView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QStringView;

        const_iterator() = default;
        QStringView operator*() const { return QStringView(text_ + span_->from, span_->size); }
        const_iterator &operator++()
        {
            ++span_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++span_;
            return before;
        }
        bool operator==(const const_iterator &other) const { return span_ == other.span_; }

    private:
        friend class Lines;
        const_iterator(const QChar *text, const Span *span) : text_(text), span_(span) {}
        const QChar *text_ = nullptr;
        const Span *span_ = nullptr;
    };
    const_iterator begin() const { return {text_.constData(), spans_.data()}; }
    const_iterator end() const { return {text_.constData(), spans_.data() + spans_.size()}; }

private:
    template <bool Choosing, bool Speakers, bool MainOnly>
    static void decode_into(QByteArrayView bytes, const QString &source, const TierChoice &tiers, Lines &lines);
    QStringView view(const Span &s) const { return QStringView(text_.constData() + s.from, s.size); }

    // The decoded text; lines that had to be joined from pieces that are
    // apart in it are appended after it.
    QString text_;
    std::vector<Span> spans_;

    friend Lines normalize_lines(Lines lines);
};

} // namespace chat
