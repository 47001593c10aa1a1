# Downloads the demo hydrographic search: one HYD93 file with all its
# surveys, then one XYZ file per survey with the points inside the search
# polygon. Volume 02 is not in korvan.cfg, so kx_sndget asks for it; the
# answer (its mount directory) comes on standard input.
if [ -n "${hydkey:-}" ] && [ -f "${work}${hydkey}.mgn" ]; then
  hydout="${work}${hydkey}/"
  for run in "Single dfA93" "Multiple dfXYA"; do
    set -- $run
    echo "-- kx_sndget $1 $2"
    echo "$hydvolume2" | "$bin/kx_sndget" littleEndian hydvyx "$hydkey" "$work" "$hydout" all.a93 "$software" \
      "$volume" "$cfgdir" NONE "$1" "$2" 111111111111111111111111 XHO00 11111111 siNEGATIVE duMETERS
  done
  echo "Outputs in $hydout:"
  ls -l "$hydout"
  echo "First lines of ${hydout}all.a93:"
  head -n 3 "${hydout}all.a93"
else
  echo "kx_sndget: no hydrographic Search Results file in the demo collection"
fi
