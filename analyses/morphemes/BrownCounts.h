#pragma once
// Brown's fourteen grammatical morphemes counted in the child's %mor items,
// and the comma-separated header row and result rows that show them. Plain
// text work with no widgets: the Morphemes dialog feeds it one input's lines
// and writes the rows it makes.

#include "Lines.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

namespace morphemes {

// The columns after "File", in row order.
enum Column : int {
    Presp,     // PRESP    present progressive
    PrepIn,    // prep:in  the preposition in
    PrepOn,    // prep:on  the preposition on
    Plural,    // PL       regular plural
    IrrPast,   // irr_PAST irregular past
    Poss,      // poss     possessive
    UnCop,     // un_cop   uncontractible copula
    Art,       // det:art  articles a and the
    RegPast,   // PAST     regular past
    ThirdSg,   // 3S       regular third person singular
    ThirdIrr,  // irr_3S   irregular third person singular
    UnAux,     // un_aux   uncontractible auxiliary
    ConCop,    // con_cop  contractible copula
    ConAux,    // con_aux  contractible auxiliary
    ColumnCount
};

// One count per column, in row order.
using Counts = std::array<std::int64_t, ColumnCount>;

// Adds what one %mor item counts to `counts`. Every test is case-sensitive
// and looks anywhere in the item, except prep:in and prep:on (the whole
// item) and det:art (at its end); a clitic copula or auxiliary ("~cop|be",
// "~aux|be&3S") counts as contractible and then not as uncontractible.
void count_item(QStringView item, Counts &counts);

// The %mor items of the child's utterances in one input's lines, as the
// frame hands them over (header lines gone, continuation lines joined):
// a line beginning "*CHI" (any code that begins with CHI) opens the child's
// utterance, a line beginning "*" with another code closes it; a line
// beginning "%mor:" and white space inside it is cleaned (the label, every
// special-form marker "@..." to the end of its item, then the shared line
// cleaning) and split at each blank into items. Empty items, items that
// begin with 0 & * - $ +, the markers xxx yyy www and the items "?" and "!"
// count nothing.
Counts count_lines(const QStringList &lines);
Counts count_lines(const chat::Lines &lines);

// The header row: "File" and the fourteen column names.
QString header_row();

// The row of one input: its display name as a comma-separated field, then
// each count after a comma; no line break.
QString result_row(const QString &input, const Counts &counts);

} // namespace morphemes
