#!/bin/sh
# Fails, naming the files, when clang-format would change a C++ source.
# The style is clang-format 14's reading of .clang-format; another version
# lays some lines out otherwise, so without version 14 the check is skipped.
# usage: format_check.sh SOURCE_DIR
cd "$1" || exit 1
tool=$(command -v clang-format-14 || command -v clang-format) || {
    echo "format_check: clang-format is not installed; skipped"
    exit 77
}
case $("$tool" --version) in
*"version 14."*) ;;
*) echo "format_check: $("$tool" --version) is not clang-format 14; skipped"; exit 77 ;;
esac
files=$(find store windows tests bench fuzz main.cpp \( -name '*.cpp' -o -name '*.h' \) -type f | LC_ALL=C sort)
# shellcheck disable=SC2086 # the names hold no spaces
report=$("$tool" --dry-run -Werror $files 2>&1) && exit 0
echo "format_check: these files differ from .clang-format; run clang-format -i on them:"
printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/  \1/p' | uniq
printf '%s\n' "$report"
exit 1
