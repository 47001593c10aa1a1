# The hydrographic road: lists the headers of the surveys that the
# hydrographic search step found (HYDFIND) into its .h93 header file, then
# downloads them as one HYD93 file shifted from NAD 83 to NAD 27 (XHO06) by
# the datum grids, which updates that header file.
if [ -f "${work}HYDFIND.mgn" ]; then
  tool kx_hdrlist HYDFIND "$inventory" "$work" BOTH
  tool kx_sndget littleEndian hydvyx HYDFIND "$work" "${work}HYDFIND/" nad27.a93 "$software" \
    "$volume" "$cfgdir" NONE Single dfA93 111111111111111111111111 XHO06 11111111 siNEGATIVE duMETERS
  head -n 2 "${work}HYDFIND/nad27.a93"
fi
# Then the demo hydrographic download search HYDDEMO: one HYD93 file with all its
# surveys, then one XYZ file per survey with the points inside the search
# polygon, then the HYD93 file again shifted to NAD 83 (XHO31) by the datum
# grids, which updates the search's header file. Volume 02 is not in
# korvan.cfg, so kx_sndget asks for it; the answer (its mount directory)
# comes on standard input.
if [ -n "${hydkey:-}" ] && [ -f "${work}${hydkey}.mgn" ]; then
  hydout="${work}${hydkey}/"
  for run in "Single dfA93 all.a93 XHO00" "Multiple dfXYA all.a93 XHO00" "Single dfA93 nad83.a93 XHO31"; do
    set -- $run
    echo "-- kx_sndget $1 $2 $4"
    answering "$hydvolume2" kx_sndget littleEndian hydvyx "$hydkey" "$work" "$hydout" "$3" "$software" \
      "$volume" "$cfgdir" NONE "$1" "$2" 111111111111111111111111 "$4" 11111111 siNEGATIVE duMETERS
  done
  echo "Outputs in $hydout:"
  ls -l "$hydout"
  echo "First lines of ${hydout}all.a93 and of ${hydout}nad83.a93:"
  head -n 3 "${hydout}all.a93"
  head -n 3 "${hydout}nad83.a93"
else
  skip "no hydrographic Search Results file in the demo collection"
fi
