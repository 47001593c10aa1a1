# Strandel, the coastline extractor, played by its screenshot harness over
# the collection's desktop coastlines: Chesapeake Bay from the U.S.
# shoreline at High resolution and the South Pacific across 180° from the
# world coastline as PNG, the format dialog, and the bay saved through Save
# As as VCT00 (bay.a00) and ARC/INFO Ungenerate (bay.gen). Everything is
# written under screens/strandel/, one path printed per file.
shots="$bin/strandel-shots"
if [ ! -x "$shots" ]; then
  skip "$shots not built (Qt 6 desktop layer)"
elif [ -z "${desktop:-}" ] || [ ! -d "${desktop}coast" ]; then
  skip "the collection has no desktop coastlines (desktop=${desktop:-})"
else
  outdir="$root/screens/strandel/"
  mkdir -p "$outdir"
  rc=0
  listed=$(QT_QPA_PLATFORM=offscreen "$shots" "$outdir" "${desktop}coast/" 2>"$logs/strandel-shots.log") || rc=$?
  if [ "$rc" -ne 0 ]; then
    say "strandel-shots exited with status $rc (see $logs/strandel-shots.log)"
    mark failed
  fi
  while IFS= read -r path; do
    [ -n "$path" ] && say "$path"
  done <<<"$listed"
fi
