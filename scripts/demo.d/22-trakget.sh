# Downloads the demo trackline search with Carter's depth correction: one
# MGD77 file per survey with the records inside the search polygon.
if [ -n "${trkkey:-}" ] && [ -f "${work}${trkkey}.mgn" ]; then
  trkout="${work}${trkkey}/"
  tool kx_trakget littleEndian trkvyx "$trkkey" "$work" "$trkout" x "$software" "$volume" "$cfgdir" CARTER \
    Multiple dfA77 111111111111111111111111 XHO00 11111111 siPOSITIVE duMETERS
  echo "Outputs in $trkout:"
  ls -l "$trkout"
  echo "First line of ${trkout}T0000001.a77:"
  head -n 1 "${trkout}T0000001.a77"
else
  skip "no trackline download search in the demo collection"
fi
