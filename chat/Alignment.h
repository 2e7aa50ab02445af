#pragma once
// The main-tier words that line up one to one with the items of the
// utterance's %mor tier.

#include <QStringList>
#include <QStringView>

#include <vector>

namespace chat {

// The words of a main tier that have an item on the %mor tier, in order.
//
// `main_text` is the main tier's text after its label ("*CHI:" and the white
// space behind it already taken off, for example by after_label), raw as it
// was read: not normalised, its terminator, codes and a final line break may
// still be there. The function does its own cleaning:
//  1. Retraced material goes first, with its code: the word or the "<...>"
//     group (groups may nest) before a retracing code "[/]", "[//]",
//     "[///]", "[/-]" or "[/?]" — together with any other bracketed codes
//     standing between them, such as "[*]" or "[>]" — and the code itself.
//  2. The rest is cleaned by normalize_line with the replacement kept in
//     place of the word (use_postcodes true), as the %mor tier analyses the
//     replacement.
//  3. Of its white-space pieces, the unintelligible markers "xxx", "yyy" and
//     "www" and every piece that begins with &, *, -, $ or + are left out;
//     an omitted word ("0" and at least one more character) stays as a
//     placeholder, since the %mor tier has an item for it. A bare "0" (an
//     action without words) has no item and is left out too.
QStringList aligned_main_words(QStringView main_text);

// The same words as views into `buffer`, which receives the cleaned text
// (its capacity reused), into `words` (cleared first): nothing is
// allocated per word, nor per line once the buffers are large enough.
// `main_text` must not be a view into `buffer`.
void aligned_main_words(QStringView main_text, QString &buffer, std::vector<QStringView> &words);

// An omitted word: "0" and at least one more character.
bool is_omitted_word(QStringView word);

// The aligned words to read against a %mor line of `item_count` items:
// `words` itself; or, when `words` has another number of words and
// leaving out its omitted words gives exactly `item_count`, the list
// without them (a %mor tier without items for omitted words).
QStringList fit_to_items(const QStringList &words, qsizetype item_count);

// fit_to_items on views, in place.
void fit_to_items(std::vector<QStringView> &words, qsizetype item_count);

// The text with its retraced material and retracing codes cut out (step 1
// above); everything else is kept as it stands, white space included.
QString without_retracings(QStringView main_text);

// without_retracings in storage kept from text to text, for code that cuts
// the lines of a whole input.
class RetracingCut {
public:
    // The text with its retraced material and retracing codes cut out; a
    // view into this object, valid until the next call.
    QStringView cut(QStringView text);

private:
    struct Span {
        qsizetype begin;
        qsizetype end; // one past the last character
    };
    std::vector<Span> kept_; // the tokens still standing, left to right
    std::vector<Span> cuts_; // ranges to cut, left to right, not overlapping
    QString out_;
};

} // namespace chat
