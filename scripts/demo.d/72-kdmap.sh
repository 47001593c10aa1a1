# Screenshots of the base map window: the world in both longitude forms and a
# Chesapeake Bay view over the collection's desktop coastlines, with the
# locate marker, one point marker of each kind and a zoom band being dragged.
# Drawn offscreen in the collection's desktop directory (its korvan.ini) and
# written under screens/kdmap/, one path printed per PNG.
shots="$bin/korvan-kdmap-shots"
if desktop_ready "$shots"; then
  outdir="$root/screens/kdmap/"
  mkdir -p "$outdir"
  rc=0
  (cd "$desktop" && QT_QPA_PLATFORM=offscreen "$shots" "$outdir") >/dev/null || rc=$?
  if [ "$rc" -ne 0 ]; then
    say "korvan-kdmap-shots exited with status $rc"
    mark failed
  fi
  for name in world180 world360 us drag; do
    png="$outdir$name.png"
    shot_said "$png"
  done
fi
