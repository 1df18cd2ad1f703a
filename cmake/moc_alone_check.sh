#!/bin/sh
# Checks the rule that cmake/moc_alone.sh.in relies on, for every file automoc gives it in one
# target: moc's output without the include paths and predefined macros is the one it gives with
# them, but for the includes that Q_MOC_INCLUDE lines of other headers add. Prints each file whose
# outputs differ otherwise, with the difference, and fails.
#   moc_alone_check.sh MOC WRAPPER CMAKE AUTOGEN_INFO_JSON
#   moc_alone_check.sh --one MOC WRAPPER ARGS_FILE OUTPUT_FOLDER FILE   (one file; used by the above)
set -u

if [ "$1" = --one ]; then
  moc=$2 wrapper=$3 args_file=$4 folder=$5 file=$6
  set --
  while IFS= read -r arg; do set -- "$@" "$arg"; done < "$args_file"
  out="$folder/$(printf '%s' "$file" | tr '/' '_')"
  "$moc" "$@" "$file" > "$out.plain" 2>&1
  "$wrapper" "$@" "$file" > "$out.alone" 2>&1
  cmp -s "$out.plain" "$out.alone" && exit 0
  # The one difference allowed: plain moc copies the Q_MOC_INCLUDE lines of the headers it reads
  # (Qt's own, e.g. <QtGui/qtextcursor.h> from qtextdocument.h) into its output as includes.
  if diff "$out.plain" "$out.alone" | grep -v -e '^[0-9,]*d[0-9]*$' -e '^< #include <' | grep -q .; then
    echo "moc_alone.sh differs from moc for $file:"
    diff "$out.plain" "$out.alone" | head -n 40
    exit 1
  fi
  exit 0
fi

moc=$1 wrapper=$2 cmake=$3 info=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -f "$info" ]; then
  echo "no automoc record: $info (build the target first)"
  exit 1
fi
"$cmake" -DINFO="$info" -DOUT="$work/job" -P "$here/moc_alone_jobs.cmake" || exit 1
count=$(grep -c . "$work/job.files")
if [ "$count" -eq 0 ]; then
  echo "no file of this target goes through moc"
  exit 1
fi
# Plain moc reads every header a file includes, seconds per file: a few files at a time.
if tr '\n' '\0' < "$work/job.files" |
    xargs -0 -n 1 -P 3 sh "$0" --one "$moc" "$wrapper" "$work/job.args" "$work"; then
  echo "$count files: moc_alone.sh gives what moc gives"
  exit 0
fi
exit 1
