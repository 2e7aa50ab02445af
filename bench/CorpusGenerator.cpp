// tolvi-corpus: writes a folder of realistic CHAT transcripts of a requested
// total size, for benchmarks and as seed material for the fuzzers.
//
//   tolvi-corpus [--seed N] [--size 100M] [--min-file 50K] [--max-file 2M]
//                [--crlf PERCENT] [--bom PERCENT] OUTPUT_FOLDER
//
// The output depends on the seed and the options alone (own generator, no
// library distributions), so a corpus can be made again byte for byte. Each
// transcript draws from a generator seeded by (seed, file number), so a
// smaller corpus of the same seed is the first files of a larger one.
//
// What a transcript holds: the usual headers (some wrapped onto TAB
// continuation lines), two to six speakers taking turns, main lines with
// retracings "<...> [/]", replacements "[: x]", explanations "[= x]", best
// guesses "[?]", error marks "[*]", overlaps "[<]" "[>]", stress "[!]",
// pauses "(.)", CA marks "‹...›", unintelligible "xxx" "yyy" "www",
// special forms "@c" "@b" "@o", fillers "&-uh", events "&=laughs", omitted
// words "0is", commas, "+..." style terminators, postcodes "[+ bch]" and
// time marks between U+0015 characters; %mor lines with clitics "~",
// suffixes "-PL", fusions "&PAST" and compounds; %gra, %pho, %act and %com
// lines; gems and comments between utterances; long lines wrapped.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- Deterministic randomness ------------------------------------------

class Rng {
public:
    // The seed is the whole starting state, so two generators given the same seed yield the same
    // sequence. Zero is a usable seed, because next() adds its constant before mixing.
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    // This is the SplitMix64 step: the state advances by a fixed odd constant and a mixed copy of
    // it is returned. The other draws below all go through here, so an added, dropped or reordered
    // draw shifts what follows it from that generator and changes the bytes made for a given seed.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < n (n > 0)
    std::size_t below(std::size_t n)
    {
        // The remainder leans very slightly towards low values, which does not show at the small n
        // used here. An n of zero would divide by zero, so callers must not pass an empty range or
        // vector.
        return static_cast<std::size_t>(next() % n);
    }
    // lo <= result <= hi
    int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::size_t>(hi - lo + 1))); }
    // The top 53 bits fill the mantissa of a double exactly, so the result runs from 0 up to but
    // not including 1. That is why chance(1.0) is always true and chance(0.0) always false.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // One value is consumed whatever p is, so changing a probability does not by itself move the
    // draws after it. What moves them is the branch taken as a result.
    bool chance(double p) { return unit() < p; }
    template <class T, std::size_t N>
    const T &pick(const std::array<T, N> &a) { return a[below(N)]; }
    template <class T>
    const T &pick(const std::vector<T> &a) { return a[below(a.size())]; }

private:
    // Must stay an unsigned 64-bit type: the additions and multiplications in next() rely on
    // wrapping around modulo 2^64.
    std::uint64_t state_;
};

// Folds two numbers into one seed, so that neighbouring file numbers start unrelated sequences.
// The first output is thrown away and the second returned. Changing a constant here changes every
// corpus.
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    Rng r(a * 0x2545F4914F6CDD1DULL ^ (b + 0x632BE59BD9B4E019ULL));
    r.next();
    return r.next();
}

// ---- Lexicon -------------------------------------------------------------

// A word of a main line with its %mor item and a rough phonetic form.
struct Word {
    // Spelling as it goes on the main line. Special forms include their "@" suffix here but not in
    // the other two fields.
    const char *word;
    // Complete %mor item, category included. A "~" inside it joins two items under one main-line
    // word, which write_utterance counts when it numbers %gra.
    const char *mor;
    const char *pho;
};

// pick() turns a draw into an index modulo the table size, so adding, removing or reordering
// entries in this or another lexicon table changes the text produced for existing seeds.
const std::array<Word, 40> nouns{{
    {"dog", "n|dog", "dɔɡ"},          {"cookie", "n|cookie", "kʊki"},   {"ball", "n|ball", "bɔl"},
    {"car", "n|car", "kɑɹ"},          {"book", "n|book", "bʊk"},        {"juice", "n|juice", "dʒus"},
    {"baby", "n|baby", "beɪbi"},      {"doggie", "n|doggie", "dɔɡi"},   {"shoe", "n|shoe", "ʃu"},
    {"truck", "n|truck", "tɹʌk"},     {"house", "n|house", "haʊs"},     {"water", "n|water", "wɔtəɹ"},
    {"milk", "n|milk", "mɪlk"},       {"cup", "n|cup", "kʌp"},          {"spoon", "n|spoon", "spun"},
    {"bear", "n|bear", "bɛɹ"},        {"block", "n|block", "blɑk"},     {"hat", "n|hat", "hæt"},
    {"bird", "n|bird", "bɝd"},        {"fish", "n|fish", "fɪʃ"},        {"apple", "n|apple", "æpəl"},
    {"banana", "n|banana", "bənænə"}, {"train", "n|train", "tɹeɪn"},    {"door", "n|door", "dɔɹ"},
    {"window", "n|window", "wɪndoʊ"}, {"chair", "n|chair", "tʃɛɹ"},     {"table", "n|table", "teɪbəl"},
    {"puzzle", "n|puzzle", "pʌzəl"},  {"piece", "n|piece", "pis"},      {"box", "n|box", "bɑks"},
    {"cat", "n|cat", "kæt"},          {"horse", "n|horse", "hɔɹs"},     {"cow", "n|cow", "kaʊ"},
    {"duck", "n|duck", "dʌk"},        {"bath", "n|bath", "bæθ"},        {"bed", "n|bed", "bɛd"},
    {"picture", "n|picture", "pɪktʃəɹ"}, {"crayon", "n|crayon", "kɹeɪɑn"}, {"sock", "n|sock", "sɑk"},
    {"tower", "n|tower", "taʊəɹ"},
}};

struct Verb {
    // The four inflected spellings that plain_word chooses between for the main line.
    const char *base, *third, *past, *ing;
    // Goes into the %mor item in place of the inflected spelling, so "goes" becomes v|go-3S.
    const char *stem;
    bool irregular_past; // past as a fusion "&PAST"
    // Form of the base only; plain_word appends an ending to it for the other inflections.
    const char *pho;
};

const std::array<Verb, 24> verbs{{
    {"want", "wants", "wanted", "wanting", "want", false, "wɑnt"},
    {"go", "goes", "went", "going", "go", true, "ɡoʊ"},
    {"eat", "eats", "ate", "eating", "eat", true, "it"},
    {"play", "plays", "played", "playing", "play", false, "pleɪ"},
    {"see", "sees", "saw", "seeing", "see", true, "si"},
    {"put", "puts", "put", "putting", "put", true, "pʊt"},
    {"get", "gets", "got", "getting", "get", true, "ɡɛt"},
    {"make", "makes", "made", "making", "make", true, "meɪk"},
    {"look", "looks", "looked", "looking", "look", false, "lʊk"},
    {"open", "opens", "opened", "opening", "open", false, "oʊpən"},
    {"push", "pushes", "pushed", "pushing", "push", false, "pʊʃ"},
    {"fall", "falls", "fell", "falling", "fall", true, "fɔl"},
    {"give", "gives", "gave", "giving", "give", true, "ɡɪv"},
    {"take", "takes", "took", "taking", "take", true, "teɪk"},
    {"like", "likes", "liked", "liking", "like", false, "laɪk"},
    {"need", "needs", "needed", "needing", "need", false, "nid"},
    {"jump", "jumps", "jumped", "jumping", "jump", false, "dʒʌmp"},
    {"draw", "draws", "drew", "drawing", "draw", true, "dɹɔ"},
    {"build", "builds", "built", "building", "build", true, "bɪld"},
    {"find", "finds", "found", "finding", "find", true, "faɪnd"},
    {"sit", "sits", "sat", "sitting", "sit", true, "sɪt"},
    {"read", "reads", "read", "reading", "read", true, "ɹid"},
    {"drink", "drinks", "drank", "drinking", "drink", true, "dɹɪŋk"},
    {"close", "closes", "closed", "closing", "close", false, "kloʊz"},
}};

const std::array<Word, 14> pronouns{{
    {"I", "pro:sub|I", "aɪ"},       {"you", "pro:per|you", "ju"},  {"it", "pro:per|it", "ɪt"},
    {"he", "pro:sub|he", "hi"},     {"she", "pro:sub|she", "ʃi"},  {"we", "pro:sub|we", "wi"},
    {"they", "pro:sub|they", "ðeɪ"}, {"me", "pro:obj|me", "mi"},    {"him", "pro:obj|him", "hɪm"},
    {"that", "pro:dem|that", "ðæt"}, {"this", "pro:dem|this", "ðɪs"}, {"what", "pro:int|what", "wʌt"},
    {"mine", "pro:poss|mine", "maɪn"}, {"one", "pro:indef|one", "wʌn"},
}};

// The fallback table of plain_word: it takes the draws from 0.70 up, about 30 percent of plain
// words.
const std::array<Word, 34> others{{
    {"the", "det:art|the", "ðə"},      {"a", "det:art|a", "ə"},           {"my", "det:poss|my", "maɪ"},
    {"your", "det:poss|your", "jɔɹ"},  {"more", "qn|more", "mɔɹ"},        {"some", "qn|some", "sʌm"},
    {"big", "adj|big", "bɪɡ"},         {"little", "adj|little", "lɪtəl"}, {"red", "adj|red", "ɹɛd"},
    {"hot", "adj|hot", "hɑt"},         {"all", "qn|all", "ɔl"},           {"in", "prep|in", "ɪn"},
    {"on", "prep|on", "ɑn"},           {"up", "adv|up", "ʌp"},            {"down", "adv|down", "daʊn"},
    {"there", "adv|there", "ðɛɹ"},     {"here", "adv|here", "hɪɹ"},       {"now", "adv|now", "naʊ"},
    {"again", "adv|again", "əɡɛn"},    {"not", "neg|not", "nɑt"},         {"and", "coord|and", "ænd"},
    {"to", "inf|to", "tu"},            {"with", "prep|with", "wɪθ"},      {"too", "adv|too", "tu"},
    {"yeah", "co|yeah", "jæ"},         {"no", "co|no", "noʊ"},            {"oh", "co|oh", "oʊ"},
    {"hm", "co|hm", "hm"},             {"uh", "co|uh", "ʌ"},              {"okay", "co|okay", "oʊkeɪ"},
    {"Mommy", "n:prop|Mommy", "mɑmi"}, {"Daddy", "n:prop|Daddy", "dædi"}, {"where", "pro:int|where", "wɛɹ"},
    {"is", "cop|be&3S", "ɪz"},
}};

// Words that carry clitics in one main-line token.
const std::array<Word, 10> clitics{{
    {"it's", "pro:per|it~cop|be&3S", "ɪts"},
    {"that's", "pro:dem|that~cop|be&3S", "ðæts"},
    {"don't", "mod|do~neg|not", "doʊnt"},
    {"I'm", "pro:sub|I~aux|be&1S", "aɪm"},
    {"what's", "pro:int|what~cop|be&3S", "wʌts"},
    {"can't", "mod|can~neg|not", "kænt"},
    {"let's", "v|let~pro:obj|us", "lɛts"},
    {"where's", "pro:int|where~cop|be&3S", "wɛɹz"},
    {"Mommy's", "n:prop|Mommy~poss|s", "mɑmiz"},
    {"you're", "pro:per|you~aux|be&PRES", "jʊɹ"},
}};

// The main line joins the parts with a bare "+", while the %mor item gives the category of the
// whole first and then one for each part, as in n|+n|ice+n|cream.
const std::array<Word, 6> compounds{{
    {"ice+cream", "n|+n|ice+n|cream", "aɪskɹim"},
    {"choo+choo", "n|+on|choo+on|choo", "tʃutʃu"},
    {"teddy+bear", "n|+n|teddy+n|bear", "tɛdibɛɹ"},
    {"high+chair", "n|+adj|high+n|chair", "haɪtʃɛɹ"},
    {"bath+tub", "n|+n|bath+n|tub", "bæθtʌb"},
    {"fire+truck", "n|+n|fire+n|truck", "faɪɹtɹʌk"},
}};

// Special forms: child-invented, babbling, onomatopoeia.
const std::array<Word, 8> special_forms{{
    {"wawa@c", "chi|wawa", "wawa"},   {"nana@c", "chi|nana", "nana"},
    {"baba@b", "bab|baba", "baba"},   {"dada@b", "bab|dada", "dada"},
    {"woof@o", "on|woof", "wʊf"},     {"vroom@o", "on|vroom", "vɹum"},
    {"moo@o", "on|moo", "mu"},        {"choochoo@c", "chi|choochoo", "tʃutʃu"},
}};

// Over-regularised forms of a child and their targets.
const std::array<std::array<const char *, 3>, 8> errors{{
    {"goed", "went", "v|go&PAST"},     {"eated", "ate", "v|eat&PAST"},
    {"falled", "fell", "v|fall&PAST"}, {"mouses", "mice", "n|mouse&PL"},
    {"foots", "feet", "n|foot&PL"},    {"runned", "ran", "v|run&PAST"},
    {"drawed", "drew", "v|draw&PAST"}, {"teeths", "teeth", "n|tooth&PL"},
}};

// Tokens made from this table get no %mor and no %pho form, so they appear on the main line alone.
const std::array<const char *, 8> events{{"&=laughs", "&=cries", "&=coughs", "&=sighs", "&=whispers",
                                           "&=sings", "&=imit:dog", "&=points"}};
const std::array<const char *, 5> fillers{{"&-uh", "&-um", "&-er", "&-ah", "&-hm"}};
// These contain blanks, so once they are appended to a word a line wrap may fall inside the
// brackets.
const std::array<const char *, 6> explanations{{"[= the red one]", "[= the ball]", "[= pointing at dog]",
                                                 "[= Mommy's cup]", "[= the picture]", "[= the tower]"}};
const std::array<const char *, 5> error_codes{{"[*]", "[* m:+ed]", "[* s:r]", "[* m:0s]", "[* p:w]"}};
const std::array<const char *, 6> postcodes{{"[+ bch]", "[+ trn]", "[+ IMP]", "[+ exc]", "[+ R]", "[+ inc]"}};
// "(.)" is listed twice on purpose of weight: pick() is uniform over entries, so it comes up in
// two of six draws and the others in one of six.
const std::array<const char *, 6> pauses{{"(.)", "(.)", "(..)", "(...)", "(1.5)", "(2.)"}};
const std::array<const char *, 10> actions{{
    "points to the ball", "picks up the block and puts it in the box", "looks at Mommy",
    "holds the cup out to Mother", "pushes the car across the floor", "turns the page",
    "claps hands", "shakes head", "reaches for the cookie", "drops the spoon"}};
// The last entry is longer than both widths used for comments, 50 and 60, so it wraps whenever it
// is picked.
const std::array<const char *, 6> comments{{
    "spoken softly", "child is sitting on Mother's lap", "noise in the background",
    "transcriber unsure of this utterance", "Father comes into the room",
    "the recording is interrupted for a moment while the investigator changes the tape"}};

struct Speaker {
    const char *code;
    const char *role;
    const char *name;
    // Selects the child's behaviour in utterance_tokens (length by age, more unintelligible
    // speech, errors, special forms) and allows a %pho line.
    bool child;
};

// The order matters. choose_setting takes entries 0 and 1 unconditionally and gives entries 2 and
// 3 a higher chance than the rest, and write_turn favours speakers 0 and 1 by index.
const std::array<Speaker, 8> all_speakers{{
    {"CHI", "Target_Child", "Lumi", true},
    {"MOT", "Mother", "Aino", false},
    {"FAT", "Father", "Orvo", false},
    {"INV", "Investigator", "Kaisla", false},
    {"SIS", "Sister", "Ilta", true},
    {"BRO", "Brother", "Veli", true},
    {"GRA", "Grandmother", "Hilja", false},
    {"OBS", "Observer", "Sade", false},
}};

// ---- Transcript writer ----------------------------------------------------

// One main-line token with the %mor item and the phonetic form it stands
// for (none for material that %mor leaves out).
struct Token {
    // May hold more than one blank-separated piece, since codes are attached to the word they
    // mark: "goed [: went] [*]" is one token. Token counts are therefore not counts of printed
    // pieces.
    std::string main;
    std::string mor; // empty: not on %mor
    std::string pho; // empty: not on %pho
};

// Builds one transcript in memory from its own generator. The object is good for a single make(),
// because that call moves the text out and leaves the random state advanced.
class Transcript {
public:
    // The target size counts bytes with plain LF line ends; main adds carriage returns and a byte
    // order mark afterwards.
    Transcript(std::uint64_t seed, std::size_t target_size, std::string name)
        : rng_(seed), target_(target_size), name_(std::move(name))
    {
    }

    // The setting has to be chosen first, since the headers print the speakers and the age it
    // draws. The size is tested between turns, so the text runs past the target by up to a turn
    // plus the "@End" line, and a target smaller than the headers gives a transcript without
    // turns.
    std::string make()
    {
        choose_setting();
        write_headers();
        while (out_.size() < target_)
            write_turn();
        out_ += "@End\n";
        return std::move(out_);
    }

private:
    // Fixes what stays constant through the transcript: who is present, the child's age and which
    // tiers and marks may appear. Drawing these once keeps a transcript consistent with itself.
    void choose_setting()
    {
        speakers_.push_back(all_speakers[0]);
        speakers_.push_back(all_speakers[1]);
        // Entries 2 and 3 join with a chance of 45 percent, later ones with 15 percent. With the
        // two fixed speakers this gives between two and eight in principle, though high numbers
        // are rare.
        for (std::size_t i = 2; i < all_speakers.size(); ++i)
            if (rng_.chance(i < 4 ? 0.45 : 0.15))
                speakers_.push_back(all_speakers[i]);
        age_months_ = rng_.between(14, 60);
        // Children say more words and fewer unintelligible ones as they grow.
        child_len_ = 1.0 + (age_months_ - 12) / 10.0;
        // These are permissions for the whole file. %gra is written only beneath a %mor line, so
        // with_gra_ has no effect where with_mor_ is false.
        with_pho_ = rng_.chance(0.6);
        with_gra_ = rng_.chance(0.7);
        with_mor_ = rng_.chance(0.92);
        with_time_ = rng_.chance(0.7);
        ca_marks_ = rng_.chance(0.2);
        // Time marks start at a random offset within the first five seconds, in milliseconds.
        time_ms_ = static_cast<std::uint64_t>(rng_.between(0, 5000));
    }

    void write_headers()
    {
        out_ += "@UTF8\n";
        out_ += "@PID:\t11312/c-0000" + std::to_string(rng_.between(1000, 9999)) + "-1\n";
        out_ += "@Begin\n";
        out_ += rng_.chance(0.8) ? "@Languages:\teng\n" : "@Languages:\teng, fin\n";
        std::string participants = "@Participants:\t";
        for (std::size_t i = 0; i < speakers_.size(); ++i) {
            if (i)
                participants += ", ";
            participants += speakers_[i].code;
            participants += ' ';
            participants += speakers_[i].name;
            participants += ' ';
            participants += speakers_[i].role;
        }
        // Long participants headers wrap, as transcription tools write them.
        emit_wrapped(participants, speakers_.size() > 3 ? 40 : 78);
        // Splits the age for the CHI header: 29 months becomes 2 years and 5 months, printed as
        // "2;05." and then a day.
        const int years = age_months_ / 12, months = age_months_ % 12;
        for (const auto &s : speakers_) {
            std::string id = "@ID:\teng|Tolvi|";
            id += s.code;
            id += '|';
            // Only CHI has an age and a sex. Both branches write two bars, so the role lands in
            // the same field for every speaker; keep the counts equal when changing either one.
            if (std::string_view(s.code) == "CHI") {
                id += std::to_string(years) + ";" + (months < 10 ? "0" : "") + std::to_string(months) + ".";
                // Starting at 10 keeps the day at two digits without padding.
                id += std::to_string(rng_.between(10, 28));
                id += rng_.chance(0.5) ? "|female|" : "|male|";
            } else {
                id += "||";
            }
            id += "|";
            id += s.role;
            id += "|||\n";
            out_ += id;
        }
        out_ += "@Media:\t" + name_ + ", audio\n";
        // A day of at most 28 exists in any month, and years from 10 to 24 are two digits, as the
        // "20" prefix needs.
        out_ += "@Date:\t" + std::to_string(rng_.between(1, 28)) + "-JAN-20" + std::to_string(rng_.between(10, 24)) + "\n";
        out_ += "@Location:\tHelsinki, Finland\n";
        out_ += "@Situation:\tplaying with blocks and a picture book at home after lunch\n";
        if (rng_.chance(0.5))
            emit_wrapped("@Comment:\tthis session was recorded in the living room; the child's older sibling "
                         "was present for the first ten minutes and then left to play outside with a neighbour",
                         rng_.chance(0.5) ? 60 : 78);
        out_ += "@Transcriber:\tTT\n";
    }

    // Writes at most one header or comment line, then one to four utterances by one speaker. It is
    // the unit in which the file grows towards its target size.
    void write_turn()
    {
        // Episodes, gems and comments between utterances.
        const double r = rng_.unit();
        // One draw is compared with rising limits, so each branch gets the gap between them: 0.4
        // percent for an episode, 0.6 for opening a gem. A draw from 0.010 to 0.016 with no gem
        // open fails the "@Eg" test and falls on to the comment branch.
        if (r < 0.004) {
            out_ += "@New Episode\n";
        } else if (r < 0.010) {
            out_ += "@Bg:\tbook\n";
            in_gem_ = true;
        } else if (r < 0.016 && in_gem_) {
            out_ += "@Eg:\tbook\n";
            in_gem_ = false;
        } else if (r < 0.026) {
            emit_wrapped(std::string("@Comment:\t") + rng_.pick(comments), 50);
        }
        // The next speaker: the child and the mother most of the time.
        std::size_t who;
        // A draw under 0.45 is the child, under 0.8 the mother, and the rest is spread over all
        // speakers, those two included. Repeating the last speaker is redrawn with a chance of 70
        // percent, so monologues stay possible but turns mostly alternate.
        do {
            const double s = rng_.unit();
            who = s < 0.45 ? 0 : s < 0.8 ? 1 : rng_.below(speakers_.size());
        } while (who == last_speaker_ && rng_.chance(0.7));
        // Stored as an index into speakers_, not all_speakers.
        last_speaker_ = who;
        const int utterances = rng_.chance(0.6) ? 1 : rng_.between(2, 4);
        for (int i = 0; i < utterances; ++i)
            write_utterance(speakers_[who]);
    }

    // Picks a word class from one draw against cumulative limits: nouns 22 percent, verbs 20,
    // pronouns 18, clitics 8, compounds 2 and other words 30. The three forms of the token are
    // inflected together so that the tiers agree. The child flag only rules out possessives.
    Token plain_word(bool child)
    {
        const double r = rng_.unit();
        if (r < 0.22) {
            const Word &w = rng_.pick(nouns);
            // A quarter of nouns are plural: "dog" gives "dogs", n|dog-PL and the phonetic form
            // with "z" added. "box" takes "es".
            if (rng_.chance(0.25))
                return {std::string(w.word) + (std::string_view(w.word).back() == 's' || std::string_view(w.word) == "box" ? "es" : "s"),
                        std::string(w.mor) + "-PL", std::string(w.pho) + "z"};
            // The flag is tested before the draw, so a child's nouns consume one random value
            // fewer here than an adult's.
            if (!child && rng_.chance(0.05))
                return {std::string(w.word) + "'s", std::string(w.mor) + "-POSS", std::string(w.pho) + "z"};
            return {w.word, w.mor, w.pho};
        }
        if (r < 0.42) {
            const Verb &v = rng_.pick(verbs);
            // The second draw chooses the inflection: base form 55 percent, then third person,
            // past and -ing form at 15 percent each.
            const double f = rng_.unit();
            const std::string stem = v.stem;
            if (f < 0.55)
                return {v.base, "v|" + stem, v.pho};
            if (f < 0.70)
                return {v.third, "v|" + stem + "-3S", std::string(v.pho) + "z"};
            // The marker shows how the past is formed: "wanted" gives v|want-PAST, while "went"
            // gives v|go&PAST.
            if (f < 0.85)
                return {v.past, "v|" + stem + (v.irregular_past ? "&PAST" : "-PAST"), std::string(v.pho) + "d"};
            return {v.ing, "part|" + stem + "-PRESP", std::string(v.pho) + "ɪŋ"};
        }
        if (r < 0.60) {
            const Word &w = rng_.pick(pronouns);
            return {w.word, w.mor, w.pho};
        }
        if (r < 0.68) {
            const Word &w = rng_.pick(clitics);
            return {w.word, w.mor, w.pho};
        }
        if (r < 0.70) {
            const Word &w = rng_.pick(compounds);
            return {w.word, w.mor, w.pho};
        }
        const Word &w = rng_.pick(others);
        return {w.word, w.mor, w.pho};
    }

    // The tokens of one utterance, with the codes around them.
    std::vector<Token> utterance_tokens(const Speaker &s)
    {
        std::vector<Token> tokens;
        const double mean = s.child ? child_len_ : 6.0;
        // The length varies from 0.3 to 1.7 times the mean. For an adult, 6.0 gives 1.8 to 10.2,
        // hence 2 to 10 after rounding. For a child of 14 months the mean is 1.2 and 0.36 rounds
        // to 0, which the lower limit of 1 corrects.
        const int n = std::max(1, static_cast<int>(std::lround(mean * (0.3 + 1.4 * rng_.unit()))));
        // Share of unintelligible words. For a child it falls with age, from about 0.20 at 14
        // months to 0.05 at 60.
        const double unint = s.child ? std::max(0.02, 0.25 - age_months_ / 300.0) : 0.01;

        // This and the next two cases return early with tokens that have no %mor item, so such
        // utterances get neither %mor nor %gra and cannot be retraced.
        if (rng_.chance(s.child ? 0.015 : 0.005)) {
            tokens.push_back({"www", "", ""});
            return tokens;
        }
        if (rng_.chance(s.child ? 0.06 : 0.01)) { // only unintelligible speech
            const int k = rng_.between(1, 3);
            // Half of these tokens carry a phonetic form, so a child's utterance can have a %pho
            // line without a %mor line.
            for (int i = 0; i < k; ++i)
                tokens.push_back({rng_.chance(0.7) ? "xxx" : "yyy", "", rng_.chance(0.5) ? "ʌbə" : ""});
            return tokens;
        }
        if (rng_.chance(0.03)) {
            tokens.push_back({"0", "", ""}); // an action without words
            return tokens;
        }
        // An opening filler comes on top of the n tokens made in the loop.
        if (rng_.chance(0.03))
            tokens.push_back({rng_.pick(fillers), "", ""});

        for (int i = 0; i < n; ++i) {
            // One draw decides the kind of token, with limits stacked on top of unint. Each test
            // relies on the earlier ones having failed, so a new kind has to go in at the right
            // height and push the later limits up.
            const double r = rng_.unit();
            if (r < unint) {
                tokens.push_back({rng_.chance(0.8) ? "xxx" : "yyy", "", ""});
                continue;
            }
            // The next three kinds are for children. An adult's draw in that range falls through
            // to the fillers, which therefore cover 9 percent for adults but 2 percent for
            // children.
            if (s.child && r < unint + 0.03) {
                const Word &w = rng_.pick(special_forms);
                tokens.push_back({w.word, w.mor, w.pho});
                continue;
            }
            if (s.child && r < unint + 0.05) {
                const auto &e = rng_.pick(errors);
                // The row holds the child's form, the target and the %mor item, in that order. It
                // gives, for example, "goed [: went]" on the main line and v|go&PAST on %mor.
                Token t{e[0], e[2], ""};
                t.main += std::string(" [: ") + e[1] + "]";
                if (rng_.chance(0.7))
                    t.main += std::string(" ") + rng_.pick(error_codes);
                tokens.push_back(t);
                continue;
            }
            if (s.child && r < unint + 0.07) {
                Token t{"0is", "", ""}; // omitted word
                if (rng_.chance(0.5))
                    t.main = "0the";
                tokens.push_back(t);
                continue;
            }
            if (r < unint + 0.09) {
                tokens.push_back({rng_.pick(fillers), "", ""});
                continue;
            }
            if (r < unint + 0.10) {
                tokens.push_back({rng_.pick(events), "", ""});
                continue;
            }
            if (r < unint + 0.115) {
                tokens.push_back({rng_.pick(pauses), "", ""});
                continue;
            }
            if (r < unint + 0.125) {
                // A broken-off word start: "cookie" gives "&+co". Cutting by bytes is fine because
                // the noun spellings are plain ASCII; a noun beginning with an accented letter
                // could be cut in the middle of a character.
                tokens.push_back({std::string("&+") + std::string(rng_.pick(nouns).word).substr(0, 2), "", ""});
                continue;
            }
            Token t = plain_word(s.child);
            // Codes are appended to the main form only, so the %mor and %pho forms of the word
            // stay as they were.
            const double c = rng_.unit();
            if (c < 0.02)
                t.main += std::string(" ") + rng_.pick(explanations);
            else if (c < 0.035)
                t.main += " [?]";
            else if (c < 0.045)
                t.main += " [!]";
            else if (c < 0.05 && !s.child)
                t.main += " [!!]";
            tokens.push_back(t);
            // Requiring another round of the loop keeps a comma from being the last token before
            // the terminator. The comma has a %mor item, so it also counts as a word for retracing
            // and gets a number on %gra.
            if (!s.child && i + 1 < n && rng_.chance(0.05))
                tokens.push_back({",", "cm|cm", ""});
        }
        return tokens;
    }

    // Joins the half-open range [from, to) with single blanks; an empty range gives an empty
    // string.
    static std::string join_main(const std::vector<Token> &tokens, std::size_t from, std::size_t to)
    {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            if (!text.empty())
                text += ' ';
            text += tokens[i].main;
        }
        return text;
    }

    // Writes the main line first and then its dependent tiers, all from the same token list, which
    // is what keeps them in step. Text added only to the main line, such as a retraced start, does
    // not reach the tiers.
    void write_utterance(const Speaker &s)
    {
        std::vector<Token> tokens = utterance_tokens(s);
        std::string main;

        // Retracing: "<I want> [/] I want", "it [//] the ball".
        std::size_t words = 0;
        for (const auto &t : tokens)
            words += !t.mor.empty();
        // Two words mean at least two tokens, so k is 1 or 2 as drawn. The retraced tokens go in
        // front and the body then repeats them in full: "<want juice> [/] want juice" still has
        // just two %mor items.
        if (words >= 2 && rng_.chance(s.child ? 0.08 : 0.05)) {
            const std::size_t k = std::min<std::size_t>(tokens.size(), rng_.between(1, 2));
            const char *code = rng_.chance(0.7) ? "[/]" : "[//]";
            main = (k == 1 ? tokens[0].main : "<" + join_main(tokens, 0, k) + ">") + " " + code + " ";
        }
        // Overlap with the speaker before: "<...> [<]" or "[>]".
        const bool overlap = tokens.size() >= 2 && rng_.chance(0.04);
        std::string body;
        if (overlap) {
            const std::size_t k = std::min<std::size_t>(tokens.size(), 2);
            body = "<" + join_main(tokens, 0, k) + "> " + (rng_.chance(0.5) ? "[<]" : "[>]");
            if (k < tokens.size())
                body += " " + join_main(tokens, k, tokens.size());
        } else if (ca_marks_ && tokens.size() >= 2 && rng_.chance(0.15)) {
            // The marks enclose from one token up to the whole utterance. This case is tried only
            // when no overlap was chosen, so the two kinds of bracketing do not combine.
            const std::size_t k = rng_.between(1, static_cast<int>(tokens.size()));
            body = "‹" + join_main(tokens, 0, k) + "›";
            if (k < tokens.size())
                body += " " + join_main(tokens, k, tokens.size());
        } else {
            body = join_main(tokens, 0, tokens.size());
        }
        main += body;

        // Terminator, postcode and time mark.
        const double t = rng_.unit();
        // Shares are 62 percent ".", 20 "?", 8 "!", 5 "+...", 3 "+/." and 2 "+//.". The choice is
        // kept in a variable because the %mor line must end with the same terminator.
        const char *terminator = t < 0.62 ? "." : t < 0.82 ? "?" : t < 0.90 ? "!" : t < 0.95 ? "+..." : t < 0.98 ? "+/." : "+//.";
        main += ' ';
        main += terminator;
        if (rng_.chance(0.02))
            main += std::string(" ") + rng_.pick(postcodes);
        if (with_time_) {
            const std::uint64_t start = time_ms_;
            const std::uint64_t end = start + static_cast<std::uint64_t>(rng_.between(400, 4000));
            // The next utterance starts at or after the end of this one, so marks rise through the
            // file and never overlap. From 1000, a length of 2000 and a gap of 500 give
            // "1000_3000" and a next start of 3500.
            time_ms_ = end + static_cast<std::uint64_t>(rng_.between(0, 1500));
            // The mark contains no blank, so wrapping cannot split it. The digits are joined on
            // separately because digits inside the literal would be read as part of the
            // hexadecimal escape.
            main += " \x15" + std::to_string(start) + "_" + std::to_string(end) + "\x15";
        }
        emit_wrapped(std::string("*") + s.code + ":\t" + main, 78);

        // Dependent tiers.
        std::vector<std::string> mor;
        for (const auto &tok : tokens)
            if (!tok.mor.empty())
                mor.push_back(tok.mor);
        // An utterance without %mor items gets no line at all. The check also guarantees that
        // items below is at least 1, which rng_.below() needs.
        if (with_mor_ && !mor.empty()) {
            std::string line = "%mor:\t";
            for (const auto &m : mor)
                line += m + " ";
            line += terminator;
            emit_wrapped(line, 78);
            if (with_gra_) {
                std::string gra = "%gra:\t";
                std::size_t items = 0;
                // A clitic adds one item for each "~": "it's" counts as two, so "it's" and "dog"
                // together give three items.
                for (const auto &m : mor)
                    items += 1 + static_cast<std::size_t>(std::count(m.begin(), m.end(), '~'));
                // Items are numbered from 1, because 0 is what the root itself points to.
                const std::size_t root = 1 + rng_.below(items);
                static const std::array<const char *, 8> rels{{"SUBJ", "OBJ", "DET", "MOD", "JCT", "AUX", "QUANT", "NEG"}};
                // The structure is flat: every item but the root depends directly on the root.
                // Three items with root 2 may give "1|2|SUBJ 2|0|ROOT 3|2|OBJ 4|2|PUNCT".
                for (std::size_t i = 1; i <= items; ++i) {
                    gra += std::to_string(i) + "|" + (i == root ? "0|ROOT" : std::to_string(root) + "|" + rng_.pick(rels));
                    gra += ' ';
                }
                // The terminator takes the number after the last item, matching its place at the
                // end of the %mor line.
                gra += std::to_string(items + 1) + "|" + std::to_string(root) + "|PUNCT";
                emit_wrapped(gra, 78);
            }
        }
        if (with_pho_ && s.child) {
            std::string pho = "%pho:\t";
            // Tracks whether a form has been added, both to place the blanks and to drop the tier
            // when no token has one.
            bool any = false;
            for (const auto &tok : tokens)
                if (!tok.pho.empty()) {
                    pho += (any ? " " : "") + tok.pho;
                    any = true;
                }
            if (any)
                emit_wrapped(pho, 78);
        }
        if (rng_.chance(0.05))
            emit_wrapped(std::string("%act:\t") + rng_.pick(actions), 78);
        if (rng_.chance(0.02))
            emit_wrapped(std::string("%com:\t") + rng_.pick(comments), 60);
    }

    // Writes a line, wrapping it at blanks onto TAB continuation lines once it
    // passes `width` bytes.
    void emit_wrapped(const std::string &line, std::size_t width)
    {
        std::size_t start = 0;
        bool first = true;
        while (line.size() - start > width) {
            // Looks backwards for the last blank that keeps the piece within the width. With "aaa
            // bbb ccc" and a width of 7 it finds position 7, writes "aaa bbb", and leaves "ccc"
            // for the continuation line.
            std::size_t cut = line.rfind(' ', start + width);
            // No usable blank within the width means a very long word: the cut moves forward to
            // the next blank and the line is longer than asked. If there is none either, the rest
            // is written whole.
            if (cut == std::string::npos || cut <= start)
                cut = line.find(' ', start + width);
            if (cut == std::string::npos)
                break;
            if (!first)
                out_ += '\t';
            out_.append(line, start, cut - start);
            out_ += '\n';
            // Steps over the blank. The cut lies inside the line, so start stays at or below its
            // size and the subtraction in the loop condition cannot wrap around.
            start = cut + 1;
            first = false;
        }
        if (!first)
            out_ += '\t';
        out_.append(line, start, std::string::npos);
        out_ += '\n';
    }

    Rng rng_;
    std::size_t target_;
    std::string name_;
    std::string out_;
    std::vector<Speaker> speakers_;
    // Starts at an index no speaker has, so the first turn is not taken for a repeat.
    std::size_t last_speaker_ = 99;
    int age_months_ = 24;
    double child_len_ = 2.0;
    // Starting values only; choose_setting replaces all five before anything is written.
    bool with_pho_ = false, with_gra_ = false, with_mor_ = true, with_time_ = true, ca_marks_ = false;
    bool in_gem_ = false;
    // Earliest start of the next utterance in milliseconds; it moves only when time marks are
    // written.
    std::uint64_t time_ms_ = 0;
};

// ---- Command line -----------------------------------------------------------

bool parse_size(const char *text, std::uint64_t &out)
{
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno || end == text || v < 0)
        return false;
    double mult = 1;
    // Whatever follows the number has to match a unit exactly, so trailing characters or a blank
    // before the unit are refused. "k" is accepted but "kb" is not.
    const std::string unit(end);
    if (unit == "" || unit == "B")
        mult = 1;
    else if (unit == "K" || unit == "k" || unit == "KB")
        mult = 1024;
    else if (unit == "M" || unit == "m" || unit == "MB")
        mult = 1024.0 * 1024;
    else if (unit == "G" || unit == "g" || unit == "GB")
        mult = 1024.0 * 1024 * 1024;
    else
        return false;
    // The fraction is dropped, so "0.5" without a unit becomes 0.
    out = static_cast<std::uint64_t>(v * mult);
    return true;
}

// Returns the exit status so that callers can write "return usage(...)". Asking for help ends with
// 2 as well.
int usage(const char *argv0)
{
    std::fprintf(stderr,
                 "usage: %s [--seed N] [--size 100M] [--min-file 50K] [--max-file 2M]\n"
                 "          [--crlf PERCENT] [--bom PERCENT] OUTPUT_FOLDER\n"
                 "Writes CHAT transcripts (*.cha) of about the given total size into\n"
                 "OUTPUT_FOLDER; the same options give the same bytes.\n",
                 argv0);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::uint64_t seed = 1, total = 100ull << 20, min_file = 50ull << 10, max_file = 2ull << 20;
    std::uint64_t crlf = 10, bom = 5;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Reads the argument after the current option and advances the loop's own index, so that
        // the value is not taken for an option or folder next. It fails when no argument is left.
        auto value = [&](std::uint64_t &out, bool sized) {
            if (i + 1 >= argc)
                return false;
            const char *v = argv[++i];
            if (sized)
                return parse_size(v, out);
            char *end = nullptr;
            errno = 0;
            out = std::strtoull(v, &end, 10);
            // The whole argument must be digits that fit; "12x" and an empty string are refused.
            return !errno && end != v && *end == '\0';
        };
        bool ok = true;
        if (arg == "--seed")
            ok = value(seed, false);
        else if (arg == "--size")
            ok = value(total, true);
        else if (arg == "--min-file")
            ok = value(min_file, true);
        else if (arg == "--max-file")
            ok = value(max_file, true);
        else if (arg == "--crlf")
            ok = value(crlf, false) && crlf <= 100;
        else if (arg == "--bom")
            ok = value(bom, false) && bom <= 100;
        else if (arg == "-h" || arg == "--help")
            return usage(argv[0]);
        else if (!arg.empty() && arg[0] == '-')
            ok = false;
        else if (folder.empty())
            folder = arg;
        else
            ok = false;
        if (!ok)
            return usage(argv[0]);
    }
    // A minimum of zero has to be refused because its logarithm is used below, and the bounds must
    // be in order for the interpolation.
    if (folder.empty() || min_file == 0 || max_file < min_file)
        return usage(argv[0]);

    // With an error code the call reports failure instead of throwing. A folder that already
    // exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    static const std::array<const char *, 12> names{{"lumi", "orvo", "ilta", "veli", "sade", "kaisla",
                                                      "tuuli", "aamu", "halla", "routa", "kide", "usva"}};
    std::uint64_t written = 0, largest = 0;
    std::size_t files = 0;
    // Counts bytes actually produced, carriage returns and byte order marks included. Each file
    // adds some, so the loop ends; a total of zero writes no file.
    while (written < total) {
        // Size, line ends and byte order mark come from a generator separate from the one for the
        // text, started afresh for each file number. No file's draws depend on the files before
        // it.
        Rng sizes(mix(seed, files));
        // File sizes spread evenly on a log scale between the bounds.
        const double lo = std::log(static_cast<double>(min_file)), hi = std::log(static_cast<double>(max_file));
        // With the default bounds of 50K and 2M, a draw of 0.5 gives their geometric mean, 320K,
        // so half the sizes drawn lie below that.
        std::uint64_t size = static_cast<std::uint64_t>(std::exp(lo + (hi - lo) * sizes.unit()));
        // Both percentages are compared with a draw that is made in any case, so changing --crlf
        // does not alter which files get a byte order mark. 0 means none and 100 means all.
        const bool use_crlf = sizes.below(100) < crlf;
        const bool use_bom = sizes.below(100) < bom;
        // Cuts the last file to what is left, so it may be smaller than --min-file. The total
        // still ends slightly high, because a transcript runs past its target.
        if (total - written < size)
            size = total - written;
        char name[64];
        // The running number at the end keeps names unique even after the two-digit group wraps at
        // 100. File 13 becomes "orvo01_0013.cha".
        std::snprintf(name, sizeof name, "%s%02zu_%04zu.cha", names[files % names.size()], files / names.size() % 100, files);
        // The XOR gives the text another seed than the sizes for the same file number; otherwise
        // both generators would yield the same values.
        Transcript t(mix(seed ^ 0xA5A5A5A5ULL, files), size, name);
        std::string text = t.make();
        if (use_crlf) {
            std::string crlf_text;
            // Room for one extra byte per 30, an estimate only; the string grows if lines are
            // shorter.
            crlf_text.reserve(text.size() + text.size() / 30);
            for (char c : text) {
                if (c == '\n')
                    crlf_text += '\r';
                crlf_text += c;
            }
            text.swap(crlf_text);
        }
        if (use_bom)
            text.insert(0, "\xEF\xBB\xBF");
        const auto path = std::filesystem::path(folder) / name;
        // Binary mode keeps the line ends as built on platforms that translate them. A file of the
        // same name is replaced, while other files already in the folder stay.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so the test comes after it to catch errors such as a full
        // disk that show up only then.
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        written += text.size();
        largest = std::max<std::uint64_t>(largest, text.size());
        ++files;
    }
    std::printf("%zu transcripts, %" PRIu64 " bytes, largest %" PRIu64 " bytes, in %s\n", files, written, largest,
                folder.c_str());
    return 0;
}
