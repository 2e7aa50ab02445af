// Fuzz target: the lexical-class counting (lexical::count) over lines made
// as the frame makes them, checked against its plain regular-expression
// form, and the shape of the report texts made from the counts.
//
// Input: one option byte (Codes.h byte 0: input tab, speaker), then the text
// of one transcript or of the input tab.

#include "Codes.h"
#include "FuzzSupport.h"
#include "LexicalClasses.h"
#include "LexicalReport.h"
#include "Normalize.h"
#include "ReferenceLexical.h"

namespace {

QString counts_text(const QList<std::int64_t> &counts)
{
    QString text;
    for (const std::int64_t n : counts)
        text += QString::number(n) + QLatin1Char(' ');
    return text;
}

// The words, then the count of each class.
QList<std::int64_t> figures(const lexical::Counts &counts)
{
    QList<std::int64_t> out{counts.words};
    out.append(QList<std::int64_t>(counts.classes.begin(), counts.classes.end()));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 1);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const fuzzing::CountOptions o = fuzzing::count_options(options, 999999);
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, o.input_tab));
    const QString input = o.describe() + QLatin1Char('\n') + lines.join(QString());

    const lexical::Counts got = lexical::count(lines, lexical::Options{o.main_tier});
    // The views of a run count the same as the list.
    const lexical::Counts viewed = lexical::count(fuzzing::raw_views(data, size, *text, o.input_tab),
                                                  lexical::Options{o.main_tier});
    if (viewed != got)
        fuzzing::fail("lexical views", input, counts_text(figures(viewed)), counts_text(figures(got)));
    const QList<std::int64_t> have = figures(got);
    std::int64_t sum = 0;
    for (const std::int64_t n : got.classes)
        sum += n;
    const QList<std::int64_t> want = reference::calc_lex(lines, o.main_tier);
    if (have != want)
        fuzzing::fail("lexical::count", input, counts_text(have), counts_text(want));
    if (sum != got.words)
        fuzzing::fail("words is not the sum of the classes", input, counts_text(have), QString::number(sum));

    // Five lines on the console; 33 fields in a row of a plain name.
    const QString block = lexical::console_block(got);
    if (block.count(QLatin1Char('\n')) != 5 || !block.endsWith(QLatin1Char('\n')))
        fuzzing::fail("console block", input, block, QStringLiteral("five lines"));
    const QString row = lexical::file_row(QStringLiteral("/a/b.cha"), got);
    if (row.count(QLatin1Char(',')) != 32 || !row.endsWith(QLatin1Char('\n')) || row.count(QLatin1Char('\n')) != 1)
        fuzzing::fail("file row", input, row, QStringLiteral("33 fields and one line feed"));
    return 0;
}
