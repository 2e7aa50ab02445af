#pragma once
// The table of the application's analyses: one row per analysis dialog,
// read by the start-up routine (the Analyses menu) and by the benchmark
// program (tolvi-bench). Adding an analysis is one row in Analyses.cpp, its
// library in app/CMakeLists.txt, and its folder.

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class Controller;
class QAbstractButton;
class QComboBox;
class QWidget;
class Wendrel;

namespace app {

// The widgets of a dialog that tolvi-bench sets by name (--set NAME=VALUE):
// check boxes and radio buttons (1 or 0), line edits (a text) and combo
// boxes (an entry's text, a code, or an index).
struct NamedWidgets {
    std::vector<std::pair<QString, QWidget *>> widgets;
    QComboBox *speaker = nullptr; // the speaker chooser: --speaker CODE sets it
    QStringList tier_codes;       // the codes the other combo boxes take, by index
    // Values set before the user's, where the dialog as a user finds it
    // gives no results to measure (name, value as for --set).
    std::vector<std::pair<QString, QString>> presets;
    // The button that asks for a word-list file, for an analysis that reads
    // one (tolvi-bench --word-list presses it once).
    QAbstractButton *word_list_button = nullptr;
    // Seeds the dialog's random source, for an analysis that draws random
    // samples (tolvi-bench --seed).
    std::function<void(quint32 seed)> seed = nullptr;
};

struct Analysis {
    QString deliverable; // the library that holds the dialog
    QString name;        // its short name, tolvi-bench's ANALYSIS ("mlu")
    QString menu_title;  // its item of the Analyses menu
    QString help_id;     // the topic its Help button opens
    Wendrel *(*make)(Controller *controller, QWidget *parent);
    NamedWidgets (*named_widgets)(Wendrel *dialog); // of a dialog made by `make`
};

// Every analysis, in the order of the Analyses menu.
const std::vector<Analysis> &analyses();

} // namespace app
