#!/usr/bin/env bash
# Prints a SHA-256 of the results file of every analysis under several option
# sets, one line per analysis and option set, over a generated corpus: run it
# before and after a change that must not change any result, and compare.
#
#   scripts/results-digests.sh [--expected FILE] [--size SIZE] [FOLDER]
#
# Builds tolvi-bench and tolvi-corpus without sanitizers in build-bench
# (BUILD_JOBS, default 6), then makes the corpus in FOLDER (default
# /tmp/tolvi-digest-corpus) with a fixed seed, unless FOLDER already holds
# *.cha files, which are then used as they are. The results of most
# analyses name their inputs by path, so the digests hold for one folder:
# the default is the same for every checkout. Each run is one pass through
# the analysis's dialog with file output (tolvi-bench --runs 1); the
# sampling of lexical diversity is seeded.
#
# With --expected FILE the lines are compared with FILE (as printed by an
# earlier run) and the script fails, naming each differing line, when any
# differs; without it the lines go to standard output only.
# scripts/results-digests.txt holds the lines of the default corpus as the
# analyses give them now; a change that means to change results updates it.
set -euo pipefail
cd "$(dirname "$0")/.."

expected=
size=20M
folder=
while [ $# -gt 0 ]; do
  case "$1" in
    --expected) expected=$(realpath "$2"); shift 2 ;;
    --size) size=$2; shift 2 ;;
    -*) echo "usage: $0 [--expected FILE] [--size SIZE] [FOLDER]" >&2; exit 2 ;;
    *) folder=$1; shift ;;
  esac
done
folder=${folder:-/tmp/tolvi-digest-corpus}
jobs=${BUILD_JOBS:-6}

if [ ! -f build-bench/build.ninja ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVI_TESTS=OFF >/dev/null
fi
ninja -C build-bench -j"$jobs" tolvi-bench tolvi-corpus >/dev/null

if ! compgen -G "$folder/*.cha" >/dev/null; then
  build-bench/bin/tolvi-corpus --seed 12 --size "$size" --min-file 20K --max-file 1M \
    --crlf 10 --bom 5 "$folder" >&2
fi

# analysis | name of the option set | tolvi-bench options
sets=(
  "mlu|default|"
  "mlu|words|--set words_button=1"
  "mlu|unintelligible|--set unint_box=1"
  "mlu|words-unintelligible|--set words_button=1 --set unint_box=1"
  "mlu|top5|--set top5_box=1"
  "mlu|skip5-max12|--set skip_box=5 --set max_box=12"
  "mlu|speaker-MOT|--speaker MOT"
  "mlu|speaker-MOT-words|--speaker MOT --set words_button=1"
  "mlt|default|"
  "mlt|seconds|--set ms_button=1"
  "mlt|unintelligible-words|--set unint_words_box=1"
  "mlt|no-unintelligible-utterances|--set unint_utts_box=0"
  "mlt|no-empty-utterances|--set no_words_box=0"
  "mlt|skip3-max12|--set skip_box=3 --set max_box=12"
  "mlt|speaker-MOT|--speaker MOT"
  "mlt|speaker-MOT-seconds|--speaker MOT --set ms_button=1"
  "lengths|default|"
  "lengths|unintelligible|--set unint_words_box=1"
  "lengths|max5|--set max_box=5"
  "lengths|no-maximum|--set max_box="
  "lengths|max0|--set max_box=0"
  "lengths|speaker-CHI|--speaker CHI"
  "lengths|speaker-MOT-unintelligible|--speaker MOT --set unint_words_box=1"
  "comparison|default|"
  "comparison|grammar|--set sub_tier2_combo=Grammar"
  "comparison|phonetic|--set sub_tier2_combo=Phonetic"
  "comparison|morpheme-main|--set sub_tier1_combo=Morpheme --set sub_tier2_combo=Main"
  "comparison|match-texts|--set sub1_search_box=^[a-m] --set sub2_search_box=n"
  "comparison|grammar-match|--set sub_tier2_combo=Grammar --set sub2_search_box=SUBJ"
  "comparison|speaker-MOT|--speaker MOT"
  "comparison|speaker-MOT-grammar|--speaker MOT --set sub_tier1_combo=Morpheme --set sub_tier2_combo=Grammar"
  "freq|default|"
  "freq|morphemes|--set morph_button=1"
  "freq|lemmas|--set lemmas_button=1"
  "freq|alphabetical-MOT|--set alpha_button=1 --speaker MOT"
  "freq|pattern-top5|--set pat_box=1 --set pat_edit=^[a-m] --set top_box=5"
  "lexical|default|"
  "lexical|speaker-MOT|--speaker MOT"
  "diversity|default|--seed 1"
  "diversity|words|--seed 1 --set words_button=1"
  "diversity|lemmas-MOT|--seed 7 --set lemmas_button=1 --speaker MOT"
  "brown|default|"
  "filter|default|"
  "filter|speaker-only|--set sub_tier1_combo=0 --set sub1_search_box= --set sub_tier2_combo=0"
  "filter|all-main-text|--set all_button=1 --set main_search_box=the"
)

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for entry in "${sets[@]}"; do
  IFS='|' read -r analysis name options <<<"$entry"
  # shellcheck disable=SC2086 # the options are words
  line=$(QT_QPA_PLATFORM=offscreen build-bench/bin/tolvi-bench "$analysis" --runs 1 $options "$folder" 2>/dev/null \
         | grep '^run 1 .*sha256') || { echo "results-digests: $analysis $name failed" >&2; exit 1; }
  printf '%-11s %-30s %s\n' "$analysis" "$name" "${line##*sha256 }" | tee -a "$out"
done

if [ -n "$expected" ]; then
  if diff -u "$expected" "$out" >&2; then
    echo "results-digests: every digest as expected" >&2
  else
    echo "results-digests: digests differ from $expected" >&2
    exit 1
  fi
fi
