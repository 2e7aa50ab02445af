// The rows of the table of analyses: each names its dialog's library, menu
// title and help topic, makes the dialog and lists the widgets the
// benchmark sets.

#include "Analyses.h"

#include "BrownDialog.h"
#include "DiversityDialog.h"
#include "FilterDialog.h"
#include "FreqDialog.h"
#include "LengthsDialog.h"
#include "LexDialog.h"
#include "MLTDialog.h"
#include "MLUDialog.h"
#include "ModelDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Gives the dialog constructors one common shape, a plain function of a controller and a parent,
// which a row can hold in its `make` field. Dialog must derive from Wendrel, since the new object
// goes back as a Wendrel pointer that nothing here keeps or deletes.
template <class Dialog>
Wendrel *make(Controller *controller, QWidget *parent)
{
    return new Dialog(controller, parent);
}

} // namespace

// The table is built on the first call and later calls return the same one, so a reference to a
// row stays good until the program's static objects are destroyed. No dialog is made here; that
// happens when a caller runs a row's `make`.
const std::vector<app::Analysis> &app::analyses()
{
    // Each row fills Analysis by position, and its four strings can be swapped without a compile
    // error: short name and help topic are alike in some rows ("mlu") and differ in others
    // ("lengths" and "len"). The widget listers must capture nothing, for only then do they
    // convert to the plain function pointer of the field.
    static const std::vector<Analysis> rows{
        {QStringLiteral("MLU"), QStringLiteral("mlu"), QStringLiteral("Mean Length of Utterance..."),
         QStringLiteral("mlu"), make<MLUDialog>,
         [](Wendrel *w) {
             // The cast is not checked at run time: `w` must come from this same row's `make`, or
             // it is read as the wrong class.
             auto *d = static_cast<MLUDialog *>(w);
             // Filled by position too: the two empty braces mean no tier codes and no presets, and
             // the word-list button and the seed function keep their null defaults. tier_combo
             // appears twice, so it can be reached by name as well as through the speaker option.
             return NamedWidgets{{{QStringLiteral("morphemes_button"), d->morphemes_button},
                                  {QStringLiteral("words_button"), d->words_button},
                                  {QStringLiteral("unint_box"), d->unint_box},
                                  {QStringLiteral("top5_box"), d->top5_box},
                                  {QStringLiteral("skip_box"), d->skip_box},
                                  {QStringLiteral("max_box"), d->max_box},
                                  {QStringLiteral("tier_combo"), d->tier_combo}},
                                 d->tier_combo, {}, {}};
         }},
        {QStringLiteral("MLT"), QStringLiteral("mlt"), QStringLiteral("Mean Length of Turn..."),
         QStringLiteral("mlt"), make<MLTDialog>,
         [](Wendrel *w) {
             auto *d = static_cast<MLTDialog *>(w);
             // A name counts only within its own dialog: words_button occurs in the MLU row as
             // well but is another object here. The pointers are borrowed from the dialog and end
             // with it.
             return NamedWidgets{{{QStringLiteral("words_button"), d->words_button},
                                  {QStringLiteral("ms_button"), d->ms_button},
                                  {QStringLiteral("unint_words_box"), d->unint_words_box},
                                  {QStringLiteral("unint_utts_box"), d->unint_utts_box},
                                  {QStringLiteral("no_words_box"), d->no_words_box},
                                  {QStringLiteral("skip_box"), d->skip_box},
                                  {QStringLiteral("max_box"), d->max_box},
                                  {QStringLiteral("tier_combo"), d->tier_combo}},
                                 d->tier_combo, {}, {}};
         }},
        {QStringLiteral("Lengths"), QStringLiteral("lengths"), QStringLiteral("Lengths..."),
         QStringLiteral("len"), make<LengthsDialog>,
         [](Wendrel *w) {
             auto *d = static_cast<LengthsDialog *>(w);
             return NamedWidgets{{{QStringLiteral("unint_words_box"), d->unint_words_box},
                                  {QStringLiteral("max_box"), d->max_box},
                                  {QStringLiteral("tier_combo"), d->tier_combo}},
                                 d->tier_combo, {}, {}};
         }},
        {QStringLiteral("Comparison"), QStringLiteral("comparison"), QStringLiteral("Comparison Match..."),
         QStringLiteral("comp"), make<ModelDialog>,
         [](Wendrel *w) {
             // sub_tiers goes along as the tier codes, so a code stands for the entry at its own
             // position: "mor" is at index 2, the entry Morpheme. The preset thus moves the
             // comparison off index 0, where the base combo starts too, and validate then accepts
             // the choice.
             auto *d = static_cast<ModelDialog *>(w);
             // Equal tiers pair nothing: the main line against %mor.
             return NamedWidgets{{{QStringLiteral("sub1_search_box"), d->sub1_search_box},
                                  {QStringLiteral("sub2_search_box"), d->sub2_search_box},
                                  {QStringLiteral("main_tier_combo"), d->main_tier_combo},
                                  {QStringLiteral("sub_tier1_combo"), d->sub_tier1_combo},
                                  {QStringLiteral("sub_tier2_combo"), d->sub_tier2_combo}},
                                 d->main_tier_combo, d->sub_tiers,
                                 {{QStringLiteral("sub_tier2_combo"), QStringLiteral("mor")}}};
         }},
        {QStringLiteral("Frequency"), QStringLiteral("freq"), QStringLiteral("Word Frequency..."),
         QStringLiteral("freq"), make<FreqDialog>,
         [](Wendrel *w) {
             auto *d = static_cast<FreqDialog *>(w);
             // A named object rather than a direct return, because the word-list button comes
             // after the presets in NamedWidgets and is set by itself below.
             NamedWidgets named{{{QStringLiteral("words_button"), d->words_button},
                                 {QStringLiteral("lemmas_button"), d->lemmas_button},
                                 {QStringLiteral("morph_button"), d->morph_button},
                                 {QStringLiteral("freq_button"), d->freq_button},
                                 {QStringLiteral("alpha_button"), d->alpha_button},
                                 {QStringLiteral("words_box"), d->words_box},
                                 {QStringLiteral("pat_box"), d->pat_box},
                                 {QStringLiteral("pat_edit"), d->pat_edit},
                                 {QStringLiteral("top_box"), d->top_box},
                                 {QStringLiteral("tier_combo"), d->tier_combo}},
                                d->tier_combo, {}, {}};
             named.word_list_button = d->choose_words_button;
             return named;
         }},
        {QStringLiteral("Lexical"), QStringLiteral("lexical"), QStringLiteral("Lexical Classes..."),
         QStringLiteral("lex"), make<LexDialog>,
         [](Wendrel *w) {
             auto *d = static_cast<LexDialog *>(w);
             return NamedWidgets{{{QStringLiteral("tier_combo"), d->tier_combo}}, d->tier_combo, {}, {}};
         }},
        {QStringLiteral("Diversity"), QStringLiteral("diversity"), QStringLiteral("Lexical Diversity..."),
         QStringLiteral("div"), make<DiversityDialog>,
         [](Wendrel *w) {
             auto *d = static_cast<DiversityDialog *>(w);
             NamedWidgets named{{{QStringLiteral("stems_button"), d->stems_button},
                                 {QStringLiteral("words_button"), d->words_button},
                                 {QStringLiteral("lemmas_button"), d->lemmas_button},
                                 {QStringLiteral("tier_combo"), d->tier_combo}},
                                d->tier_combo, {}, {}};
             // The closure holds the bare dialog pointer, so it must not be called once the dialog
             // is gone. It may capture because `seed` is a std::function; the lister around it
             // still captures nothing.
             named.seed = [d](quint32 seed) {
                 // Each call puts a new source in place of the one held, so seeding again starts
                 // afresh rather than going on with a used source.
                 d->random_source = std::make_unique<diversity::GeneratorSource>(seed);
             };
             return named;
         }},
        // No options of its own: always the child's morphemes.
        {QStringLiteral("Brown"), QStringLiteral("brown"), QStringLiteral("Brown's Morphemes..."),
         QStringLiteral("morph"), make<BrownDialog>, [](Wendrel *) { return NamedWidgets{}; }},
        {QStringLiteral("Filter"), QStringLiteral("filter"), QStringLiteral("Tier Filter..."),
         QStringLiteral("filter"), make<FilterDialog>,
         [](Wendrel *w) {
             // Each preset name must also stand in the widget list, as it is resolved like a name
             // given by the user. The third sub-tier row has no preset and stays as the dialog
             // sets it up.
             auto *d = static_cast<FilterDialog *>(w);
             // By default a search that finds some utterances, not all of
             // them: the child's utterances whose %mor line holds cookie or
             // juice, with their %pho lines.
             return NamedWidgets{{{QStringLiteral("any_button"), d->any_button},
                                  {QStringLiteral("all_button"), d->all_button},
                                  {QStringLiteral("main_search_box"), d->main_search_box},
                                  {QStringLiteral("sub1_search_box"), d->sub1_search_box},
                                  {QStringLiteral("sub2_search_box"), d->sub2_search_box},
                                  {QStringLiteral("sub3_search_box"), d->sub3_search_box},
                                  {QStringLiteral("main_tier_combo"), d->main_tier_combo},
                                  {QStringLiteral("sub_tier1_combo"), d->sub_tier1_combo},
                                  {QStringLiteral("sub_tier2_combo"), d->sub_tier2_combo},
                                  {QStringLiteral("sub_tier3_combo"), d->sub_tier3_combo}},
                                 d->main_tier_combo, d->sub_tiers,
                                 {{QStringLiteral("sub_tier1_combo"), QStringLiteral("mor")},
                                  {QStringLiteral("sub1_search_box"), QStringLiteral("cookie|juice")},
                                  {QStringLiteral("sub_tier2_combo"), QStringLiteral("pho")}}};
         }},
    };
    return rows;
}
