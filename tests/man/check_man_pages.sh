#!/usr/bin/env bash
# Checks each program's --help and --version and the manual page made from them: the help goes
# to standard output with status 0, the version names the program, and the page has its name,
# synopsis and every option the help lists.
# Usage: check_man_pages.sh MAN_FOLDER PROGRAM...
set -u
man_folder=$1
shift
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! command -v help2man >/dev/null; then
  echo "help2man is not installed, so no manual pages were made (scripts/bootstrap installs it)"
  exit 77
fi
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0

for program in "$@"; do
  name=$(basename "$program")
  help=$("$program" --help 2>/dev/null) || fail "$name --help exits with $?"
  [[ $help == "Usage: $name "* ]] || fail "$name --help does not start with its usage line"
  version=$("$program" --version 2>/dev/null) || fail "$name --version exits with $?"
  [[ $version =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version says '$version'"

  page=$man_folder/$name.1
  if [[ ! -s $page ]]; then
    fail "no manual page $page"
    continue
  fi
  grep -q "^\.SH NAME" "$page" && grep -q "^$name \\\\- [a-z]" "$page" ||
    fail "$name.1 has no NAME line with a description"
  grep -q "^\.SH SYNOPSIS" "$page" || fail "$name.1 has no SYNOPSIS"
  # Every option of the help, as roff writes it (each - escaped).
  while read -r option; do
    grep -qF -- "${option//-/\\-}" "$page" || fail "$name.1 does not mention $option"
  done < <(grep -oE '^ +(-h, )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+')
done

[[ $failures -eq 0 ]] && echo "all manual pages fit their programs"
exit $((failures != 0))
