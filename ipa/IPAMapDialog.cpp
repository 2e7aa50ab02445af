// The IPA character map: the grid of symbol buttons and the line that
// collects the clicked symbols.

#include "IPAMapDialog.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The symbols in grid order: the letters U+0250..U+02AD with six letters
// from outside that block (beta, c cedilla, h with stroke, theta, eth, chi)
// placed beside their neighbours. Code points are written as numbers so that
// look-alike letters cannot be confused; every name is plain ASCII.
struct Row {
    // A single UTF-16 unit, enough for every symbol below; a code above 0xFFFF would not fit and
    // would need a surrogate pair.
    char16_t code;
    // Points to a string literal, so it stays valid for the whole run. make_table reads it as
    // Latin-1, which is why plain ASCII matters.
    const char *name;
};

// The index in the trailing comment decides the place in the grid: row is index / 11 and column is
// index % 11, both from 0. Schwa, index 11, therefore opens the second row. Inserting or removing
// an entry shifts every later button and puts the later index comments out of step.
constexpr Row rows[] = {
        {0x0250, "Near-open central vowel"}, // 0
        {0x0251, "Open back unrounded vowel"}, // 1
        {0x0252, "Open back rounded vowel"}, // 2
        {0x0253, "Voiced bilabial implosive"}, // 3
        {0x03B2, "Voiced bilabial fricative"}, // 4
        {0x0254, "Open-mid back rounded vowel"}, // 5
        {0x0255, "Voiceless alveolo-palatal fricative"}, // 6
        {0x00E7, "Voiceless palatal fricative"}, // 7
        {0x0256, "Voiced retroflex stop"}, // 8
        {0x0257, "Voiced alveolar implosive"}, // 9
        {0x0258, "REVERSED E"}, // 10
        {0x0259, "Schwa"}, // 11
        {0x025A, "SCHWA WITH HOOK"}, // 12
        {0x025B, "Open-mid front unrounded vowel"}, // 13
        {0x025C, "Open-mid central unrounded vowel"}, // 14
        {0x025D, "REVERSED OPEN E WITH HOOK"}, // 15
        {0x025E, "Open-mid central rounded vowel"}, // 16
        {0x025F, "Voiced palatal stop"}, // 17
        {0x0260, "Voiced velar implosive"}, // 18
        {0x0261, "Voiced velar plosive"}, // 19
        {0x0262, "Voiced uvular stop"}, // 20
        {0x0263, "Voiced velar fricative"}, // 21
        {0x0264, "Close-mid back unrounded vowel"}, // 22
        {0x0265, "Voiced labial-palatal approximant"}, // 23
        {0x0266, "Voiced glottal fricative"}, // 24
        {0x0267, "Voiceless palatal-velar fricative (Swedish SJ)"}, // 25
        {0x0127, "Voiceless pharyngeal fricative"}, // 26
        {0x0268, "Close central unrounded vowel"}, // 27
        {0x0269, "IOTA"}, // 28
        {0x026A, "Near-close near-front unrounded vowel"}, // 29
        {0x026B, "Dark L"}, // 30
        {0x026C, "Voiceless alveolar lateral fricative"}, // 31
        {0x026D, "Voiced retroflex lateral approximant"}, // 32
        {0x026E, "Voiced alveolar lateral fricative"}, // 33
        {0x026F, "Close back unrounded vowel"}, // 34
        {0x0270, "Voiced velar approximant"}, // 35
        {0x0271, "Voiced labiodental nasal"}, // 36
        {0x0272, "Voiced palatal nasal"}, // 37
        {0x0273, "Voiced retroflex nasal"}, // 38
        {0x0274, "Voiced uvular nasal"}, // 39
        {0x0275, "Close-mid central rounded vowel"}, // 40
        {0x0276, "Open front rounded vowel"}, // 41
        {0x0277, "CLOSED OMEGA"}, // 42
        {0x0278, "Voiceless bilabial fricative"}, // 43
        {0x0279, "Voiced alveolar approximant"}, // 44
        {0x027A, "Voiced alveolar lateral flap"}, // 45
        {0x027B, "Voiced retroflex approximant"}, // 46
        {0x027C, "R WITH LONG LEG"}, // 47
        {0x027D, "Voiced retroflex flap"}, // 48
        {0x027E, "Voiced alveolar flap"}, // 49
        {0x027F, "REVERSED R WITH FISHHOOK"}, // 50
        {0x0280, "Voiced uvular trill"}, // 51
        {0x0281, "Voiced uvular fricative"}, // 52
        {0x0282, "Voiceless retroflex sibilant fricative"}, // 53
        {0x0283, "Voiceless postalveolar fricative"}, // 54
        {0x0284, "DOTLESS J WITH STROKE AND HOOK"}, // 55
        {0x0285, "SQUAT REVERSED ESH"}, // 56
        {0x0286, "ESH WITH CURL"}, // 57
        {0x0287, "TURNED T"}, // 58
        {0x0288, "Voiceless retroflex stop"}, // 59
        {0x03B8, "Voiceless dental fricative"}, // 60
        {0x00F0, "Voiced dental fricative"}, // 61
        {0x0289, "Close central rounded vowel"}, // 62
        {0x028A, "Near-close near-back rounded vowel"}, // 63
        {0x028B, "Voiced labiodental approximant"}, // 64
        {0x028C, "Open-mid back unrounded vowel"}, // 65
        {0x028D, "Labialized velar"}, // 66
        {0x03C7, "Voiceless uvular fricative"}, // 67
        {0x028E, "Voiced palatal lateral approximant"}, // 68
        {0x028F, "CAPITAL Y"}, // 69
        {0x0290, "Voiced retroflex fricative"}, // 70
        {0x0291, "Voiced alveolo-palatal fricative"}, // 71
        {0x0292, "Voiced postalveolar fricative"}, // 72
        {0x0293, "EZH WITH CURL"}, // 73
        {0x0294, "Glottal stop"}, // 74
        {0x0295, "Pharyngeal voiced fricative"}, // 75
        {0x0296, "INVERTED GLOTTAL STOP"}, // 76
        {0x0297, "STRETCHED C"}, // 77
        {0x0298, "Bilabial click"}, // 78
        {0x0299, "Voiced bilabial trill"}, // 79
        {0x029A, "CLOSED OPEN E"}, // 80
        {0x029B, "CAPITAL G WITH HOOK"}, // 81
        {0x029C, "Voiceless pharyngeal trill"}, // 82
        {0x029D, "Voiced palatal fricative"}, // 83
        {0x029E, "TURNED K"}, // 84
        {0x029F, "CAPITAL L"}, // 85
        {0x02A0, "Q WITH HOOK"}, // 86
        {0x02A1, "Pharyngeal stop"}, // 87
        {0x02A2, "REVERSED GLOTTAL STOP WITH STROKE"}, // 88
        {0x02A3, "DZ DIGRAPH"}, // 89
        {0x02A4, "Voiced postalveolar affricate"}, // 90
        {0x02A5, "DZ DIGRAPH WITH CURL"}, // 91
        {0x02A6, "TS DIGRAPH"}, // 92
        {0x02A7, "Voiceless postalveolar affricate"}, // 93
        {0x02A8, "Voiceless alveolo-palatal affricate"}, // 94
        {0x02A9, "FENG DIGRAPH"}, // 95
        {0x02AA, "LS DIGRAPH"}, // 96
        {0x02AB, "LZ DIGRAPH"}, // 97
        {0x02AC, "Bilabial percussive"}, // 98
        {0x02AD, "Bidental percussive"}, // 99
};

// The block U+0250..U+02AD holds 94 letters, and the six from outside it make 100. A dropped or
// extra row stops the build here; a wrong order or a repeated code does not.
static_assert(std::size(rows) == 100);

// One hundred symbols fill nine rows of 11 and leave one button, index 99, alone in the tenth.
constexpr int grid_columns = 11;

} // namespace

// Turns the compile-time rows into the strings the dialog shows, keeping their order. The
// constructor stores the result in `ipa` and lays out the buttons from that list, so the order
// here is the order on screen.
QList<IPAMapDialog::Entry> IPAMapDialog::make_table()
{
    QList<Entry> table;
    table.reserve(std::size(rows));
    for (const Row &row : rows) {
        // Going through QChar makes a string of exactly one character from the code number.
        const QString symbol(QChar(row.code));
        // The row {0x0259, "Schwa"} gives the letter U+0259 as symbol, and as description the same
        // letter followed by " - Schwa".
        table.append(Entry{symbol, symbol + QStringLiteral(" - ") + QLatin1StringView(row.name)});
    }
    return table;
}

// QDialog is built without a parent, so no other widget will delete this dialog: its creator must
// do so. Closing it only hides it, as delete-on-close is not set here.
IPAMapDialog::IPAMapDialog(Controller * /*controller*/, QWidget * /*parent*/)
    : QDialog()
{
    setWindowTitle(QStringLiteral("IPA Map"));
    // The clipboard belongs to the application object, which must exist by now; the dialog only
    // borrows the pointer and must not delete it.
    clipboard = QGuiApplication::clipboard();
    // Has to be filled before the loop below, which makes one button for each entry.
    ipa = make_table();

    // Every layout and widget gets its owner as soon as it is made, so a
    // failure part way through releases what was built so far.
    auto *main_layout = new QVBoxLayout(this);
    auto *grid_layout = new QGridLayout;
    main_layout->addLayout(grid_layout);
    // With no gaps, a row of eleven 30-pixel buttons needs 330 pixels.
    grid_layout->setSpacing(0);

    int col = 0;
    int row = 0;
    // as_const selects the const iterators, so walking the list cannot detach it.
    for (const Entry &entry : std::as_const(ipa)) {
        // A copy for the click handler to keep. `entry` ends with its turn of the loop, so a
        // handler that captured it by reference would be left dangling.
        const QString symbol = entry.symbol;
        auto *button = new QPushButton(symbol, this);
        button->setFixedSize(30, 30);
        button->setToolTip(entry.desc);
        // Return in the text box must not click a symbol button.
        button->setAutoDefault(false);
        // The handler has its own copy of the symbol and ignores the checked flag that clicked
        // carries, since these buttons do not toggle.
        connect(button, &QPushButton::clicked, this, [this, symbol](bool) { copy_char(symbol); });
        // Zero padding and margin leave the whole 30-pixel square to the 14-point symbol.
        button->setStyleSheet(QStringLiteral(
            "padding: 0px; margin: 0px; font-family: Arial, Verdana, sans-serif; font-size: 14pt"));
        grid_layout->addWidget(button, row, col);
        // Wraps after the eleventh button: index 10 is placed at row 0, column 10, then col
        // reaches 11 and is reset, so index 11 goes to row 1, column 0.
        if (++col >= grid_columns) {
            col = 0;
            ++row;
        }
    }

    auto *copy_layout = new QHBoxLayout;
    main_layout->addLayout(copy_layout);
    copy_layout->setAlignment(Qt::AlignLeft);
    copy_label = new QLabel(QStringLiteral("Text to copy"), this);
    copy_box = new QLineEdit(this);
    copy_layout->addWidget(copy_label);
    copy_layout->addWidget(copy_box);

    auto *main_button_layout = new QHBoxLayout;
    main_layout->addLayout(main_button_layout);
    // These three buttons keep the auto-default state that push buttons have in a dialog, so
    // Return can act on one of them, unlike the symbol buttons.
    copy_button = new QPushButton(QStringLiteral("Copy"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    close_button = new QPushButton(QStringLiteral("Copy/Close"), this);
    main_button_layout->addWidget(copy_button);
    main_button_layout->addWidget(cancel_button);
    main_button_layout->addWidget(close_button);

    // Copy leaves the dialog open, so more symbols can be added and copied again.
    connect(copy_button, &QPushButton::clicked, this, [this](bool) { copy_text(); });
    connect(close_button, &QPushButton::clicked, this, [this](bool) { copy_close(); });
    // Cancel leaves the clipboard alone. The collected text is not cleared either, so it is still
    // in the box if the same dialog is shown again.
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void IPAMapDialog::copy_char(const QString &symbol)
{
    // Sets the whole text anew instead of inserting at the cursor, so selected text is kept, not
    // replaced. QLineEdit then puts the cursor at the end and drops its undo history, so a click
    // cannot be undone with the keyboard.
    copy_box->setText(copy_box->text() + symbol);
}

void IPAMapDialog::copy_text()
{
    // Replaces what the clipboard held, even when the box is empty.
    clipboard->setText(copy_box->text());
}

void IPAMapDialog::copy_close()
{
    // Copies before accepting, so code that reacts to the accepted signal already finds the text
    // on the clipboard.
    copy_text();
    accept();
}

void IPAMapDialog::raise_dialog()
{
    // raise only changes the stacking order; keyboard focus has to be asked for separately by the
    // next call.
    raise();
    activateWindow();
}
