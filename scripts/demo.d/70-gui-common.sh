# Screenshots of the windows shared by the desktop programs: the message
# dialog in its four modes, both warnings, the lat/lon box, both help windows
# on the collection's help pages, the about box and three bare maps. They are
# drawn offscreen and written as PNGs under screens/common/ (build/demo/ in
# `make demo`), one path printed per window.
shots="$bin/korvan-gui-shots"
if [ ! -x "$shots" ]; then
  skip "$shots not built (Qt 6 desktop layer)"
elif [ -z "${help:-}" ] || [ ! -d "$help" ]; then
  skip "the collection has no help pages (help=${help:-})"
else
  outdir="$root/screens/common/"
  list=$(mktemp)
  rc=0
  QT_QPA_PLATFORM=offscreen "$shots" "$outdir" "$help" >"$list" || rc=$?
  cat "$list"
  if [ "$rc" -ne 0 ]; then
    say "korvan-gui-shots exited with status $rc"
    mark failed
  fi
  n=0
  while IFS= read -r png; do
    [ -n "$png" ] || continue
    n=$((n + 1))
    shot_said "$png"
  done <"$list"
  rm -f "$list"
  if [ "$n" -eq 0 ]; then
    say "korvan-gui-shots printed no screenshot"
    mark failed
  fi
fi
