#pragma once
// The lexical-class report of one input: the console block and the row of
// the comma-separated results file, with its header. Plain text, no widgets.

#include "LexicalClasses.h"

#include <QString>

#include <cstdint>

namespace lexical {

// The percentage of `count` in `words`: count / words * 100 in double
// precision, rounded to two places with exact ties to even; 0.0 when
// nothing was counted.
double percentage(std::int64_t count, std::int64_t words);

// The header line of the results file: "File", then for each class in
// report order its count and percentage columns ("#nouns,%nouns,..."),
// joined by commas and ended by a line feed.
QString header_line();

// The console block: "total words = N.", then the sixteen classes in report
// order, four to a line ("nouns: 4 (50.0%), ..."), each line ended by a
// line feed.
QString console_block(const Counts &counts);

// One row of the results file: the input's name as the table writes it
// (the text after its last "/", quoted when it must be), then each class's
// count and percentage in report order, joined by commas and ended by a
// line feed.
QString file_row(const QString &input, const Counts &counts);

} // namespace lexical
